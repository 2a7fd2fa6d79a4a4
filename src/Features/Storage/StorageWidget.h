#pragma once

#include "Features/Storage/StorageVolume.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>
#include <QRectF>
#include <functional>
#include <optional>

class Coalescer;
class StorageStore;
class StorageWidgetButton;

// The storage widget: the startup volume's free and used space with a usage
// bar and the change since yesterday, then the other volumes with smaller
// bars. In the notch panel each ejectable volume gets an eject button and a
// button opens the storage settings; the desktop column is not interactive,
// so it shows neither.
//
// It draws what the store publishes and follows it: a change of the store
// re-reads it once per event-loop turn and emits contentChanged() only when
// what the widget shows changed.
class StorageWidget : public WidgetView
{
    Q_OBJECT
public:
    StorageWidget(const Palette& palette, bool inNotch, StorageStore& store, QWidget* parent = nullptr);
    ~StorageWidget() override;

    // The widget has something to show exactly when there is a startup volume.
    static bool hasContent(const StorageStore& store);

    bool inNotch() const { return m_inNotch; }
    bool isEmpty() const { return !m_startup.has_value(); }

    // What the settings button does; opens the storage settings unless a
    // test replaces it.
    void setOpenSettings(std::function<void()> action) { m_openSettings = std::move(action); }

    // Where the bars are drawn, in widget coordinates (for render checks).
    QRectF startupBarRect() const { return m_layout.startupBar; }
    QList<QRectF> otherBarRects() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    static constexpr int kNotchWidth = 270;
    static constexpr int kDesktopWidth = 300;
    static constexpr int kStartupBarHeight = 8;
    static constexpr int kOtherBarHeight = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct OtherRow {
        StorageVolume volume;
        QRectF icon;
        QRectF nameLine; // the name and the free text
        QRectF bar;
        StorageWidgetButton* eject = nullptr;
    };
    struct Layout {
        QRectF header;
        double freeBaseline = 0;
        QRectF usage;
        QRectF startupBar;
        QList<OtherRow> others;
        double height = 0;
    };

    void reload();
    void rebuildButtons();
    void relayout();
    void paintBar(QPainter& painter, const QRectF& bar, const StorageVolume& volume) const;
    int frameWidth() const { return m_inNotch ? kNotchWidth : kDesktopWidth; }

    Palette m_palette;
    bool m_inNotch;
    StorageStore& m_store;
    std::function<void()> m_openSettings;
    Coalescer* m_reload = nullptr;

    std::optional<StorageVolume> m_startup;
    QList<StorageVolume> m_others;
    std::optional<qint64> m_freeYesterday;

    StorageWidgetButton* m_settings = nullptr;
    QList<StorageWidgetButton*> m_ejects;
    Layout m_layout;
};
