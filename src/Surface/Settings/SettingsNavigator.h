#pragma once

#include <QObject>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>
#include <vector>

class Scheduler;
class TimerHandle;

// Carries one jump at a time from the settings search (or another part of
// the app) to the detail area and the panes: the anchor to scroll to, a
// counter of jumps, and the anchor whose ring shows now.
//
// A jump with an anchor lights its ring 0.35 s later and puts it out 2.2 s
// after the jump; both steps belong to that jump only and do nothing once a
// newer jump has started (the token moved on) or the navigator is gone (its
// timers die with it). A jump without an anchor puts out a ring that is
// still on, since nothing will be scrolled to or flashed for it.
//
// Main thread only.
class SettingsNavigator : public QObject
{
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds highlightDelay {350};
    static constexpr std::chrono::milliseconds clearDelay {2200};
    // How long the detail area waits after a jump before it scrolls, so a
    // pane that changes its own content for the jump has done so.
    static constexpr std::chrono::milliseconds scrollDelay {180};
    static constexpr std::chrono::milliseconds scrollDuration {400};

    explicit SettingsNavigator(Scheduler& scheduler, QObject* parent = nullptr);
    ~SettingsNavigator() override;

    // The anchor whose ring shows now.
    std::optional<QString> highlight() const { return m_highlight; }
    // The number of jumps so far.
    int token() const { return m_token; }
    // The latest jump's anchor; kept until the next jump.
    std::optional<QString> pendingAnchor() const { return m_pendingAnchor; }

    void jump(const std::optional<QString>& anchor);
    // True exactly once per jump, for the first caller naming the jump's
    // anchor; it changes neither the pending anchor nor the ring.
    bool consume(const QString& anchor);

Q_SIGNALS:
    void highlightChanged();
    // After every jump, with the pending anchor already set.
    void tokenChanged();

private:
    void setHighlight(const std::optional<QString>& highlight);

    Scheduler& m_scheduler;
    std::optional<QString> m_highlight;
    int m_token = 0;
    std::optional<QString> m_pendingAnchor;
    int m_consumedToken = 0;
    std::vector<std::unique_ptr<TimerHandle>> m_steps;
};
