/*
 * Shows one block per account: a heading, rows of heat maps, a caption and, after a failed fetch,
 * a note. Data takes one path: the read function turns the stats and the number format into
 * blocks, and setBlocks() compares them with those shown. Only a difference replaces the child
 * widgets and emits contentChanged().
 */
#include "Features/GitHub/GitHubGraphWidget.h"

#include "Ui/Framing/StatFraming.h"
#include "Ui/Layouts/LayoutItems.h"

#include "Features/GitHub/ContributionHeatmap.h"
#include "Features/GitHub/GitHubWidgetTexts.h"
#include "Render/Fonts.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/ColorHelpers.h"
#include "Ui/IntegrationTextLine.h"
#include "Ui/SectionLabel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>
#include <algorithm>

GitHubGraphWidget::GitHubGraphWidget(const Palette& palette, AppState& state, PreferencesStore& prefs, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBlockSpacing);
    // Holds references to the state and the preferences, so both must outlive this widget.
    const auto read = [this, &state, &prefs] {
        setBlocks(GitHubWidgetTexts::graphBlocks(state.githubStats(), FramingSettings::from(prefs)));
    };
    m_refresh = new Coalescer(read, this);
    connect(&state, &AppState::githubStatsChanged, m_refresh, &Coalescer::trigger);
    // The blocks are made with framing settings taken from the preferences, so a new number format
    // can change their texts although the stats stay the same.
    connect(&prefs, &PreferencesStore::useSystemNumberFormatChanged, m_refresh, &Coalescer::trigger);
    // The first read is direct, so the blocks are in place when the constructor returns.
    read();
}

// One account with contributions is enough; with no results at all the answer is false.
bool GitHubGraphWidget::hasContent(const AppState& state, const PreferencesStore&)
{
    const auto& results = state.githubStats();
    return std::any_of(
        results.begin(), results.end(), [](const GitHubStats& stats) { return stats.contributions.has_value(); });
}

QFont GitHubGraphWidget::rowLabelFont()
{
    return Fonts::withMonospacedDigits(Fonts::font(10, QFont::Medium, Fonts::Design::rounded));
}

QFont GitHubGraphWidget::captionFont()
{
    return Fonts::font(12, QFont::Light, Fonts::Design::rounded);
}

// Equal blocks return early, which keeps the existing widgets and spares the listeners. The signal
// comes last, when the new widgets are already in the layout. As m_blocks starts empty, an empty
// first read emits nothing.
void GitHubGraphWidget::setBlocks(const QList<GitHubGraphBlock>& blocks)
{
    if (blocks == m_blocks)
        return;
    m_blocks = blocks;
    rebuild();
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

void GitHubGraphWidget::rebuild()
{
    // The cast relies on the constructor having installed a QVBoxLayout.
    auto* column = static_cast<QVBoxLayout*>(layout());
    LayoutItems::deleteAll(column);
    for (const GitHubGraphBlock& block : std::as_const(m_blocks))
        column->addWidget(blockWidget(block), 0, Qt::AlignLeft);
}

QWidget* GitHubGraphWidget::blockWidget(const GitHubGraphBlock& block)
{
    auto* widget = new QWidget(this);
    auto* parts = new QVBoxLayout(widget);
    parts->setContentsMargins(0, 0, 0, 0);
    parts->setSpacing(kPartSpacing);
    parts->addWidget(new SectionLabel(block.label, m_palette, widget), 0, Qt::AlignLeft);

    auto* rowsWidget = new QWidget(widget);
    auto* rows = new QVBoxLayout(rowsWidget);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(kRowSpacing);
    for (const ContributionRow& row : block.rows) {
        auto* rowWidget = new QWidget(rowsWidget);
        auto* items = new QHBoxLayout(rowWidget);
        items->setContentsMargins(0, 0, 0, 0);
        items->setSpacing(kRowItemSpacing);
        // A row without a label gets no empty space in its place, so its heat map starts at the
        // left edge. Labels share one width, which lines up the heat maps beside them.
        if (!row.label.isEmpty()) {
            items->addWidget(new IntegrationTextLine(row.label, rowLabelFont(), m_palette.textAt(0.5), kRowLabelWidth,
                                 Qt::AlignRight, rowWidget),
                0, Qt::AlignVCenter);
        }
        // The column count is the block's, not the row's: 40 weeks in a block of 53 columns are
        // filled up with 13 placeholder columns.
        items->addWidget(
            new ContributionHeatmap(row.weeks, block.columns, m_palette, kCell, kGap, rowWidget), 0, Qt::AlignVCenter);
        rows->addWidget(rowWidget, 0, Qt::AlignLeft);
    }
    // Without rows the container is deleted, since it would otherwise remain a child of the block
    // outside any layout; left out, it also adds no spacing above the caption.
    if (!block.rows.isEmpty())
        parts->addWidget(rowsWidget, 0, Qt::AlignLeft);
    else
        delete rowsWidget;

    parts->addWidget(new IntegrationTextLine(
                         block.caption, captionFont(), m_palette.textAt(0.55), std::nullopt, Qt::AlignLeft, widget),
        0, Qt::AlignLeft);
    // The note is added below the caption and replaces nothing: the graph above it stays visible.
    if (block.error) {
        parts->addWidget(new IntegrationTextLine(GitHubWidgetTexts::staleGraphNote(*block.error), captionFont(),
                             m_palette.textAt(0.55), std::nullopt, Qt::AlignLeft, widget),
            0, Qt::AlignLeft);
    }
    return widget;
}
