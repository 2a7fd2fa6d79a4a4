#include "Ui/StatListView.h"

#include "Render/Fonts.h"
#include "Ui/ChipGrid.h"
#include "Ui/IntegrationTextLine.h"
#include "Ui/Layouts/LayoutItems.h"
#include "Ui/SectionLabel.h"

#include <QVBoxLayout>

StatListView::StatListView(const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_refresh(new Coalescer(
          [this] {
              if (m_source)
                  setBlocks(m_source());
          },
          this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(kBlockSpacing);
}

QFont StatListView::headlineFont()
{
    return Fonts::font(21, QFont::DemiBold, Fonts::Design::rounded);
}

void StatListView::follow(Source source)
{
    m_source = std::move(source);
    if (m_source)
        setBlocks(m_source());
}

void StatListView::setBlocks(const QList<StatBlock>& blocks)
{
    if (blocks == m_blocks)
        return;
    m_blocks = blocks;
    rebuild();
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

void StatListView::rebuild()
{
    auto* column = static_cast<QVBoxLayout*>(layout());
    LayoutItems::deleteAll(column);
    for (const StatBlock& block : std::as_const(m_blocks)) {
        auto* blockWidget = new QWidget(this);
        auto* rows = new QVBoxLayout(blockWidget);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(kRowSpacing);
        rows->addWidget(new SectionLabel(block.label, m_palette, blockWidget), 0, Qt::AlignLeft);
        if (block.headline) {
            rows->addWidget(new IntegrationTextLine(*block.headline, headlineFont(), m_palette.text), 0, Qt::AlignLeft);
        }
        QList<ChipGrid::Item> items;
        items.reserve(block.chips.size());
        for (const StatBlock::Chip& chip : block.chips)
            items.append({chip.icon, chip.text});
        rows->addWidget(new ChipGrid(items, m_palette, blockWidget), 0, Qt::AlignLeft);
        column->addWidget(blockWidget, 0, Qt::AlignLeft);
    }
}
