/*
 * Paints the onboarding card for one widget kind, either as a picture of the real widget or as an
 * icon with a waiting line. rebuild() chooses between the two from hasContent() and keeps a
 * content view that is never shown on screen. Whenever that view reports a change, renderWidget()
 * draws its slots into m_image, and paintEvent() only scales that image onto the card. Changes in
 * state or placements cause a rebuild only when the answer of hasContent() flips.
 */
#include "Features/Onboarding/EverydayPreview.h"

#include "Catalogue/WidgetKindInfo.h"
#include "Features/Onboarding/OnboardingStyle.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/IconTile.h"
#include "Surface/WallpaperContentView.h"
#include "Surface/WidgetLayoutCatalog.h"
#include "Surface/WidgetSlot.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/Layouts/LayoutArrangement.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

// The hidden view is offered more room than the card has, and the picture is scaled by
// previewScale() when painted.
constexpr QSize kCard(400, 168);
constexpr QSize kRoom(560, 400);

} // namespace

double EverydayPreview::previewScale(WidgetKind kind)
{
    return WidgetKindInfo::of(kind).traits.everydayScale;
}

// A kind without a text of its own gets the general sentence.
QString EverydayPreview::waitingText(WidgetKind kind)
{
    const char* text = WidgetKindInfo::of(kind).traits.everydayWaiting;
    return text ? QString::fromUtf8(text) : QStringLiteral("Appears once it has something to show");
}

EverydayPreview::EverydayPreview(Services services, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
{
    setFixedSize(kCard);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // The model and the settings may give the kind its content any moment.
    // The content view follows its widget's own changes; the card only has
    // to notice when the kind gains or loses something to show.
    auto recheck = [this] {
        if (hasContent() != m_showsWidget)
            rebuild();
    };
    connect(&m_services.state, &AppState::changed, this, recheck);
    connect(&m_services.prefs, &PreferencesStore::placementsChanged, this, recheck);
    rebuild();
}

// The content view is created without this widget being passed as its parent, so it is deleted
// here. It is null while the kind has nothing to show.
EverydayPreview::~EverydayPreview()
{
    delete m_content;
}

void EverydayPreview::showKind(WidgetKind kind)
{
    if (kind == m_kind)
        return;
    // The content view takes its kind in the constructor, so a new kind needs a new view. The
    // pointer is cleared because rebuild() creates a view only when it finds none.
    m_kind = kind;
    delete m_content;
    m_content = nullptr;
    rebuild();
}

bool EverydayPreview::hasContent() const
{
    return WidgetLayoutCatalog::hasContent(m_kind, m_services.state, m_services.prefs, m_services.views.contentTests());
}

// Brings the palette, the flag and the picture in line with the current kind. Without content, the
// view and its image are dropped and the waiting tile is painted. With content, an existing view
// is reused and refreshed.
void EverydayPreview::rebuild()
{
    m_palette = m_services.palette ? m_services.palette() : Palette {};
    const bool has = hasContent();
    // recheck compares against this flag, so it must be stored on both paths, or each later change
    // would rebuild again.
    m_showsWidget = has;
    if (!has) {
        delete m_content;
        m_content = nullptr;
        m_image = QImage();
        update();
        return;
    }
    if (!m_content) {
        // Never shown: drawn into an image like the desktop's column.
        m_content = new WallpaperContentView(
            m_services.state, m_services.prefs, WallpaperContentView::Style::wallpaper, m_kind, m_services.views);
        m_content->setAttribute(Qt::WA_DontShowOnScreen);
        m_content->setAvailable(kRoom);
        connect(m_content, &WallpaperContentView::rebuilt, this, &EverydayPreview::renderWidget);
        connect(m_content, &WallpaperContentView::contentChanged, this, &EverydayPreview::renderWidget);
    }
    m_content->setPalette(m_palette);
    m_content->refresh();
    // Called directly so that a picture exists whether or not refresh() emitted one of the
    // connected signals.
    renderWidget();
}

void EverydayPreview::renderWidget()
{
    if (!m_content)
        return;
    const LayoutArrangement arrangement = m_content->arrangement();
    const double ratio = devicePixelRatioF();
    // An empty arrangement still gets one transparent pixel, since a painter can't begin on an
    // image without size.
    const QSize size = arrangement.size.isEmpty() ? QSize(1, 1) : arrangement.size;
    // The image is made in device pixels and then told its ratio, so the code below can draw in
    // logical units. An arrangement of 200 by 100 at ratio 2 makes an image of 400 by 200 pixels.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        // The block ends this painter before the image is assigned to m_image, as an image should
        // not be copied while it is being painted on.
        QPainter painter(&image);
        const auto& items = m_content->items();
        // Items and frames are matched by index, and the loop stops at the shorter list.
        for (qsizetype i = 0; i < items.size() && i < arrangement.frames.size(); ++i) {
            QWidget* item = items.at(i).widget;
            const QPoint origin = arrangement.frames.at(i).topLeft();
            for (WidgetSlot* slot : WallpaperContentView::slotsOf(item)) {
                // An item may itself be the slot, or hold slots deeper down whose positions must
                // first be mapped into the item's coordinates.
                const QPoint offset = slot == item ? QPoint() : slot->mapTo(item, QPoint());
                painter.drawImage(origin + offset, slot->image(ratio));
            }
        }
    }
    m_image = image;
    ++m_renders;
    update();
}

void EverydayPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath clip;
    clip.addRoundedRect(card, 14, 14);
    painter.setClipPath(clip);
    QLinearGradient base(card.topLeft(), card.bottomLeft());
    // Palette colours that aren't valid, as when no palette function was given, fall back to a
    // fixed dark gradient and glow.
    base.setColorAt(0, m_palette.top.isValid() ? m_palette.top : QColor(30, 34, 60));
    base.setColorAt(1, m_palette.bottom.isValid() ? m_palette.bottom : QColor(12, 12, 24));
    painter.fillRect(card, base);
    QColor glow = m_palette.accent.isValid() ? m_palette.accent : QColor(120, 130, 255);
    glow.setAlphaF(0.22f);
    QRadialGradient radial(QPointF(card.width() * 0.8, card.height() * 0.2), 240);
    radial.setColorAt(0, glow);
    radial.setColorAt(1, Qt::transparent);
    painter.fillRect(card, radial);

    const QPointF centre = card.center();
    if (m_showsWidget && !m_image.isNull()) {
        const double scale = previewScale(m_kind);
        // Goes back from device pixels to logical units before scaling: 400 by 200 pixels at ratio
        // 2 and a scale of 0.8 are drawn 160 by 80 around the card's centre.
        const QSizeF size = QSizeF(m_image.size()) / m_image.devicePixelRatio() * scale;
        painter.drawImage(QRectF(centre - QPointF(size.width() / 2, size.height() / 2), size), m_image);
    } else if (!m_showsWidget) {
        const QRectF tile(centre.x() - 20, centre.y() - 30, 40, 40);
        IconTile::paint(painter, tile, WidgetKinds::icon(m_kind), WidgetKinds::tint(m_kind));
        painter.setFont(OnboardingStyle::font(12, QFont::Medium));
        painter.setPen(OnboardingStyle::white(0.7));
        painter.drawText(
            QRectF(0, tile.bottom() + 8, card.width(), 18), Qt::AlignHCenter | Qt::AlignTop, waitingText(m_kind));
    }

    // The caption in the bottom-left corner: title and summary.
    const QFont titleFont = OnboardingStyle::font(11, QFont::DemiBold);
    const QFont summaryFont = OnboardingStyle::font(10.5);
    const QString titleText = WidgetKinds::title(m_kind);
    const double titleWidth = QFontMetricsF(titleFont).horizontalAdvance(titleText);
    // The 400 wide card less 8 on each side leaves 384 for the capsule. Inside it go 10 of padding
    // at both ends and a gap of 6, so a title 60 wide leaves 298 for the summary, which is elided
    // beyond that.
    const double maxSummary = 384 - 20 - titleWidth - 6;
    const QString summaryText
        = QFontMetricsF(summaryFont)
              .elidedText(WidgetKinds::summary(m_kind), Qt::ElideRight, std::max(0.0, maxSummary));
    const double summaryWidth = QFontMetricsF(summaryFont).horizontalAdvance(summaryText);
    const double height = QFontMetricsF(titleFont).height() + 10;
    const QRectF capsule(8, card.bottom() - 8 - height, titleWidth + 6 + summaryWidth + 20, height);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.35f));
    painter.drawRoundedRect(capsule, height / 2, height / 2);
    painter.setFont(titleFont);
    painter.setPen(OnboardingStyle::white(0.9));
    painter.drawText(capsule.adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, titleText);
    painter.setFont(summaryFont);
    painter.setPen(OnboardingStyle::white(0.55));
    painter.drawText(capsule.adjusted(10 + titleWidth + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, summaryText);

    // The clip is lifted first, so the rounded corners don't trim the border line.
    painter.setClipping(false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(OnboardingStyle::white(0.12), 1));
    painter.drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), 13.5, 13.5);
}
