#pragma once

#include <QWidget>
#include <functional>

// The first-run wizard or, with tourOnly, the what's-new tour. It calls
// onDone when the user finishes its last page; closing the window is left to
// its owner.
class OnboardingView : public QWidget
{
    Q_OBJECT
public:
    OnboardingView(bool tourOnly, std::function<void()> onDone, QWidget* parent = nullptr);

    bool isTourOnly() const { return m_tourOnly; }

private:
    bool m_tourOnly;
    std::function<void()> m_onDone;
};
