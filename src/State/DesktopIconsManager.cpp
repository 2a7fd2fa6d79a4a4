/*
 * Passes the icon wish to DesktopIcons and follows its callbacks. applyHidden() starts a write and
 * read-back through attempt(), while applyStoredWish() first compares the states and calls
 * applyHidden() only if they differ. Both use m_generation to notice a newer wish, and a QPointer
 * to notice that the manager is gone.
 */
#include "State/DesktopIconsManager.h"

#include "Platform/Defaults.h"
#include "Platform/DesktopIcons.h"

#include <QPointer>

DesktopIconsManager::DesktopIconsManager(DesktopIcons& icons, QObject* parent)
    : QObject(parent)
    , m_icons(icons)
{
}

bool DesktopIconsManager::isSupported() const
{
    return m_icons.isSupported();
}

void DesktopIconsManager::followDesktopProgram(const QString& iconProgram)
{
    m_icons.followProgram(iconProgram);
}

void DesktopIconsManager::systemIconsVisible(std::function<void(bool visible)> done)
{
    m_icons.queryVisible(std::move(done));
}

void DesktopIconsManager::applyHidden(bool hide, std::function<void()> done)
{
    if (!m_icons.isSupported()) {
        if (done)
            done();
        return;
    }
    // Two attempts at most, and the second write is not read back. Raising the generation makes a
    // call still under way stop at its next callback.
    attempt(hide, 2, ++m_generation, std::move(done));
}

void DesktopIconsManager::attempt(bool hide, int attemptsLeft, quint64 generation, std::function<void()> done)
{
    QPointer<DesktopIconsManager> self(this);
    // done is held by copy and runs even if the manager has been destroyed; self is tested after
    // it because done may delete the manager.
    auto finish = [self, done] {
        if (done)
            done();
        if (self)
            emit self->applied();
    };
    m_icons.setVisible(!hide, [self, hide, attemptsLeft, generation, done, finish](bool) {
        if (!self || self->m_generation != generation || attemptsLeft <= 1) {
            finish();
            return;
        }
        self->m_icons.queryVisible([self, hide, attemptsLeft, generation, done, finish](bool visible) {
            // Still showing icons that should be hidden, or the reverse.
            if (self && self->m_generation == generation && visible == hide) {
                // Hands on done, not finish: the new attempt builds its own finish, so applied()
                // is emitted once.
                self->attempt(hide, attemptsLeft - 1, generation, done);
                return;
            }
            finish();
        });
    });
}

void DesktopIconsManager::applyStoredWish(const Defaults& defaults, std::function<void()> done)
{
    if (!m_icons.isSupported()) {
        if (done)
            done();
        return;
    }
    const bool hide = hideIcons.read(defaults);
    // Read but not raised, so the start-up wish gives way to an applyHidden() made during the
    // query.
    const quint64 generation = m_generation;
    QPointer<DesktopIconsManager> self(this);
    m_icons.queryVisible([self, hide, generation, done](bool visible) {
        // The user flipped the switch meanwhile: that wish stands.
        if (self && self->m_generation == generation && visible == hide) {
            self->applyHidden(hide, done);
            return;
        }
        if (done)
            done();
    });
}
