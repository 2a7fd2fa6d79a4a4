#include "Surface/DesktopPictureView.h"

#include "Platform/DesktopPicture.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

DesktopPictureView::DesktopPictureView(DesktopPicture& picture, QWidget* parent)
    : QWidget(parent)
    , m_picture(picture)
{
    // Clear where nothing is painted, so a see-through window stays so.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_picture, &DesktopPicture::changed, this, &DesktopPictureView::reload);
}

QRect DesktopPictureView::desktopArea() const
{
    const double ratio = devicePixelRatioF();
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    return QRect(int(std::lround(origin.x() * ratio)), int(std::lround(origin.y() * ratio)),
        int(std::lround(width() * ratio)), int(std::lround(height() * ratio)));
}

void DesktopPictureView::read()
{
    m_area = desktopArea();
    m_image = m_picture.windowsSeeThrough() ? QImage() : m_picture.picture(m_area);
    m_image.setDevicePixelRatio(devicePixelRatioF());
}

void DesktopPictureView::reload()
{
    read();
    update();
}

void DesktopPictureView::paintEvent(QPaintEvent*)
{
    // The window may have moved to another screen since the last read.
    if (desktopArea() != m_area)
        read();
    if (m_image.isNull())
        return;
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPoint(0, 0), m_image);
}

void DesktopPictureView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reload();
}

void DesktopPictureView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // A move of the window moves nothing inside it, so no paint follows on
    // its own; the window's moves are watched instead.
    if (window() != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    reload();
}

bool DesktopPictureView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && (event->type() == QEvent::Move || event->type() == QEvent::ScreenChangeInternal))
        reload();
    return QWidget::eventFilter(watched, event);
}
