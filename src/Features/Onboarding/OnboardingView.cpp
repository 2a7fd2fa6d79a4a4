/*
 * Runs the wizard or the tour as one fixed-size window with a progress row, one screen at a time
 * and a footer. The navigator decides which screen is current and what a move brings about; this
 * view carries out that effect, then showScreen replaces the content and brings footer,
 * permissions and focus in line. Two animations feed the content's sideways offset and the
 * backdrop's m_side. Permission changes arrive by signal, helped by a poll every second, and end
 * in refreshPermissions.
 */
#include "Features/Onboarding/OnboardingView.h"

#include "Features/Onboarding/FinishStep.h"
#include "Features/Onboarding/IntegrationsStep.h"
#include "Features/Onboarding/OnboardingBackdrop.h"
#include "Features/Onboarding/OnboardingEverydayPage.h"
#include "Features/Onboarding/OnboardingPrimaryButton.h"
#include "Features/Onboarding/OnboardingProgress.h"
#include "Features/Onboarding/OnboardingStyle.h"
#include "Features/Onboarding/OnboardingTexts.h"
#include "Features/Onboarding/OnboardingWellbeingPage.h"
#include "Features/Onboarding/PermissionStep.h"
#include "Features/Onboarding/PersonaStep.h"
#include "Features/Onboarding/SurfacesStep.h"
#include "Features/Onboarding/WelcomeStep.h"
#include "Platform/Defaults.h"
#include "Platform/Scheduler.h"
#include "Platform/SystemSettingsLinks.h"
#include "State/PermissionsManager.h"
#include "State/PreferencesStore.h"
#include "Surface/ReminderSwitches.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVariantAnimation>

using namespace std::chrono_literals;

OnboardingView::OnboardingView(
    bool tourOnly, OnboardingServices services, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_services(std::move(services))
    , m_onDone(std::move(onDone))
    , m_navigator(tourOnly, Personas::stored(m_services.defaults))
    , m_drift(new QVariantAnimation(this))
    , m_slide(new QVariantAnimation(this))
{
    setFixedSize(520, 640);
    setAutoFillBackground(false);
    QPalette palette = this->palette();
    // Child widgets inherit these colours, so text without a colour of its own is readable on the
    // dark backdrop.
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::ButtonText, Qt::white);
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 22, 0, 0);
    column->setSpacing(0);
    m_progress = new OnboardingProgress(this);
    column->addWidget(m_progress);

    m_contentArea = new QWidget(this);
    auto* area = new QVBoxLayout(m_contentArea);
    area->setContentsMargins(30, 6, 30, 0);
    column->addWidget(m_contentArea, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(28, 0, 28, 24);
    footer->setSpacing(12);
    m_back = new QPushButton(QStringLiteral("Back"), this);
    m_back->setObjectName(QStringLiteral("onboardingBack"));
    m_back->setFlat(true);
    m_back->setCursor(Qt::PointingHandCursor);
    m_back->setFont(OnboardingStyle::font(14, QFont::Medium));
    m_back->setStyleSheet(QStringLiteral("QPushButton { color: rgba(255,255,255,140); border: none; padding: 4px; }"
                                         "QPushButton:focus { color: white; }"));
    connect(m_back, &QPushButton::clicked, this, &OnboardingView::back);
    footer->addWidget(m_back);
    footer->addStretch(1);
    m_primary = new OnboardingPrimaryButton(QString(), false, this);
    m_primary->setObjectName(QStringLiteral("onboardingPrimary"));
    m_primary->setDefault(true);
    connect(m_primary, &QPushButton::clicked, this, &OnboardingView::advance);
    footer->addWidget(m_primary);
    auto* footerBox = new QWidget(this);
    // Room for the row plus its bottom margin of 24. The fixed height keeps the content area from
    // moving when the Back button hides or the label changes.
    footerBox->setFixedHeight(44 + 24);
    // Installing the layout also makes footerBox the parent of both buttons.
    footerBox->setLayout(footer);
    column->addWidget(footerBox);

    m_drift->setDuration(900);
    m_drift->setEasingCurve(QEasingCurve::InOutQuad);
    connect(m_drift, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_side = value.toDouble();
        update();
    });

    m_slide->setDuration(350);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        const int offset = value.toInt();
        // What one side gains the other loses: offset 26 gives margins 56 and 4, offset 0 gives 30
        // and 30. The sum stays 60, so the content keeps its width and wrapped text does not
        // reflow during the slide.
        m_contentArea->layout()->setContentsMargins(30 + offset, 6, 30 - offset, 0);
    });

    connect(&m_services.permissions, &PermissionsManager::accessibilityGrantedChanged, this,
        &OnboardingView::refreshPermissions);
    connect(&m_services.permissions, &PermissionsManager::locationGrantedChanged, this,
        &OnboardingView::refreshPermissions);
    // A permission granted in the settings shows within about a second.
    m_services.permissions.refresh();
    // The poll only asks for a refresh; the screen itself changes through the two signals
    // connected above.
    m_poll = m_services.scheduler.repeating(1s, [this] { m_services.permissions.refresh(); });
    showScreen();
}

