/*
 * Turns each jump into a short sequence: store the anchor, advance the token, tell the listeners,
 * then let two timers light and clear the ring. The token identifies the current jump for the
 * timers and for consume().
 */
#include "Surface/Settings/SettingsNavigator.h"

#include "Platform/Scheduler.h"

SettingsNavigator::SettingsNavigator(Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
}

SettingsNavigator::~SettingsNavigator() = default;

void SettingsNavigator::setHighlight(const std::optional<QString>& highlight)
{
    if (highlight == m_highlight)
        return;
    m_highlight = highlight;
    Q_EMIT highlightChanged();
}

void SettingsNavigator::jump(const std::optional<QString>& anchor)
{
    m_pendingAnchor = anchor;
    ++m_token;
    // Steps of older jumps would only find the token moved on; drop them.
    m_steps.clear();
    // With an anchor, an earlier ring stays lit until the highlight step replaces it, since its
    // own clearing step was just dropped.
    if (!anchor)
        setHighlight(std::nullopt);
    Q_EMIT tokenChanged();
    if (!anchor)
        return;
    const int token = m_token;
    const QString id = *anchor;
    // The handles are members, so a navigator that is gone cancels them.
    m_steps.push_back(m_scheduler.singleShot(highlightDelay, [this, token, id] {
        if (m_token == token)
            setHighlight(id);
    }));
    m_steps.push_back(m_scheduler.singleShot(clearDelay, [this, token] {
        if (m_token == token)
            setHighlight(std::nullopt);
    }));
}

bool SettingsNavigator::consume(const QString& anchor)
{
    // At token 3 with 2 consumed last, the first matching call stores 3 and returns true; a second
    // finds 3 equal to 3 and returns false.
    if (!m_pendingAnchor || *m_pendingAnchor != anchor || m_consumedToken == m_token)
        return false;
    m_consumedToken = m_token;
    return true;
}
