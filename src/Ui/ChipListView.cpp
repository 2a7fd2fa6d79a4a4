#include "Ui/ChipListView.h"

#include "Ui/SectionLabel.h"
#include "Ui/WrappedTextView.h"

#include <QVBoxLayout>
#include <algorithm>

ChipListView::ChipListView(
    const QString& caption, const Palette& palette, std::optional<QFont> headlineFont, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_layout(new QVBoxLayout(this))
    , m_caption(new SectionLabel(caption, palette, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(kSpacing);
    m_layout->addWidget(m_caption, 0, Qt::AlignLeft);
    if (headlineFont) {
        m_headline = new WrappedTextView(*headlineFont, 0.9, palette, this);
        m_layout->addWidget(m_headline);
    } else {
        m_caption->setVisible(false);
    }
}

QString ChipListView::caption() const
{
    return m_caption->text();
}

bool ChipListView::sameChips(const QList<ChipGrid::Item>& a, const QList<ChipGrid::Item>& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](const ChipGrid::Item& x, const ChipGrid::Item& y) { return x.icon == y.icon && x.text == y.text; });
}

void ChipListView::setContent(const Content& content)
{
    const bool chipsChanged = !m_filled || !sameChips(content.chips, m_content.chips);
    const bool headlineChanged = m_headline && (!m_filled || content.headline != m_content.headline);
    if (!chipsChanged && !headlineChanged)
        return;
    m_filled = true;
    m_content = content;
    if (m_headline)
        m_headline->setText(m_content.headline);
    // New figures for the same symbols go into the chips there; another
    // list of symbols makes a new grid. (Built anew for every figure, the
    // machine widget's grid and its six chips were made every few seconds.)
    bool rebuilt = false;
    if (chipsChanged && !(m_grid && m_grid->setFigures(m_content.chips))) {
        delete m_grid;
        m_grid = nullptr;
        if (!m_content.chips.isEmpty()) {
            m_grid = new ChipGrid(m_content.chips, m_palette, this);
            m_layout->addWidget(m_grid, 0, Qt::AlignLeft);
        }
        rebuilt = true;
    }
    m_caption->setVisible(m_headline || m_grid);
    // New figures in the same chips: each chip says itself whether its size
    // changed.
    if (rebuilt || headlineChanged)
        updateGeometry();
    update();
    Q_EMIT contentChanged();
}