OnboardingView::~OnboardingView() = default;

QColor OnboardingView::accent() const
{
    return OnboardingTexts::accent(m_navigator.persona());
}

// The navigator moves first and reports what the move calls for. A persona is applied before
// showScreen, so the next screen is built from the new preferences. Finishing returns without
// building another screen.
void OnboardingView::advance()
{
    switch (m_navigator.advance()) {
    case OnboardingNavigator::Effect::applyPersona:
        // The dereference relies on the navigator having an applied persona whenever it reports
        // this effect.
        Personas::apply(*m_navigator.appliedPersona(), m_services.prefs, m_services.defaults, m_services.analytics);
        break;
    case OnboardingNavigator::Effect::finish:
        // The tour skips both steps and goes straight to m_onDone. In the wizard the background is
        // stored first, then beforeFinish runs, then the completion.
        if (!m_navigator.tourOnly()) {
            keepShownBackground();
            if (m_services.beforeFinish)
                m_services.beforeFinish();
        }
        if (m_onDone)
            m_onDone();
        return;
    case OnboardingNavigator::Effect::none:
        break;
    }
    showScreen();
}

// Writing back the value just read looks idle, but it turns a default into a stored choice. A
// choice that is already stored is left alone.
void OnboardingView::keepShownBackground()
{
    // Someone who passed the wallpapers page without a tap has been looking
    // at the live background all along; without a stored choice, the next
    // start would give an onboarded user the plain colour instead.
    if (!m_services.prefs.hasStoredBackgroundMode())
        m_services.prefs.setBackgroundMode(m_services.prefs.backgroundMode());
}

void OnboardingView::back()
{
    goTo(m_navigator.step() - 1);
}

// Unlike advance, this handles no effect: a jump applies no persona here and does not finish the
// wizard.
void OnboardingView::goTo(int target)
{
    m_navigator.goTo(target);
    showScreen();
}

