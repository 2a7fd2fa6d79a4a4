/*
 * Paints the dashed tile and turns a drag and drop into fileDropped(), while clicks go through the
 * button base class. m_dropTargeted links the two halves: the drag events set or clear it and ask
 * for a repaint, and paintEvent() picks the stronger fill and accent border from it.
 */
#include "Features/CustomWallpapers/AddWallpaperTile.h"

#include "Render/Icons.h"
#include "Surface/Settings/SettingsStyle.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QPainter>

AddWallpaperTile::AddWallpaperTile(QWidget* parent)
    : QAbstractButton(parent)
{
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
    setToolTip(QStringLiteral("Or drop a file here"));
    setAccessibleName(QStringLiteral("Add wallpaper file"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void AddWallpaperTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half the 1.2 pen width, so the stroke lies wholly inside the widget and is not
    // clipped.
    const QRectF frame = QRectF(rect()).adjusted(0.6, 0.6, -0.6, -0.6);
    painter.setBrush(SettingsStyle::primary(palette(), m_dropTargeted ? 0.1 : 0.04));
    QPen pen(m_dropTargeted ? SettingsStyle::accent(palette()) : SettingsStyle::primary(palette(), 0.2), 1.2);
    // Qt measures dashes in pen widths, so dividing by 1.2 gives dashes of 5 and gaps of 4 pixels.
    pen.setDashPattern({5 / 1.2, 4 / 1.2});
    painter.setPen(pen);
    painter.drawRoundedRect(frame, 10, 10);

    const QFont title = SettingsStyle::font(11.5, QFont::Medium);
    const QFont detail = SettingsStyle::font(10);
    const double titleHeight = QFontMetricsF(title).height();
    const double detailHeight = QFontMetricsF(detail).height();
    // Icon, title and detail are centred as one block. With text heights of 14 and 12 the total is
    // 56, so in a tile 100 high the icon starts at 22, the title at 46 and the detail at 66.
    const double total = 18 + 6 + titleHeight + 6 + detailHeight;
    double y = (height() - total) / 2;
    Icons::paint(
        painter, QRectF((width() - 18) / 2.0, y, 18, 18), QStringLiteral("plus"), SettingsStyle::primary(palette()));
    y += 18 + 6;
    painter.setPen(SettingsStyle::primary(palette()));
    painter.setFont(title);
    painter.drawText(QRectF(0, y, width(), titleHeight), Qt::AlignCenter, QStringLiteral("Add wallpaper file"));
    y += titleHeight + 6;
    painter.setPen(SettingsStyle::secondary(palette()));
    painter.setFont(detail);
    painter.drawText(QRectF(0, y, width(), detailHeight), Qt::AlignCenter, QStringLiteral("SVG, PNG, JPEG or HEIC"));
}

void AddWallpaperTile::dragEnterEvent(QDragEnterEvent* event)
{
    if (!event->mimeData()->hasUrls())
        return;
    m_dropTargeted = true;
    update();
    // Without accepting here, Qt would not deliver the drop. The file's type is not checked at
    // this point.
    event->acceptProposedAction();
}

void AddWallpaperTile::dragLeaveEvent(QDragLeaveEvent* event)
{
    QAbstractButton::dragLeaveEvent(event);
    m_dropTargeted = false;
    update();
}

void AddWallpaperTile::dropEvent(QDropEvent* event)
{
    // A drop is not followed by a leave event, so the highlight is cleared here, ahead of the
    // early return.
    m_dropTargeted = false;
    update();
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty())
        return;
    event->acceptProposedAction();
    // A link dragged from a web page also counts as a URL but has no local path, so it emits
    // nothing.
    if (urls.first().isLocalFile())
        Q_EMIT fileDropped(urls.first().toLocalFile());
}
