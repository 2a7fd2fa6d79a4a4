#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>

// Whether the application presents itself as a regular application (its
// windows listed in the task bar) or as an accessory living in the tray
// (its occasional windows kept out of the task bar). The wizard and the tour
// run regular; once onboarded the app is an accessory.
class ActivationPolicy : public QObject
{
    Q_OBJECT
public:
    enum class Policy { Regular, Accessory };
    Q_ENUM(Policy)

    explicit ActivationPolicy(QObject* parent = nullptr);

    Policy policy() const { return m_policy; }
    void setPolicy(Policy policy);

    // Keeps a top-level window's task-bar entry in line with the policy
    // for as long as the window lives.
    void manage(QWidget* window);

    // Brings a window forward and asks for the input focus.
    static void activate(QWidget* window);

Q_SIGNALS:
    void policyChanged(ActivationPolicy::Policy policy);

private:
    void apply(QWidget* window) const;

    Policy m_policy = Policy::Regular;
    QList<QPointer<QWidget>> m_windows;
};
