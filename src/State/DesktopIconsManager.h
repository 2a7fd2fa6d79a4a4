#pragma once

#include "State/Setting.h"

#include <QObject>
#include <QString>
#include <functional>

class Defaults;
class DesktopIcons;

// Hides or shows the desktop's icons for the user's "hide desktop icons"
// wish, through the desktop's own setting. All answers are asynchronous; the
// settings window and start-up never wait for a settings tool.
class DesktopIconsManager : public QObject
{
    Q_OBJECT
public:
    static inline const QString hideIconsKey = QStringLiteral("zelt.desktop.hideIcons");
    // The user's wish to hide the desktop's icons (absent: shown).
    static inline const Setting<bool> hideIcons {hideIconsKey, false};

    explicit DesktopIconsManager(DesktopIcons& icons, QObject* parent = nullptr);

    // False where the desktop has no such setting: the switch is then hidden.
    bool isSupported() const;
    // The program found drawing the icons; its setting is used from now on.
    void followDesktopProgram(const QString& iconProgram);
    // Whether the desktop's program draws the icons over a still picture of
    // Kivo's wallpaper (hiding them makes the wallpaper live): the trade
    // the switch offers.
    bool hidingMakesWallpaperLive() const { return m_hidingMakesLive; }
    void setHidingMakesWallpaperLive(bool live) { m_hidingMakesLive = live; }

    // Whether the desktop shows its icons now (unreadable counts as shown).
    void systemIconsVisible(std::function<void(bool visible)> done);
    // Writes the setting, reads it back and, when the desktop still reports
    // the old state, writes it once more; no further tries, no report. A
    // newer call supersedes one still running, so quick flips of the switch
    // end in the last wish. done runs when this call has finished or was
    // superseded.
    void applyHidden(bool hide, std::function<void()> done = {});
    // Start-up: reads the wish under hideIconsKey (absent = false) and applies
    // it only when the desktop's state differs.
    void applyStoredWish(const Defaults& defaults, std::function<void()> done = {});

signals:
    // A change of the icons (by applyHidden) is over, whatever its outcome.
    void applied();

private:
    void attempt(bool hide, int attemptsLeft, quint64 generation, std::function<void()> done);

    DesktopIcons& m_icons;
    quint64 m_generation = 0;
    bool m_hidingMakesLive = false;
};
