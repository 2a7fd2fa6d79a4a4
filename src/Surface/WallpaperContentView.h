#pragma once

#include "Catalogue/WidgetKind.h"
#include "Core/WidgetSizeOption.h"
#include "Ui/Layouts/FlowRow.h"
#include "Ui/Layouts/LayoutArrangement.h"
#include "Ui/Palette.h"

#include <QList>
#include <QWidget>
#include <optional>
#include <vector>

class AppState;
class Coalescer;
class PreferencesStore;
class WidgetSlot;
class WidgetViewFactory;

// The placed widgets of one surface, turned into views and arranged: the
// desktop column (style wallpaper), the notch panel's rows (style panel), or
// one single widget (only). The view re-reads the model, the settings and the
// registered views at most once per event-loop turn after any of them
// changes, and rebuilds its views only when what it shows changed: the kinds,
// their sizes, the palette or the room it has.
//
// On the desktop it is never shown: the widget layer draws its slots into a
// cached image, and it lets every click through. It also works shown (the
// notch panel), with each slot drawing its view at the slot's scale and
// handing it the clicks.
class WallpaperContentView : public QWidget
{
    Q_OBJECT
public:
    enum class Style { wallpaper, panel };

    // The scale of each size option, and the width scaled widgets are laid
    // out at.
    static constexpr int kScaledBaseWidth = 440;
    static double scaleFor(WidgetSizeOption size);

    WallpaperContentView(AppState& state, PreferencesStore& prefs, Style style, std::optional<WidgetKind> only,
        WidgetViewFactory& factory, QWidget* parent = nullptr);

    Style style() const { return m_style; }
    const Palette& palette() const { return m_palette; }
    QSize available() const { return m_available; }
    void setPalette(const Palette& palette);
    void setAvailable(const QSize& available);

    // Re-reads what to show now; rebuilds when it differs.
    void refresh();

    // What is shown, in order (the clock last on the desktop).
    const std::vector<WidgetKind>& kinds() const { return m_kinds; }
    // The top-level items with their identifiers (a row's identifier; "clock"
    // for the anchored clock), in layout order.
    struct Item {
        QString identifier;
        QWidget* widget;
    };
    const QList<Item>& items() const { return m_items; }
    // Where the items sit, relative to the view's top-left corner, and the
    // size the arrangement takes.
    LayoutArrangement arrangement() const;
    // The slots inside an item (a card block or glance tile holds several).
    static QList<WidgetSlot*> slotsOf(QWidget* item);

    // The view of one kind at its chosen size; null for a kind without a view.
    WidgetSlot* sizedWidget(WidgetKind kind);

Q_SIGNALS:
    // The items were rebuilt.
    void rebuilt();
    // A slot's view announced a change.
    void contentChanged();

private:
    struct Shape {
        std::vector<WidgetKind> kinds;
        std::vector<WidgetSizeOption> sizes;
        Palette palette;
        QSize available;
        // The integration results that get a card: a new account or a
        // result that starts or stops failing changes the cards laid out.
        QStringList cards;
        bool operator==(const Shape&) const = default;
    };

    Shape currentShape() const;
    void rebuild(const Shape& shape);
    void buildDesktop();
    void buildPanel();
    QWidget* cardBlock(const FlowRow& row);
    // A slot for a view, taking clicks in the notch panel only.
    WidgetSlot* slotFor(QWidget* view, double scale, std::optional<int> baseWidth) const;
    void adopt(const QString& identifier, QWidget* widget);
    void clearItems();

    AppState& m_state;
    PreferencesStore& m_prefs;
    Style m_style;
    std::optional<WidgetKind> m_only;
    WidgetViewFactory& m_factory;
    Palette m_palette;
    QSize m_available;
    std::optional<Shape> m_shape;
    std::vector<WidgetKind> m_kinds;
    QList<Item> m_items;
    Coalescer* m_refresh;
};
