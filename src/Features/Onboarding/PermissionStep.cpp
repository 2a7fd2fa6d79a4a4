/*
 * Lays out one permission screen with two blocks that take turns: the "Allowed" row and the
 * buttons. setGranted() swaps them and has refreshIcon() recolour the icon to match. A click on a
 * button just runs the callback it was given; the screen changes when a later setGranted() call
 * reports a new state.
 */
#include "Features/Onboarding/PermissionStep.h"

#include "Features/Onboarding/OnboardingPrimaryButton.h"
#include "Features/Onboarding/OnboardingStepIcon.h"
#include "Features/Onboarding/OnboardingStyle.h"
#include "Surface/Settings/SymbolView.h"
#include "Ui/ColorHelpers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Shared by the icon, the check mark and the text, so the granted parts match.
const QColor kGrantedGreen = QColor::fromRgbF(0.2f, 0.78f, 0.35f);

} // namespace

PermissionStep::PermissionStep(const Texts& texts, const QColor& accent, std::function<void()> allow,
    std::function<void()> openSettings, QWidget* parent)
    : QWidget(parent)
    , m_texts(texts)
    , m_accent(accent)
{
    auto* column = OnboardingStyle::stepColumn(this, 18);
    // Just the sizes are set here; refreshIcon() fills in the glow colour, the symbol and its
    // colour.
    OnboardingStepIcon::Look look;
    look.glowDiameter = 110;
    look.glowBlur = 26;
    look.disc = 88;
    look.symbolSize = 32;
    m_icon = new OnboardingStepIcon(look, this);
    column->addWidget(m_icon, 0, Qt::AlignHCenter);
    column->addWidget(OnboardingStyle::label(texts.title, 22, QFont::DemiBold, 1, this));
    auto* reason = OnboardingStyle::label(texts.reason, 14, QFont::Light, 0.7, this, true);
    reason->setContentsMargins(8, 0, 8, 0);
    column->addWidget(reason);

    // This row and the buttons both sit in the column. A hidden widget takes no room in a Qt
    // layout, so showing one and hiding the other swaps them in place.
    m_allowed = new QWidget(this);
    m_allowed->setObjectName(QStringLiteral("permissionAllowed"));
    auto* allowedRow = new QHBoxLayout(m_allowed);
    allowedRow->setContentsMargins(0, 8, 0, 8);
    allowedRow->setSpacing(6);
    allowedRow->addStretch(1);
    auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 14, SettingsStyle::Tone::accent, m_allowed);
    check->setFixedColor(ColorHelpers::withAlpha(kGrantedGreen, 0.9));
    allowedRow->addWidget(check);
    auto* allowedText = OnboardingStyle::label(QStringLiteral("Allowed"), 14, QFont::Medium, 1, m_allowed);
    OnboardingStyle::setLabelColor(allowedText, ColorHelpers::withAlpha(kGrantedGreen, 0.9));
    allowedRow->addWidget(allowedText);
    allowedRow->addStretch(1);
    column->addWidget(m_allowed);

    m_buttons = new QWidget(this);
    auto* buttons = new QVBoxLayout(m_buttons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    auto* allowButton = new OnboardingPrimaryButton(QStringLiteral("Allow"), true, m_buttons);
    allowButton->setObjectName(QStringLiteral("permissionAllow"));
    // An empty callback is accepted: the button is still shown and a click does nothing.
    connect(allowButton, &QPushButton::clicked, this, [allow = std::move(allow)] {
        if (allow)
            allow();
    });
    buttons->addWidget(allowButton, 0, Qt::AlignHCenter);
    // An empty callback means no settings button at all, which is why the lambda below can call it
    // unchecked. The test has to come before the move, which leaves the parameter unspecified.
    if (openSettings) {
        auto* settings = new QPushButton(QStringLiteral("Open Settings instead"), m_buttons);
        settings->setObjectName(QStringLiteral("permissionOpenSettings"));
        settings->setFlat(true);
        settings->setCursor(Qt::PointingHandCursor);
        settings->setFont(OnboardingStyle::font(12, QFont::Normal, false));
        settings->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,128); border: none; }"));
        connect(settings, &QPushButton::clicked, this, [openSettings = std::move(openSettings)] { openSettings(); });
        buttons->addWidget(settings, 0, Qt::AlignHCenter);
    }
    column->addWidget(m_buttons);

    auto* footnote = OnboardingStyle::label(
        QStringLiteral("Optional. Skip with Continue and Kivo still works; only this stat stays hidden."), 11,
        QFont::Light, 0.4, this, true);
    footnote->setContentsMargins(12, 0, 12, 0);
    column->addWidget(footnote);
    column->addStretch(1);
    m_granted = true; // so the first call below draws
    // Without this first pass both blocks would stay visible together and the icon would have no
    // symbol. Afterwards isGranted() is false.
    setGranted(false);
}

// Works in both directions: a permission that is withdrawn brings the buttons back. Repeated calls
// with the same state return early, so polling does not redo the icon.
void PermissionStep::setGranted(bool granted)
{
    if (granted == m_granted)
        return;
    m_granted = granted;
    m_allowed->setVisible(granted);
    m_buttons->setVisible(!granted);
    refreshIcon();
}

void PermissionStep::refreshIcon()
{
    // Starts from the icon's current look so the sizes set in the constructor survive.
    OnboardingStepIcon::Look look = m_icon->look();
    look.glow = ColorHelpers::withAlpha(m_granted ? kGrantedGreen : m_accent, 0.25);
    // The original symbol is needed again when a grant is withdrawn, so the texts are kept as a
    // member.
    look.symbol = m_granted ? QStringLiteral("checkmark") : m_texts.icon;
    look.symbolColor = m_granted ? ColorHelpers::withAlpha(kGrantedGreen, 0.9) : OnboardingStyle::white(0.92);
    m_icon->setLook(look);
}