// Replaces the current screen and starts its entrance. The order matters: the navigator must have
// moved already, and m_content must be the new screen before refreshPermissions looks at it.
void OnboardingView::showScreen()
{
    auto* area = static_cast<QVBoxLayout*>(m_contentArea->layout());
    if (m_content) {
        // Later, not now: the move may come from a key pressed inside it.
        area->removeWidget(m_content);
        // Hidden and detached at once, so the old screen is not seen beside the new one while its
        // deletion waits for the event loop.
        m_content->hide();
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = buildScreen();
    area->addWidget(m_content);
    m_content->show();
    // Starting a running animation does nothing in Qt, so it is stopped first; otherwise a quick
    // second move would not slide in afresh.
    m_slide->stop();
    // Going forward, the new screen comes in from the right; going back, from the left.
    m_slide->setStartValue(m_navigator.forward() ? 26 : -26);
    m_slide->setEndValue(0);
    m_slide->start();
    // Even steps rest at side 0 and odd ones at 1, so the backdrop swings across with each move to
    // a neighbouring step. It starts from the current m_side, so an interrupted swing does not
    // jump.
    const double side = m_navigator.step() % 2 == 0 ? 0.0 : 1.0;
    m_drift->stop();
    m_drift->setStartValue(m_side);
    m_drift->setEndValue(side);
    m_drift->start();
    refreshFooter();
    refreshPermissions();
    // The primary button keeps the focus, so Return always moves on.
    m_primary->setFocus(Qt::OtherFocusReason);
    Q_EMIT screenChanged();
}

// Creates the widget for the navigator's current screen and hands it to m_contentArea, which owns
// it. Each case has to set built, as it is used without a check at the end; a new screen kind or
// tour page needs its own case here.
QWidget* OnboardingView::buildScreen()
{
    using Kind = OnboardingNavigator::ScreenKind;
    const OnboardingNavigator::Screen screen = m_navigator.current();
    const std::optional<Persona> persona = m_navigator.persona();
    const QColor tint = accent();
    // The callbacks below capture this reference, which stands for the manager itself and not for
    // a local, so they still work after this method has returned.
    PermissionsManager& permissions = m_services.permissions;
    QWidget* built = nullptr;
    switch (screen.kind) {
    case Kind::welcome:
        built = new WelcomeStep(m_navigator.tourOnly(), tint);
        break;
    case Kind::persona: {
        auto* step = new PersonaStep(persona);
        connect(step, &PersonaStep::chosen, this, &OnboardingView::personaChosen);
        built = step;
        break;
    }
    case Kind::typing:
        built = new PermissionStep(
            {QStringLiteral("keyboard"), QStringLiteral("Typing & mouse rhythm"),
                QStringLiteral("Kivo uses this to measure your typing rhythm and mouse "
                               "activity. It never sees what you type, only timing.")},
            tint,
            [&permissions] {
                permissions.requestAccessibility();
                // Nothing on this desktop can be asked for: where input
                // counting is unavailable, the settings page explains why.
                if (!permissions.accessibilityGranted())
                    permissions.open(SystemSettingsLinks::accessibility);
            },
            [&permissions] { permissions.open(SystemSettingsLinks::accessibility); });
        break;
    case Kind::location:
        // Location passes an empty second callback, where the typing screen passes one that opens
        // the settings.
        built = new PermissionStep({QStringLiteral("location"), QStringLiteral("Weather & sunrise"),
                                       QStringLiteral("Kivo uses this for your local weather and accurate sunrise "
                                                      "and sunset.")},
            tint, [&permissions] { permissions.requestLocation(); }, {});
        break;
    case Kind::tour:
        switch (screen.page) {
        case OnboardingTourPage::wallpapers:
            built = new OnboardingWallpapersPage(tint, m_services.prefs, m_services.makeScene);
            break;
        case OnboardingTourPage::notch:
            built = new SurfacesStep(persona);
            break;
        case OnboardingTourPage::wellbeing:
            // An empty function and one that returns null both end in a blank page, so the screen
            // count stays as it is and built is still set.
            if (ReminderSwitches* switches = m_services.reminders ? m_services.reminders() : nullptr)
                built = new OnboardingWellbeingPage(tint, *switches);
            else
                built = new QWidget;
            break;
        case OnboardingTourPage::everyday:
            built = new OnboardingEverydayPage(tint,
                EverydayPreview::Services {m_services.state, m_services.prefs, m_services.views, m_services.palette});
            break;
        case OnboardingTourPage::pet:
            built = new OnboardingPetPage(tint, m_services.prefs, m_services.makePetPortrait);
            break;
        case OnboardingTourPage::numbers:
            built = new IntegrationsStep(tint);
            break;
        }
        break;
    case Kind::finish:
        built = new FinishStep(persona);
        break;
    }
    built->setParent(m_contentArea);
    return built;
}

// Only records the choice; the preferences are written when advance reports applyPersona. The
// screen is not rebuilt, so the step that sent the signal stays in place.
void OnboardingView::personaChosen(Persona persona)
{
    m_navigator.choosePersona(persona);
    // The accent follows at once: capsules, backdrop and the footer's label.
    refreshFooter();
    update();
}

void OnboardingView::refreshFooter()
{
    m_back->setVisible(m_navigator.showsBack());
    m_primary->setText(m_navigator.primaryLabel());
    // The label differs between screens, so the layout has to ask for the button's size again.
    m_primary->updateGeometry();
    m_progress->setState(m_navigator.screenCount(), m_navigator.step(), accent());
}

void OnboardingView::refreshPermissions()
{
    // Null and every other kind of screen fail this cast, so the permission signals may arrive at
    // any time, even before the first screen exists.
    auto* step = qobject_cast<PermissionStep*>(m_content);
    if (!step)
        return;
    const auto kind = m_navigator.current().kind;
    // Any permission screen other than typing counts as location; a third kind would need its own
    // branch.
    step->setGranted(kind == OnboardingNavigator::ScreenKind::typing ? m_services.permissions.accessibilityGranted()
                                                                     : m_services.permissions.locationGranted());
}

void OnboardingView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Accent and side are read afresh on each paint, so a caller that changes either only has to
    // call update.
    OnboardingBackdrop::paint(painter, rect(), accent(), m_side);
}

void OnboardingView::keyPressEvent(QKeyEvent* event)
{
    // Qt passes on a key that the focused child leaves unhandled, so Return moves on even when the
    // focus has left the primary button. A press that button handles itself does not arrive here,
    // so it does not advance twice.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        advance();
        return;
    }
    QWidget::keyPressEvent(event);
}
