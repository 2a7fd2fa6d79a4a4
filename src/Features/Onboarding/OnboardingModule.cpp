/*
 * Connects the onboarding screens to the rest of the program. registerWith() must come first: it
 * keeps the context and registers the persona card, and makeWindow() later draws on that context
 * and the module's own services to assemble a window with its view. The callbacks handed out hold
 * references to both, so the context and this module must outlive the card and the windows made
 * here.
 */
#include "Features/Onboarding/OnboardingModule.h"

#include "Features/Onboarding/OnboardingView.h"
#include "Features/Onboarding/OnboardingWindow.h"
#include "Features/Onboarding/PersonaPresetsCard.h"
#include "Platform/WindowActivation.h"
#include "State/Persona.h"
#include "State/PreferencesStore.h"
#include "Surface/FeatureContext.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Ui/BackgroundProviders.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"

#include <QMessageBox>
#include <QPushButton>

OnboardingModule::OnboardingModule(Services services)
    : m_services(std::move(services))
{
}

void OnboardingModule::registerWith(FeatureContext& context)
{
    m_context = &context;
    m_registrations += context.panes.registerCard(
        SettingsAnchors::widgetsPersona, [&context](const SettingsPaneContext&) -> QWidget* {
            // The stored persona is read when the card is built, not at registration, so a later
            // card starts from the latest choice.
            return new PersonaPresetsCard(
                Personas::stored(context.defaults),
                [&context](
                    Persona persona) { Personas::apply(persona, context.prefs, context.defaults, context.analytics); },
                [](QWidget* parent, const QString& title, const QString& message) {
                    QMessageBox box(QMessageBox::NoIcon, title, message, QMessageBox::Cancel, parent);
                    QPushButton* apply = box.addButton(QStringLiteral("Apply"), QMessageBox::AcceptRole);
                    box.setDefaultButton(apply);
                    box.exec();
                    // exec() blocks until the box closes. Only a click on Apply, or Enter on it as
                    // the default, gives true; Cancel and Escape give false.
                    return box.clickedButton() == static_cast<QAbstractButton*>(apply);
                });
        });
}

QWidget* OnboardingModule::makeWindow(
    bool tourOnly, std::function<void()> onDone, std::function<void(QWidget*)> onClosed)
{
    if (!m_context)
        return nullptr;
    FeatureContext& context = *m_context;
    // A reference to the member, not a copy: the palette callback below captures it and runs after
    // this method has returned.
    Services& services = m_services;
    // The preview plays on the processor, whatever draws the desktop: it
    // is small, and the window is an ordinary one.
    const LiveWallpaperView::Environment environment {
        &services.coverage, &services.activity, &context.reduceMotion, &context.clock, &context.scheduler, {}, {}, {}};
    OnboardingServices viewServices {
        context.state,
        context.prefs,
        context.defaults,
        context.analytics,
        context.permissions,
        context.scheduler,
        context.views,
        services.reminders,
        [&context, &services] { return Palette::resolve(context.prefs, context.state, services.backgrounds); },
        [environment, &context](LiveWallpaperID scene, QWidget* parent) -> QWidget* {
            return new LiveWallpaperView(scene, context.prefs.liveWallpaperMotion(), environment, parent);
        },
        services.makePetPortrait,
        services.beforeFinish,
    };
    auto* window = new OnboardingWindow(tourOnly, std::move(onClosed));
    window->setContent(new OnboardingView(tourOnly, std::move(viewServices), std::move(onDone)));
    return window;
}

void OnboardingModule::bringForward(QWidget* window)
{
    // Accepts the null that makeWindow() returns before registration.
    if (window)
        m_services.activation.bringForward(window);
}
