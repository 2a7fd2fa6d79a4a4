/*
 * Draws either the cached logo or a placeholder, and asks the cache for the logo when it is not
 * there. Nothing here waits or repaints: the caller has to paint again once the cache reports the
 * image.
 */
#include "Features/Connected/TeamLogo.h"

#include "Features/Connected/TeamLogoCache.h"
#include "Render/Fonts.h"

#include <QPainter>

void TeamLogo::paint(QPainter& painter, const QRectF& rect, const std::optional<QString>& url, const QString& fallback,
    const QColor& tone, TeamLogoCache& cache)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (url) {
        const QImage image = cache.image(*url);
        if (!image.isNull()) {
            // Fitted whole and centred without distortion: an 80 by 40 image in a 20 by 20 rect is
            // drawn 20 by 10, with 5 free above and below.
            const QSizeF size = QSizeF(image.size()).scaled(rect.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(rect.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
            painter.restore();
            return;
        }
        // Reached on every paint until the image arrives, which is cheap because load() returns at
        // once for an address it has already taken on.
        cache.load(*url);
    }
    QColor circle = tone;
    // Scales the tone's own alpha instead of replacing it, so a tone at 0.5 gives a circle at
    // 0.05.
    circle.setAlphaF(circle.alphaF() * 0.1f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(circle);
    painter.drawEllipse(rect);
    if (!fallback.isEmpty()) {
        QColor letter = tone;
        letter.setAlphaF(letter.alphaF() * 0.6f);
        painter.setPen(letter);
        painter.setFont(Fonts::font(rect.height() * 0.45, QFont::DemiBold, Fonts::Design::rounded));
        painter.drawText(rect, Qt::AlignCenter, fallback.left(1));
    }
    painter.restore();
}
