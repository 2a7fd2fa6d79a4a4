/*
 * Draws the sidebar's tab rows and the highlight that marks the current one. The list rebuilds its
 * rows from the groups it is given and forwards a row's click as tabClicked; it does not move the
 * highlight itself, which waits for setCurrent. The highlight is painted by the list beneath its
 * child rows, at a place looked up from the current row's geometry on each paint, so it follows
 * layout changes without stored coordinates.
 */
#include "Features/Settings/SidebarTabList.h"

#include "Surface/Settings/IconTile.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace {

constexpr int kTabTile = 22;
constexpr int kTabVerticalPad = 5;
constexpr int kTabSidePad = 6;
constexpr int kTabSpacing = 9;

} // namespace

SidebarTabRow::SidebarTabRow(SettingsTab tab, QWidget* parent)
    : QAbstractButton(parent)
    , m_tab(tab)
{
    setText(SettingsTabs::title(tab));
    setAccessibleName(SettingsTabs::title(tab));
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SidebarTabRow::sizeHint() const
{
    const QFontMetrics metrics(SettingsStyle::font(13, QFont::Medium));
    // Without the text the width is 6 * 2 + 22 + 9 + 4 = 47. The height is at least 5 * 2 + 22 =
    // 32, and more only if the font is taller than the tile.
    return QSize(kTabSidePad * 2 + kTabTile + kTabSpacing + metrics.horizontalAdvance(text()) + 4,
        kTabVerticalPad * 2 + std::max(kTabTile, metrics.height()));
}

void SidebarTabRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Centres the tile vertically: in a row 32 high it starts at (32 - 22) / 2 = 5.
    const QRectF tile(kTabSidePad, (height() - kTabTile) / 2.0, kTabTile, kTabTile);
    IconTile::paint(painter, tile, SettingsTabs::symbol(m_tab), SettingsTabs::color(m_tab));
    painter.setFont(SettingsStyle::font(13, QFont::Medium));
    painter.setPen(SettingsStyle::primary(palette()));
    // The tile's right edge is 6 + 22 = 28, so the text starts at 37; in a row 200 wide it gets
    // 200 - 28 - 9 - 6 = 157.
    const QRectF textRect(tile.right() + kTabSpacing, 0, width() - tile.right() - kTabSpacing - kTabSidePad, height());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft, text());
    if (hasFocus()) {
        painter.setPen(QPen(SettingsStyle::accent(palette(), 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset is half of the 1.5 pen, which keeps the whole stroke inside the row instead of
        // clipping its outer half.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 7, 7);
    }
}

SidebarTabList::SidebarTabList(QWidget* parent)
    : QWidget(parent)
    , m_slide(new QVariantAnimation(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // Needs the layout set above, since setGroups inserts into it. The stretch added next stays
    // below the rows and pushes them to the top.
    setGroups(SettingsTabs::groups());
    layout->addStretch(1);
    m_slide->setDuration(140);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    connect(m_slide, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void SidebarTabList::setGroups(const std::vector<SettingsTabs::Group>& groups)
{
    const auto same = [](const SettingsTabs::Group& a, const SettingsTabs::Group& b) {
        return a.title == b.title && a.tabs == b.tabs;
    };
    // An unchanged list keeps its rows, and with them keyboard focus. The test of m_groups lets
    // the first call through even when the groups are empty, so a holder exists from then on.
    if (m_groups && std::equal(groups.begin(), groups.end(), m_listed.begin(), m_listed.end(), same))
        return;
    m_listed = groups;
    // The rows live in one holder, replaced as a whole: the highlight is
    // painted by this list, under whichever rows it holds.
    if (m_groups) {
        // deleteLater waits for the event loop, so the old rows are hidden at once; otherwise they
        // would still show among the new ones.
        m_groups->hide();
        m_groups->deleteLater();
    }
    // Cleared before the new rows are made, so no tab that has dropped out still points to a row
    // about to be deleted.
    m_rows.clear();
    m_groups = new QWidget(this);
    auto* layout = new QVBoxLayout(m_groups);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    for (const SettingsTabs::Group& group : groups) {
        auto* section = new QVBoxLayout;
        section->setContentsMargins(0, 0, 0, 0);
        section->setSpacing(2);
        auto* caption = new SettingsText(group.title, 10.5, QFont::DemiBold, SettingsStyle::Tone::tertiary);
        caption->setContentsMargins(8, 0, 0, 3);
        section->addWidget(caption);
        for (const SettingsTab tab : group.tabs) {
            auto* row = new SidebarTabRow(tab, m_groups);
            m_rows.insert(tab, row);
            section->addWidget(row);
            connect(row, &QAbstractButton::clicked, this, [this, tab] { Q_EMIT tabClicked(tab); });
        }
        layout->addLayout(section);
    }
    // Index 0 puts the new holder above the stretch on every rebuild.
    static_cast<QVBoxLayout*>(this->layout())->insertWidget(0, m_groups);
    update();
}

QRectF SidebarTabList::rowRect(SettingsTab tab) const
{
    // The rows sit inside the holder, so their position is mapped to this list. An unlisted tab
    // gives an empty rectangle, for which paintEvent draws no highlight.
    const SidebarTabRow* row = m_rows.value(tab);
    return row ? QRectF(QRect(row->mapTo(this, QPoint(0, 0)), row->size())) : QRectF();
}

void SidebarTabList::setCurrent(SettingsTab tab, bool animated)
{
    if (tab == m_current)
        return;
    if (animated && isVisible()) {
        // Read before m_current changes, as the slide starts from the old row. The stop is needed
        // because starting an animation that already runs does nothing.
        m_slideFrom = rowRect(m_current);
        m_slide->stop();
        m_slide->start();
    } else {
        m_slide->stop();
    }
    m_current = tab;
    update();
}

void SidebarTabList::paintEvent(QPaintEvent*)
{
    QRectF face = rowRect(m_current);
    if (face.isEmpty())
        return;
    if (m_slide->state() == QAbstractAnimation::Running) {
        const double t = m_slide->currentValue().toDouble();
        // Only the vertical position and height are blended; x and width come from the new row.
        // Sliding from y 40 to y 100, t = 0.5 gives 40 + 60 * 0.5 = 70.
        face = QRectF(face.x(), m_slideFrom.y() + (face.y() - m_slideFrom.y()) * t, face.width(),
            m_slideFrom.height() + (face.height() - m_slideFrom.height()) * t);
    }
    QPainter painter(this);
    SettingsStyle::paintCard(painter, face, palette(), 7, 0.1);
}
