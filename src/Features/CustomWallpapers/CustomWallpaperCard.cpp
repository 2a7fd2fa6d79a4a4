/*
 * Builds and lays out one card: the constructor makes the child widgets, resizeEvent places them,
 * and paintEvent draws only the ring around the picture. The picture is width / 1.6 high in
 * heightForWidth, resizeEvent and paintEvent alike, so a change of that ratio must be made in all
 * three. Whether the card is active is fixed at construction.
 */
#include "Features/CustomWallpapers/CustomWallpaperCard.h"

#include "Features/CustomWallpapers/CustomWallpaperView.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kCaption = 20;
constexpr int kGap = 5;
} // namespace

CustomWallpaperCard::CustomWallpaperCard(
    const CustomWallpaper& wallpaper, CustomWallpaperView* thumbnail, bool active, QWidget* parent)
    : QAbstractButton(parent)
    , m_wallpaper(wallpaper)
    , m_active(active)
    , m_thumbnail(thumbnail)
    , m_name(new SettingsText(wallpaper.name, 11.5, QFont::Medium, SettingsStyle::Tone::primary, this))
{
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(wallpaper.name);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // The thumbnail is made by the caller and must not be null; as a child it is deleted with the
    // card.
    m_thumbnail->setParent(this);
    // Lets clicks on the name reach the button beneath it. The badge is left without this
    // attribute because its tooltip needs mouse events.
    m_name->setAttribute(Qt::WA_TransparentForMouseEvents);
    if (wallpaper.kind == CustomWallpaper::Kind::svg && wallpaper.animated.value_or(false)) {
        m_badge = new SymbolView(QStringLiteral("play.fill"), 16, SettingsStyle::Tone::primary, this);
        m_badge->setFixedColor(Qt::white);
        m_badge->setToolTip(QStringLiteral("Animated"));
    }
    if (active) {
        m_check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 11, SettingsStyle::Tone::accent, this);
        m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
}

int CustomWallpaperCard::heightForWidth(int width) const
{
    return int(width / 1.6) + kGap + kCaption;
}

QSize CustomWallpaperCard::sizeHint() const
{
    // 160 wide gives a picture 100 high, plus gap 5 and caption 20: 125.
    return QSize(160, heightForWidth(160));
}

void CustomWallpaperCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const QRect picture(0, 0, width(), int(width() / 1.6));
    // Children paint over their parent, so the thumbnail leaves room for the ring: the active pen
    // is 2 wide and centred 1 pixel in, covering the outer 2 pixels.
    const int inset = m_active ? 2 : 1;
    m_thumbnail->setGeometry(picture.adjusted(inset, inset, -inset, -inset));
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(m_thumbnail->rect()), 9, 9);
    // The mask is cut from the thumbnail's new size, so it has to follow setGeometry and be made
    // again on every resize.
    m_thumbnail->setMask(QRegion(rounded.toFillPolygon().toPolygon()));
    if (m_badge) {
        m_badge->setGeometry(picture.left() + 5, picture.bottom() - 5 - 16, 16, 16);
        m_badge->raise();
    }
    // QRect::bottom() is the last row inside the rectangle, hence the + 1: a picture 100 high ends
    // at row 99 and the caption starts at 105.
    const int top = picture.bottom() + 1 + kGap;
    int right = width();
    if (m_check) {
        m_check->setGeometry(width() - 12, top + (kCaption - 11) / 2, 11, 11);
        right = m_check->x() - 4;
    }
    m_name->setGeometry(0, top, right, kCaption);
}

void CustomWallpaperCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture(0, 0, width(), int(width() / 1.6));
    if (m_active)
        painter.setPen(QPen(SettingsStyle::accent(palette()), 2));
    else
        painter.setPen(QPen(SettingsStyle::primary(palette(), 0.08), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(picture.adjusted(1, 1, -1, -1), 10, 10);
}
