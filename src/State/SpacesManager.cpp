#include "State/SpacesManager.h"

#include "Platform/SpacesBackend.h"

#include <QCoreApplication>
#include <tuple>

namespace {

// What to ask of the window manager for a set of targets: the one desktop,
// or every desktop when several are chosen (the rest is done by hiding).
quint32 desktopFor(const QSet<quint64>& targets)
{
    return targets.size() == 1 ? quint32(*targets.begin()) : SpacesBackend::AllDesktops;
}

} // namespace

SpacesManager::SpacesManager(SpacesBackend& backend, Scheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_backend(backend)
    , m_scheduler(scheduler)
{
    connect(&m_backend, &SpacesBackend::currentDesktopChanged, this, &SpacesManager::onCurrentDesktopChanged);
    connect(&m_backend, &SpacesBackend::desktopsChanged, this, &SpacesManager::onDesktopsChanged);
}

SpacesManager::~SpacesManager() = default;

SpacesManager::Snapshot SpacesManager::snapshot() const
{
    Snapshot snapshot;
    if (!m_backend.isAvailable())
        return snapshot;
    const int count = m_backend.desktopCount();
    const std::optional<int> current = m_backend.currentDesktop();
    const QStringList names = m_backend.desktopNames();
    // X11 desktops span every display: one list, under the empty display
    // identifier.
    const QString display;
    if (current && *current >= 0 && *current < count)
        snapshot.activeByDisplay.insert(display, quint64(*current));
    for (int i = 0; i < count; ++i) {
        const quint64 id = quint64(i);
        snapshot.everySpaceID.append(id);
        snapshot.desktops.append(DesktopSpace {id, i + 1, display, current == i});
        if (i < names.size() && !names[i].isEmpty())
            snapshot.names.insert(id, names[i]);
    }
    return snapshot;
}

void SpacesManager::pin(
    QWindow* window, const std::optional<QSet<int>>& desktops, const std::optional<QString>& display)
{
    if (!window)
        return;

    // Forget windows that are gone; their pending attempts go with them.
    for (auto it = m_intent.begin(); it != m_intent.end();) {
        if (it->second.window.isNull())
            it = m_intent.erase(it);
        else
            ++it;
    }

    const Snapshot spaces = snapshot();
    QList<DesktopSpace> candidates;
    if (display) {
        for (const DesktopSpace& space : spaces.desktops) {
            if (space.displayID == *display)
                candidates.append(space);
        }
    }
    if (candidates.isEmpty())
        candidates = spaces.desktops;

    QSet<quint64> targets;
    if (desktops) {
        for (const DesktopSpace& space : std::as_const(candidates)) {
            if (desktops->contains(space.index))
                targets.insert(space.id);
        }
    }

    Entry& entry = m_intent[window];
    entry.window = window;
    entry.desktops = desktops;
    entry.display = display;
    entry.retry.reset(); // a newer pin ends the attempts of an older one
    if (m_backend.isAvailable() && !targets.isEmpty()) {
        entry.targets = targets;
        settle(window, targets, 0);
        return;
    }
    entry.targets.clear();
    if (window->isVisible())
        m_backend.requestWindowDesktop(window, SpacesBackend::AllDesktops);
    else
        orderFront(window, SpacesBackend::AllDesktops);
}

void SpacesManager::settle(QWindow* window, const QSet<quint64>& targets, int attempt)
{
    auto it = m_intent.find(window);
    if (it == m_intent.end() || it->second.window.isNull() || it->second.targets != targets)
        return;
    if (!m_backend.isAvailable())
        return;

    const quint32 wanted = desktopFor(targets);
    m_backend.requestWindowDesktop(window, wanted);

    // The request is only a wish; what the window manager did shows in the
    // window's desktop, read back. Settled once it is what was asked.
    const std::optional<quint32> desktop = m_backend.windowDesktop(window);
    if (desktop != wanted && attempt < LastAttempt) {
        // Assigned last: this may replace the handle of the timer running now.
        it->second.retry = m_scheduler.singleShot(
            RetryDelay, [this, window, targets, attempt] { settle(window, targets, attempt + 1); });
        return;
    }
    // Window managers move windows in their own time: a read taken before
    // the move still shows the window where it was (on every desktop, say),
    // and hiding it for that would be wrong. So windows are shown or hidden
    // only once the move settled or the window manager had all its chances.
    applyActiveSpace(window, targets, spaceIDs(desktop));
}

QSet<quint64> SpacesManager::spaceIDs(const std::optional<quint32>& desktop) const
{
    if (!desktop)
        return {};
    if (*desktop != SpacesBackend::AllDesktops)
        return {quint64(*desktop)};
    QSet<quint64> all;
    for (int i = 0; i < m_backend.desktopCount(); ++i)
        all.insert(quint64(i));
    return all;
}

void SpacesManager::applyActiveSpace(QWindow* window, const QSet<quint64>& targets, const QSet<quint64>& spaces)
{
    // Read now rather than at pin time: a desktop switch during the attempts
    // must not be undone by a later attempt.
    const std::optional<int> current = m_backend.currentDesktop();
    if (!current)
        return;
    const quint64 active = quint64(*current);
    if (spaces.contains(active) && !targets.contains(active))
        window->setVisible(false);
    else if (targets.contains(active) && !window->isVisible())
        orderFront(window, desktopFor(targets));
}

void SpacesManager::orderFront(QWindow* window, quint32 desktop)
{
    // Written while the window is still withdrawn, so the window manager
    // maps it straight onto the right desktops. No raise: at the desktop
    // level that would cover the file manager's desktop icons.
    m_backend.requestWindowDesktop(window, desktop);
    window->setVisible(true);
}

void SpacesManager::onCurrentDesktopChanged()
{
    // Showing or hiding a window runs its show and hide handlers, which may
    // pin again: collect first so nothing changes the map under the loop.
    QList<std::pair<QPointer<QWindow>, QSet<quint64>>> pinned;
    for (const auto& [key, entry] : m_intent) {
        if (!entry.window.isNull() && !entry.targets.isEmpty())
            pinned.append({entry.window, entry.targets});
    }
    for (const auto& [window, targets] : pinned) {
        if (window)
            applyActiveSpace(window, targets, spaceIDs(m_backend.windowDesktop(window)));
    }
    emit activeSpaceChanged();
}

void SpacesManager::onDesktopsChanged()
{
    // The numbers a window was pinned to may now name other desktops, or
    // none: a window kept for a removed desktop would stay hidden for good,
    // and one that fell back to every desktop would never reach a desktop
    // added later. Pinning anew resolves the numbers against the new list.
    // Collected first: pin() rewrites the map.
    QList<std::tuple<QPointer<QWindow>, std::optional<QSet<int>>, std::optional<QString>>> pinned;
    for (const auto& [key, entry] : m_intent) {
        if (!entry.window.isNull())
            pinned.append({entry.window, entry.desktops, entry.display});
    }
    for (const auto& [window, desktops, display] : pinned) {
        if (window)
            pin(window, desktops, display);
    }
    emit spacesChanged();
}

bool SpacesManager::showsOnCurrentDesktop(const std::optional<QSet<int>>& desktops) const
{
    if (!desktops)
        return true;
    bool anyNamed = false;
    for (const DesktopSpace& space : snapshot().desktops) {
        if (!desktops->contains(space.index))
            continue;
        if (space.isCurrent)
            return true;
        anyNamed = true;
    }
    return !anyNamed;
}

std::optional<QSet<quint64>> SpacesManager::intent(const QWindow* window) const
{
    const auto it = m_intent.find(window);
    if (it == m_intent.end() || it->second.window.isNull())
        return std::nullopt;
    return it->second.targets;
}
