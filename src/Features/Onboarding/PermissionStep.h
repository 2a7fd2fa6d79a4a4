#pragma once

#include <QColor>
#include <QWidget>
#include <functional>

class OnboardingStepIcon;
class QLabel;

// A permission screen: what the permission feeds and why, "Allow" (and for
// some an alternative way to the settings) until it is granted, then a
// green "Allowed". It asks nothing by itself; the wizard passes the actions
// and tells it the grant state, which it re-reads every second.
class PermissionStep : public QWidget
{
    Q_OBJECT
public:
    struct Texts {
        QString icon;
        QString title;
        QString reason;
    };

    PermissionStep(const Texts& texts, const QColor& accent, std::function<void()> allow,
        std::function<void()> openSettings, QWidget* parent = nullptr);

    void setGranted(bool granted);
    bool isGranted() const { return m_granted; }

private:
    void refreshIcon();

    Texts m_texts;
    QColor m_accent;
    bool m_granted = false;
    OnboardingStepIcon* m_icon;
    QWidget* m_allowed;
    QWidget* m_buttons;
};
