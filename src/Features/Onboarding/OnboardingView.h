#pragma once

#include "Features/Onboarding/OnboardingNavigator.h"
#include "Features/Onboarding/OnboardingServices.h"

#include <QWidget>
#include <functional>
#include <memory>

class OnboardingPrimaryButton;
class OnboardingProgress;
class QPushButton;
class QVariantAnimation;
class TimerHandle;

// The first-run wizard or, with tourOnly, the what's-new tour: progress
// capsules, the current screen, and "Back" and the primary button below, over
// the dark backdrop. It re-reads the permissions once a second while open,
// applies the chosen persona when the user leaves the persona screen, and
// calls onDone from the last screen; closing the window is its owner's.
class OnboardingView : public QWidget
{
    Q_OBJECT
public:
    OnboardingView(bool tourOnly, OnboardingServices services, std::function<void()> onDone, QWidget* parent = nullptr);
    ~OnboardingView() override;

    const OnboardingNavigator& navigator() const { return m_navigator; }
    bool isTourOnly() const { return m_navigator.tourOnly(); }
    QWidget* content() const { return m_content; }
    OnboardingPrimaryButton* primaryButton() const { return m_primary; }
    QPushButton* backButton() const { return m_back; }
    OnboardingProgress* progress() const { return m_progress; }
    QColor accent() const;

    // The footer's buttons.
    void advance();
    void back();
    void goTo(int target);

Q_SIGNALS:
    // A new screen is in place (after every move).
    void screenChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showScreen();
    QWidget* buildScreen();
    void refreshPermissions();
    void refreshFooter();
    void personaChosen(Persona persona);
    void keepShownBackground();

    OnboardingServices m_services;
    std::function<void()> m_onDone;
    OnboardingNavigator m_navigator;
    OnboardingProgress* m_progress;
    QWidget* m_contentArea;
    QWidget* m_content = nullptr;
    QPushButton* m_back;
    OnboardingPrimaryButton* m_primary;
    std::unique_ptr<TimerHandle> m_poll;
    // The backdrop's glows drift between sides as steps change.
    double m_side = 0;
    QVariantAnimation* m_drift;
    // The arriving screen slides in from the side it comes from.
    QVariantAnimation* m_slide;
};
