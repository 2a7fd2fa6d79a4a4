#include "Shell/UserPictureView.h"

#include "Platform/RegularFile.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>

namespace {

// A wallpaper larger than this is no wallpaper (and could not be decoded
// within the image reader's memory limit anyway).
constexpr qint64 kMaxPictureBytes = 64 << 20;
constexpr int kMaxSide = 8192;

} // namespace

UserPictureView::UserPictureView(const QString& path, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (path.isEmpty())
        return;
    const std::optional<QByteArray> bytes = RegularFile::read(path, kMaxPictureBytes);
    if (!bytes)
        return;
    QBuffer buffer;
    buffer.setData(*bytes);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    if (size.isValid() && (size.width() > kMaxSide || size.height() > kMaxSide))
        reader.setScaledSize(size.scaled(kMaxSide, kMaxSide, Qt::KeepAspectRatio));
    m_picture = reader.read();
}

void UserPictureView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    // Cover the view, centred, as the desktops' "zoom" fits a wallpaper.
    const QSizeF covering = QSizeF(m_picture.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
    const QRectF target(QPointF((width() - covering.width()) / 2, (height() - covering.height()) / 2), covering);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}
