/*
 * Lays out a scene's preview, title, mood and check mark by hand and paints a border around the
 * picture. The card does not decide its own state: entering and leaving are sent out as signals,
 * and the owner answers with setState, which passes the animation on to the preview.
 * heightForWidth, pictureRect and resizeEvent share one set of proportions and must change
 * together.
 */
#include "Features/CustomWallpapers/SceneCard.h"

#include "Features/CustomWallpapers/MoodTag.h"
#include "Features/CustomWallpapers/ScenePreview.h"
#include "Render/Icons.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"
#include "Wallpapers/Engine/LiveWallpaper.h"

#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int kCaptionHeight = 22;
constexpr int kSceneCardGap = 7;
} // namespace

SceneCard::SceneCard(LiveWallpaperID scene, LiveWallpaperView::Environment environment, QWidget* parent)
    : QAbstractButton(parent)
    , m_scene(scene)
    , m_preview(new ScenePreview(scene, false, 10, std::move(environment), this))
    , m_title(new SettingsText(title(scene), 12, QFont::Medium, SettingsStyle::Tone::primary, this))
    , m_mood(new MoodTag(mood(scene), this))
    , m_badge(new SymbolView(QStringLiteral("checkmark.circle.fill"), 20, SettingsStyle::Tone::accent, this))
{
    // Mouse events pass through the children to the card, which makes the whole area one button.
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();
    setToolTip(blurb(scene));
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(title(scene));
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_mood->setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setMinimumWidth(158);
    setMaximumWidth(240);
}

bool SceneCard::isAnimating() const
{
    return m_preview->view()->animated();
}

int SceneCard::heightForWidth(int width) const
{
    // For a width of 190 the picture is 118 high (118.75 cut down), and with gap and caption the
    // card is 147.
    return int(width / 1.6) + kSceneCardGap + kCaptionHeight;
}

QSize SceneCard::sizeHint() const
{
    return QSize(190, heightForWidth(190));
}

QRect SceneCard::pictureRect() const
{
    return QRect(0, 0, width(), int(width() / 1.6));
}

void SceneCard::setState(bool selected, bool hovered, bool animate)
{
    m_selected = selected;
    m_hovered = hovered;
    m_preview->setAnimated(animate);
    m_badge->setVisible(selected);
    m_title->setFont(SettingsStyle::font(12, selected ? QFont::DemiBold : QFont::Medium));
    update();
}

void SceneCard::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    const QRect picture = pictureRect();
    // The border is drawn by the card in the margin around the preview.
    m_preview->setGeometry(picture.adjusted(3, 3, -3, -3));
    m_badge->setGeometry(picture.right() - 7 - 20, picture.top() + 7, 20, 20);
    m_badge->raise();
    // QRect::bottom() is one less than top plus height, hence the + 1. At width 190 that is 117 +
    // 1 + 7 = 125, and the 22 of the caption end at 147.
    const int captionTop = picture.bottom() + 1 + kSceneCardGap;
    const QSize mood = m_mood->sizeHint();
    m_mood->setGeometry(
        width() - 2 - mood.width(), captionTop + (kCaptionHeight - mood.height()) / 2, mood.width(), mood.height());
    // The mood must be placed first, since the title takes what is left of it. The max keeps the
    // width from going negative on a narrow card.
    m_title->setGeometry(2, captionTop, std::max(0, m_mood->x() - 6 - 2), kCaptionHeight);
}

void SceneCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF picture = QRectF(pictureRect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor border;
    double width = 1;
    if (m_selected) {
        border = SettingsStyle::accent(palette());
        // Centred half a pixel in, this pen reaches 0.5 + 1.25 = 1.75 inwards, short of the
        // preview, which starts at 3.
        width = 2.5;
    } else {
        border = QColor(255, 255, 255, int(255 * (m_hovered ? 0.22 : 0.07)));
    }
    painter.setPen(QPen(border, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(picture, 10, 10);
}

void SceneCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    Q_EMIT pointerEntered();
}

void SceneCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    Q_EMIT pointerLeft();
}
