#pragma once

#include <QWidget>
#include <functional>

// The window of the wizard or the tour: 520 by 640, titled, closable and
// nothing else, centred on the primary screen. It tells its owner when it
// closes (by its close button, Escape or its owner).
class OnboardingWindow : public QWidget
{
    Q_OBJECT
public:
    OnboardingWindow(bool tourOnly, std::function<void(QWidget*)> onClosed);

    // Takes ownership of the content.
    void setContent(QWidget* content);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    std::function<void(QWidget*)> m_onClosed;
};
