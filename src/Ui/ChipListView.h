#pragma once

#include "Ui/ChipGrid.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>
#include <optional>

class QVBoxLayout;
class SectionLabel;
class WrappedTextView;

// A caption, an optional headline sentence and a grid of metric chips, 10
// points apart: the Desktop-folder, machine, countdowns and devices widgets.
// The grid is left out while there are no chips; a view made without a
// headline shows nothing at all then, caption included.
class ChipListView : public WidgetView
{
    Q_OBJECT
public:
    struct Content {
        QString headline; // only drawn by a view made with a headline
        QList<ChipGrid::Item> chips;
    };

    // headlineFont: the view shows a headline above the chips.
    ChipListView(const QString& caption, const Palette& palette, std::optional<QFont> headlineFont = std::nullopt,
        QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    // Emits contentChanged() once, and only when the content differs.
    void setContent(const Content& content);

    QString caption() const;
    ChipGrid* grid() const { return m_grid; }
    WrappedTextView* headlineView() const { return m_headline; }

    static constexpr int kSpacing = 10;
    static bool sameChips(const QList<ChipGrid::Item>& a, const QList<ChipGrid::Item>& b);

private:
    Palette m_palette;
    QVBoxLayout* m_layout;
    SectionLabel* m_caption;
    WrappedTextView* m_headline = nullptr;
    ChipGrid* m_grid = nullptr;
    Content m_content;
    bool m_filled = false;
};
