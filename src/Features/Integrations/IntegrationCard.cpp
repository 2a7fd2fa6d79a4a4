/*
 * Paints a catalogue entry as a custom button and reports a size that fits what it paints.
 * sizeHint and paintEvent walk the same vertical stack of padding, icon, name, blurb and optional
 * no-key line, using shared constants and font functions, so a change to one needs the same change
 * in the other. Clicking, focus and keyboard handling come from QAbstractButton, which leaves the
 * drawing to this class.
 */
#include "Features/Integrations/IntegrationCard.h"

#include "Features/Integrations/IntegrationsLook.h"
#include "Render/Icons.h"
#include "Surface/Settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double kPadding = 14;
constexpr double kSpacing = 8;
constexpr double kIcon = 20;
constexpr double kRadius = 14;

QFont nameFont()
{
    return SettingsStyle::font(14, QFont::DemiBold);
}

QFont blurbFont()
{
    return SettingsStyle::font(11, QFont::Light);
}

QFont badgeFont()
{
    return SettingsStyle::font(10, QFont::DemiBold);
}

QFont noKeyFont()
{
    return SettingsStyle::font(10, QFont::Medium);
}

// One line cut with an ellipsis at the top of `at` (its height is the
// font's); gives the line's bottom.
double drawLine(QPainter& painter, const QFont& font, const QColor& colour, QRectF at, const QString& text)
{
    const QFontMetricsF metrics(font);
    at.setHeight(metrics.height());
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(at, Qt::AlignLeft | Qt::AlignVCenter, metrics.elidedText(text, Qt::ElideRight, at.width()));
    return at.bottom();
}

} // namespace

IntegrationCard::IntegrationCard(Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(std::move(look))
{
    // Names come from the user too: an "&" is text, never a shortcut.
    setText(QString(m_look.name).replace(QLatin1Char('&'), QStringLiteral("&&")));
    // Assistive tools get the plain name; the button text holds the doubled form, such as "R&&D"
    // for "R&D".
    setAccessibleName(m_look.name);
    setAccessibleDescription(m_look.blurb);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

bool IntegrationCard::isGreenStatus(const QString& status)
{
    return status == QLatin1String("Connected");
}

QSize IntegrationCard::sizeHint() const
{
    double height = kPadding * 2 + kIcon + kSpacing + QFontMetricsF(nameFont()).height() + kSpacing
        + QFontMetricsF(blurbFont()).height();
    if (m_look.noKey)
        height += kSpacing + QFontMetricsF(noKeyFont()).height();
    return QSize(220, int(std::ceil(height)));
}

QSize IntegrationCard::minimumSizeHint() const
{
    // 28 + 20 = 48 wide, enough for the icon and the padding; the name and blurb are elided to
    // whatever width remains.
    return QSize(int(kPadding * 2 + kIcon), sizeHint().height());
}

void IntegrationCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& colours = palette();
    // Moving the edges in by half a pixel lines a one-pixel outline up with the pixel grid and
    // keeps it from being clipped at the widget's border.
    const QRectF card = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    SettingsStyle::paintCard(painter, card, colours, kRadius, isDown() ? 0.09 : 0.05, 0.07);
    if (hasFocus()) {
        painter.setPen(QPen(SettingsStyle::accent(colours, 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The ring lies one pixel further in with its radius reduced by one as well, so it stays
        // concentric with the card's corners.
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), kRadius - 1, kRadius - 1);
    }
    const double left = kPadding;
    const double right = width() - kPadding;
    double y = kPadding;

    Icons::paint(painter, QRectF(left, y, kIcon, kIcon), m_look.icon,
        m_look.isAdd ? SettingsStyle::accent(colours) : SettingsStyle::primary(colours));
    if (!m_look.status.isEmpty()) {
        const QColor badge = isGreenStatus(m_look.status) ? IntegrationsLook::green() : IntegrationsLook::orange();
        const QFontMetricsF metrics(badgeFont());
        const QSizeF size(metrics.horizontalAdvance(m_look.status) + 14, metrics.height() + 6);
        // Right-aligned and centred on the icon's row: a text 12 high gives a capsule 18 high that
        // starts (20 - 18) / 2 = 1 below the icon's top.
        const QRectF capsule(right - size.width(), y + (kIcon - size.height()) / 2, size.width(), size.height());
        QColor fill = badge;
        fill.setAlphaF(0.18f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
        painter.setFont(badgeFont());
        painter.setPen(badge);
        painter.drawText(capsule, Qt::AlignCenter, m_look.status);
    }
    y += kIcon + kSpacing;

    // The rectangle goes in with height 0 because drawLine sets it from the font; the bottom it
    // returns positions the next line.
    y = drawLine(painter, nameFont(), SettingsStyle::primary(colours), QRectF(left, y, right - left, 0), m_look.name)
        + kSpacing;
    y = drawLine(
            painter, blurbFont(), SettingsStyle::secondary(colours), QRectF(left, y, right - left, 0), m_look.blurb)
        + kSpacing;

    if (m_look.noKey) {
        const QFontMetricsF noKey(noKeyFont());
        const QColor green = IntegrationsLook::green(0.85);
        const double mark = noKey.height() - 2;
        Icons::paint(painter, QRectF(left, y + 1, mark, mark), QStringLiteral("checkmark.seal"), green);
        painter.setFont(noKeyFont());
        painter.setPen(green);
        painter.drawText(QRectF(left + mark + 4, y, right - left - mark - 4, noKey.height()),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("No API key needed"));
    }
}
