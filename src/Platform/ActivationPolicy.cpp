#include "Platform/ActivationPolicy.h"

ActivationPolicy::ActivationPolicy(QObject* parent)
    : QObject(parent)
{
}

void ActivationPolicy::setPolicy(Policy policy)
{
    if (policy == m_policy)
        return;
    m_policy = policy;
    m_windows.removeAll(nullptr);
    for (const QPointer<QWidget>& window : std::as_const(m_windows))
        apply(window);
    Q_EMIT policyChanged(policy);
}

void ActivationPolicy::manage(QWidget* window)
{
    if (!window || m_windows.contains(window))
        return;
    m_windows << window;
    apply(window);
}

void ActivationPolicy::apply(QWidget* window) const
{
    // Qt::Tool windows carry the skip-task-bar state on X11.
    const bool wantTool = m_policy == Policy::Accessory;
    if (window->windowFlags().testFlag(Qt::Tool) == wantTool)
        return;
    const bool wasVisible = window->isVisible();
    window->setWindowFlag(Qt::Tool, wantTool); // hides a visible window
    if (wasVisible)
        window->show();
}

void ActivationPolicy::activate(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
