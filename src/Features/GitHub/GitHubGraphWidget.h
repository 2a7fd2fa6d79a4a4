#pragma once

#include "Features/GitHub/GitHubGraphBlock.h"
#include "Platform/Coalescer.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

class AppState;
class PreferencesStore;

// The contribution graph of each GitHub account that has one: a caption, one
// heat map per period (years in the longer spans, each with its label in a
// narrow column before it) and a line that totals the span. A graph whose
// latest fetch failed is still drawn, with a note that it is not current.
class GitHubGraphWidget : public WidgetView
{
    Q_OBJECT
public:
    GitHubGraphWidget(const Palette& palette, AppState& state, PreferencesStore& prefs, QWidget* parent = nullptr);

    const QList<GitHubGraphBlock>& blocks() const { return m_blocks; }
    void setBlocks(const QList<GitHubGraphBlock>& blocks);

    static bool hasContent(const AppState& state, const PreferencesStore& prefs);

    static QFont rowLabelFont();
    static QFont captionFont();
    static constexpr int kBlockSpacing = 16;
    static constexpr int kPartSpacing = 10;
    static constexpr int kRowSpacing = 6;
    static constexpr int kRowItemSpacing = 8;
    static constexpr int kRowLabelWidth = 30;
    static constexpr double kCell = 9;
    static constexpr double kGap = 3;

private:
    void rebuild();
    QWidget* blockWidget(const GitHubGraphBlock& block);

    Palette m_palette;
    QList<GitHubGraphBlock> m_blocks;
    Coalescer* m_refresh;
};
