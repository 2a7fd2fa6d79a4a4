#pragma once

#include "Platform/DesktopHostFacts.h"
#include "Shell/WallpaperFeedRecord.h"
#include "State/DesktopHostPolicy.h"

#include <QObject>
#include <functional>
#include <memory>

class Defaults;
class DesktopHostProbe;
class DesktopIconsManager;
class DesktopNotifier;
class DesktopWallpaperSetting;
class Scheduler;
class TimerHandle;
class WallpaperFeed;

// Decides where the wallpaper goes on this desktop (DesktopHostPolicy) at
// start and again whenever the desktop's programs come or go or the user
// hides or shows the desktop's icons; runs the still-picture feed while the
// desktop's own program draws the icons, and puts the user's own wallpaper
// back when the feed ends, at quit, and after a crash at the next start.
// Every decision is logged with its reason.
class DesktopHostController : public QObject
{
    Q_OBJECT
public:
    struct Services {
        DesktopHostProbe& probe;
        Defaults& defaults;
        DesktopIconsManager& icons;
        DesktopNotifier& notifier;
        Scheduler& scheduler;
        // The feed for a setting of that name; null when none can be made.
        std::function<std::unique_ptr<WallpaperFeed>(const QString& setting)> makeFeed;
        // A setting of that name, to put a leftover record back.
        std::function<std::unique_ptr<DesktopWallpaperSetting>(const QString& setting)> makeSetting;
        WallpaperFeedRecord record;
    };

    // How long a desktop program the session starts is waited for.
    static constexpr std::chrono::seconds kProgramWait {15};

    explicit DesktopHostController(Services services, QObject* parent = nullptr);
    ~DesktopHostController() override;

    // Decides for the first time and acts on it.
    void start();
    // Ends the feed, putting the user's wallpaper back; done runs when that
    // is over (at once when there is no feed).
    void stop(std::function<void()> done);

    const DesktopHostPolicy::Choice& choice() const { return m_choice; }
    const DesktopHostFacts& facts() const { return m_facts; }
    WallpaperFeed* feed() const { return m_feed.get(); }
    // Whether Kivo's own wallpaper windows show, and at which level.
    bool showsWindows() const { return m_choice.way == DesktopHostPolicy::Way::live; }

signals:
    // The way changed (windows come or go, the feed starts or stops).
    void choiceChanged();

private:
    void decide();
    void apply(const DesktopHostPolicy::Choice& choice);
    void queryIcons();
    void startFeed();
    // Ends a running feed; false when there is none.
    bool endFeed();
    // Ends the feed, or puts back what an earlier run left in the record.
    void stopFeed();

    Services m_services;
    DesktopHostFacts m_facts;
    DesktopHostPolicy::Choice m_choice;
    bool m_decided = false;
    bool m_applied = false;
    bool m_waited = false;
    // The user wants the icons hidden and the desktop hides them now.
    bool m_iconsHidden = false;
    std::unique_ptr<TimerHandle> m_wait;
    std::unique_ptr<WallpaperFeed> m_feed;
    QString m_feedSetting;
    QString m_lastRefusal;
};
