/*
 * Shows the day's photo as a captioned card, a hint when there is no photo and access is denied,
 * or nothing. The store's signals go through the coalescer to reload(), which copies the photo and
 * the denied state into the widget. sizeHint() and paintEvent() work from these copies, so size
 * and drawing follow the same case. After a change reload() asks for a new layout and a repaint,
 * then emits contentChanged.
 */
#include "Features/Connected/MemoriesWidget.h"

#include "Catalogue/WidgetKind.h"
#include "Features/Connected/ConnectedCard.h"
#include "Features/Connected/MemoriesStore.h"
#include "Platform/Coalescer.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/PreferencesStore.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kLabelGap = 10;
constexpr double kHintWidth = 300;
constexpr double kMemoriesRadius = 16;

QColor whiteAt(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(opacity));
}

QString hintText()
{
    return QStringLiteral("Allow Photos for Kivo in the Permissions settings to see memories");
}

} // namespace

MemoriesWidget::MemoriesWidget(const Palette& palette, bool inNotch, const MemoriesStore& store, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_store(store)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_reload = new Coalescer([this] { reload(); }, this);
    connect(&store, &MemoriesStore::memoryChanged, m_reload, &Coalescer::trigger);
    connect(&store, &MemoriesStore::accessChanged, m_reload, &Coalescer::trigger);
    m_memory = store.memory();
    m_denied = store.isDenied();
}

bool MemoriesWidget::hasContent(const MemoriesStore& store, const PreferencesStore& prefs)
{
    // Asks the store itself, so the answer is there without a widget. Denied access counts only
    // while the widget is placed.
    if (store.memory())
        return true;
    return prefs.placement(WidgetKind::memories) != WidgetPlacement::off && store.isDenied();
}

bool MemoriesWidget::showsHint() const
{
    return !m_memory && m_denied;
}

QSize MemoriesWidget::cardSize() const
{
    return m_inNotch ? QSize(260, 170) : QSize(300, 196);
}

void MemoriesWidget::reload()
{
    // A signal that leaves both values as they were causes no new layout. The copies have to be
    // taken before updateGeometry(), as sizeHint() reads them.
    if (m_memory == m_store.memory() && m_denied == m_store.isDenied())
        return;
    m_memory = m_store.memory();
    m_denied = m_store.isDenied();
    updateGeometry();
    update();
    Q_EMIT contentChanged();
}

QSize MemoriesWidget::sizeHint() const
{
    // Label and gap are rounded up so that the card, painted from the unrounded position, is not
    // cut off at the bottom: a label 15.2 high would give 26 + 170 in the notch.
    if (m_memory)
        return QSize(
            cardSize().width(), int(std::ceil(ConnectedCard::labelHeight() + kLabelGap)) + cardSize().height());
    if (m_denied)
        return QSize(int(kHintWidth),
            int(std::ceil(QFontMetricsF(Fonts::font(14, QFont::Light, Fonts::Design::rounded)).height() * 2)));
    return QSize(0, 0);
}

void MemoriesWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (!m_memory) {
        if (!m_denied)
            return;
        QColor accent = m_palette.accent;
        accent.setAlphaF(0.9f);
        Icons::paint(painter, QRectF(2, height() / 2.0 - 9, 18, 18), QStringLiteral("photo.on.rectangle"), accent);
        painter.setPen(m_palette.textAt(0.7));
        painter.setFont(Fonts::font(14, QFont::Light, Fonts::Design::rounded));
        painter.drawText(
            QRectF(32, 0, kHintWidth - 32, height()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, hintText());
        return;
    }
    const double labelHeight = ConnectedCard::labelHeight();
    ConnectedCard::paintLabel(painter, QRectF(0, 0, width(), labelHeight), QStringLiteral("Memories"), m_palette);
    const QRectF card(QPointF(0, labelHeight + kLabelGap), QSizeF(cardSize()));
    QPainterPath shape;
    shape.addRoundedRect(card, kMemoriesRadius, kMemoriesRadius);
    painter.save();
    painter.setClipPath(shape);
    const QImage& image = m_memory->image;
    // Scaled to cover the card and centred, with the clip cutting what hangs over: a square image
    // becomes 300 x 300 on the 300 x 196 card and loses 52 at the top and at the bottom.
    const QSizeF filled = QSizeF(image.size()).scaled(card.size(), Qt::KeepAspectRatioByExpanding);
    painter.drawImage(QRectF(card.center() - QPointF(filled.width() / 2, filled.height() / 2), filled), image);
    // Above its start the gradient goes on with its first colour, which is transparent, so filling
    // the whole card darkens only the lower half, behind the text.
    QLinearGradient shade(QPointF(0, card.center().y()), QPointF(0, card.bottom()));
    shade.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.62f));
    painter.fillRect(card, shade);

    const QFont captionFont = Fonts::font(15, QFont::DemiBold, Fonts::Design::rounded);
    const QFont placeFont = Fonts::font(11.5, QFont::Medium, Fonts::Design::rounded);
    const double captionHeight = QFontMetricsF(captionFont).height();
    // The extra 2 is the gap between the two lines. The text is placed from the bottom up, 12
    // above the edge, so without a place the caption moves down into its room.
    const double placeHeight = m_memory->place ? QFontMetricsF(placeFont).height() + 2 : 0;
    double y = card.bottom() - 12 - placeHeight - captionHeight;
    double x = card.left() + 14;
    if (m_memory->isFavorite) {
        Icons::paint(
            painter, QRectF(x, y + captionHeight / 2 - 5, 10, 10), QStringLiteral("heart.fill"), whiteAt(0.85));
        // 10 for the heart and 5 of space. The caption's width is counted from x, so its right
        // margin stays 14.
        x += 15;
    }
    painter.setFont(captionFont);
    painter.setPen(whiteAt(1));
    painter.drawText(
        QRectF(x, y, card.right() - x - 14, captionHeight), Qt::AlignLeft | Qt::AlignVCenter, m_memory->caption());
    if (m_memory->place) {
        y += captionHeight + 2;
        Icons::paint(painter, QRectF(card.left() + 14, y + placeHeight / 2 - 5.5, 9, 9),
            QStringLiteral("location.fill"), whiteAt(0.78));
        painter.setFont(placeFont);
        painter.setPen(whiteAt(0.78));
        const double left = card.left() + 27;
        painter.drawText(QRectF(left, y, card.right() - left - 14, placeHeight - 2), Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetricsF(placeFont).elidedText(*m_memory->place, Qt::ElideRight, card.right() - left - 14));
    }
    // Lifts the clip before the outline is drawn. The inset of 0.25 is half the pen's width and
    // keeps the line inside the card.
    painter.restore();
    QColor edge = m_palette.text;
    edge.setAlphaF(edge.alphaF() * 0.1f);
    painter.setPen(QPen(edge, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(card.adjusted(0.25, 0.25, -0.25, -0.25), kMemoriesRadius, kMemoriesRadius);
}
