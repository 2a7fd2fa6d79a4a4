/*
 * Paints a small picture of a screen with a notch and, beside it, a settings card that says how
 * many widgets are placed there. The card keeps no count of its own: refresh() asks notchKinds()
 * for the widgets the preferences place in the notch, passes the number to summary() for the
 * sentence, and enables the button when the number is above zero. It runs once at the end of
 * construction and again whenever the preferences report changed placements. The button does not
 * open anything itself; it posts a notification through the center.
 */
#include "Features/Settings/NotchWidgetsCard.h"

#include "Core/NotificationNames.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/SettingsButton.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

NotchGlyph::NotchGlyph(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(56, 38);
    // Clicks and hovers pass through the drawing to the card beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void NotchGlyph::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame(rect());
    QLinearGradient sky(frame.topLeft(), frame.bottomLeft());
    sky.setColorAt(0, QColor::fromRgbF(0.16f, 0.22f, 0.36f));
    sky.setColorAt(1, QColor::fromRgbF(0.06f, 0.08f, 0.14f));
    painter.setPen(Qt::NoPen);
    painter.setBrush(sky);
    painter.drawRoundedRect(frame, 6, 6);

    // The notch: flared into the top edge (radius 3), rounded below (6).
    const double width = 36;
    const double height = 20;
    // With the 56 px wide frame, left is (56 - 36) / 2 = 10. The outline therefore touches the top
    // edge from x 10 to 46, and its straight sides run at 13 and 43, 3 px further in because of
    // the flares.
    const double left = (frame.width() - width) / 2;
    const double top = 3;
    const double bottom = 6;
    QPainterPath notch;
    notch.moveTo(left, 0);
    notch.quadTo(left + top, 0, left + top, top);
    notch.lineTo(left + top, height - bottom);
    notch.quadTo(left + top, height, left + top + bottom, height);
    notch.lineTo(left + width - top - bottom, height);
    notch.quadTo(left + width - top, height, left + width - top, height - bottom);
    notch.lineTo(left + width - top, top);
    notch.quadTo(left + width - top, 0, left + width, 0);
    notch.closeSubpath();
    painter.setBrush(Qt::black);
    painter.drawPath(notch);

    QColor chip(Qt::white);
    chip.setAlphaF(0.35f);
    painter.setBrush(chip);
    // The chips sit 3 px above the notch's lower edge, from y 10 to 17. Two chips of 11 px and a 2
    // px gap make 24, so the first starts at (56 - 24) / 2 = 16 and the second 13 px later, at 29.
    const double chipTop = height - 3 - 7;
    const double chipsLeft = (frame.width() - (11 * 2 + 2)) / 2;
    painter.drawRoundedRect(QRectF(chipsLeft, chipTop, 11, 7), 1.5, 1.5);
    painter.drawRoundedRect(QRectF(chipsLeft + 13, chipTop, 11, 7), 1.5, 1.5);

    QColor edge(Qt::white);
    edge.setAlphaF(0.08f);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(Qt::NoBrush);
    // The half-pixel inset keeps the 1 px line inside the widget; drawn on the frame itself, its
    // outer half would be clipped.
    painter.drawRoundedRect(frame.adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
}

NotchWidgetsCard::NotchWidgetsCard(PreferencesStore& prefs, NotificationCenter& center, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
    , m_summary(new SettingsText(QString(), 11, QFont::Light, SettingsStyle::Tone::secondary))
    , m_showMe(new SettingsButton(QStringLiteral("Show me")))
{
    setObjectName(QStringLiteral("notchWidgetsCard"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(14);
    layout->addWidget(new NotchGlyph, 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(3);
    texts->addWidget(new SettingsText(QStringLiteral("Notch"), 13, QFont::DemiBold));
    m_summary->setWrapping(true);
    texts->addWidget(m_summary);
    layout->addLayout(texts, 1);
    layout->addSpacing(8);
    layout->addWidget(m_showMe, 0, Qt::AlignVCenter);
    // The center is captured by reference, so it has to outlive the card.
    connect(m_showMe, &SettingsButton::clicked, this, [&center] { center.post(NotificationNames::zeltNotchPreview); });
    connect(&m_prefs, &PreferencesStore::placementsChanged, this, &NotchWidgetsCard::refresh);
    refresh();
}

std::vector<WidgetKind> NotchWidgetsCard::notchKinds(const PreferencesStore& prefs)
{
    std::vector<WidgetKind> kinds;
    // Walking the render order, rather than the stored placements, is what gives the result its
    // drawing order.
    for (const WidgetKind kind : WidgetKinds::renderOrder()) {
        if (prefs.placement(kind) == WidgetPlacement::notch)
            kinds.push_back(kind);
    }
    return kinds;
}

QString NotchWidgetsCard::summary(int notchCount, bool hasNotch)
{
    const QString hint
        = hasNotch ? QStringLiteral("Point at the notch") : QStringLiteral("Point at the top middle of your screen");
    // A count of 1 gives "1 widget in the notch." and 3 gives "3 widgets in the notch."; zero
    // falls through to the invitation to place one.
    if (notchCount > 0) {
        return QString::number(notchCount) + QStringLiteral(" widget")
            + (notchCount == 1 ? QString() : QStringLiteral("s")) + QStringLiteral(" in the notch. ") + hint
            + QStringLiteral(" and they open beneath it; move away and they tuck back in.");
    }
    return QStringLiteral("Set any widget below to Notch and it moves there, out of sight until you want it. ") + hint
        + QStringLiteral(" to open it.");
}

QString NotchWidgetsCard::summaryText() const
{
    return m_summary->text();
}

void NotchWidgetsCard::refresh()
{
    const int count = int(notchKinds(m_prefs).size());
    // Passing false selects the hint about the top middle of the screen.
    m_summary->setText(summary(count, false));
    m_showMe->setEnabled(count > 0);
}

void NotchWidgetsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SettingsStyle::paintCard(painter, QRectF(rect()), palette(), 12, 0.04);
}
