#pragma once

#include <QObject>
#include <functional>

// Runs an action at most once per event-loop turn, however often trigger() is
// called before the loop gets back to it. Receivers of bursty notifications
// (several settings written in one go) use it so they relayout once.
class Coalescer : public QObject
{
    Q_OBJECT
public:
    Coalescer(std::function<void()> action, QObject* parent = nullptr);

    void trigger();
    bool isPending() const { return m_pending; }

private:
    void run();

    std::function<void()> m_action;
    bool m_pending = false;
};
