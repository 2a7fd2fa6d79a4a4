#include "Shell/DesktopHostController.h"

#include "Core/Log.h"
#include "Platform/DesktopHostProbe.h"
#include "Platform/DesktopNotifier.h"
#include "Platform/DesktopWallpaperSetting.h"
#include "Platform/Scheduler.h"
#include "Shell/WallpaperFeed.h"
#include "State/DesktopIconsManager.h"

#include <QPointer>

DesktopHostController::DesktopHostController(Services services, QObject* parent)
    : QObject(parent)
    , m_services(std::move(services))
{
    connect(&m_services.probe, &DesktopHostProbe::changed, this, [this] {
        if (m_decided)
            decide();
    });
    connect(&m_services.icons, &DesktopIconsManager::applied, this, [this] {
        if (m_decided)
            queryIcons();
    });
}

DesktopHostController::~DesktopHostController() = default;

void DesktopHostController::start()
{
    m_decided = true;
    // The stored wish is applied at start-up where the desktop can hide its
    // icons; until the desktop has answered otherwise, it stands for what
    // the desktop shows (deciding on what it shows this very moment would
    // show the still picture for the second the icons take to go).
    m_iconsHidden = DesktopIconsManager::hideIcons.read(m_services.defaults);
    decide();
}

void DesktopHostController::queryIcons()
{
    QPointer<DesktopHostController> self(this);
    m_services.icons.systemIconsVisible([self](bool visible) {
        if (!self)
            return;
        // Hidden as wished; a desktop that refused keeps its icons, and then
        // the still picture is what keeps them usable.
        const bool hidden = !visible && DesktopIconsManager::hideIcons.read(self->m_services.defaults);
        if (hidden != self->m_iconsHidden) {
            self->m_iconsHidden = hidden;
            self->decide();
        }
    });
}

void DesktopHostController::decide()
{
    m_facts = m_services.probe.facts();
    // The icon setting follows the program that really draws the icons.
    m_services.icons.followDesktopProgram(m_facts.iconProgram);
    const bool hideable = m_services.icons.isSupported();
    const DesktopHostPolicy::Choice choice = DesktopHostPolicy::choose(m_facts, m_iconsHidden && hideable, m_waited);
    if (choice.way == DesktopHostPolicy::Way::wait && !m_wait) {
        m_wait = m_services.scheduler.singleShot(kProgramWait, [this] {
            m_waited = true;
            qCInfo(lcApp).noquote() << "desktop: waited" << kProgramWait.count() << "s for"
                                    << m_facts.expectedIconProgram << "- it did not come";
            decide();
        });
    }
    if (choice.way != DesktopHostPolicy::Way::wait)
        m_wait.reset();
    m_services.icons.setHidingMakesWallpaperLive(
        !m_facts.iconProgram.isEmpty() && !m_facts.wallpaperSetting.isEmpty() && !m_facts.wayland && hideable);
    apply(choice);
}

void DesktopHostController::apply(const DesktopHostPolicy::Choice& choice)
{
    const bool same = m_applied && choice == m_choice;
    if (!same) {
        qCInfo(lcApp).noquote() << "desktop:" << DesktopHostPolicy::wayName(choice.way) << "-" << choice.reason
                                << (m_facts.evidence.isEmpty() ? QString()
                                                               : QStringLiteral("(found: %1)").arg(m_facts.evidence));
    }
    m_choice = choice;
    m_applied = true;
    if (choice.way == DesktopHostPolicy::Way::feed)
        startFeed();
    else
        stopFeed();
    if (choice.way == DesktopHostPolicy::Way::refuse && choice.reason != m_lastRefusal) {
        m_lastRefusal = choice.reason;
        qCWarning(lcApp).noquote() << "no wallpaper on this desktop:" << choice.reason;
        if (!m_services.notifier.notify(QStringLiteral("Kivo shows no wallpaper here"), choice.reason))
            qCInfo(lcApp) << "no notification service took the notice";
    }
    if (!same)
        emit choiceChanged();
}

void DesktopHostController::startFeed()
{
    if (m_feed && m_feedSetting == m_facts.wallpaperSetting)
        return;
    endFeed();
    m_feedSetting = m_facts.wallpaperSetting;
    m_feed = m_services.makeFeed ? m_services.makeFeed(m_feedSetting) : nullptr;
    if (!m_feed) {
        qCWarning(lcApp).noquote() << "desktop: Kivo cannot use the" << m_feedSetting << "setting here";
        return;
    }
    connect(m_feed.get(), &WallpaperFeed::unavailable, this,
        [](const QString& problem) { qCWarning(lcApp).noquote() << "desktop:" << problem; });
    connect(m_feed.get(), &WallpaperFeed::shown, this, [this](bool ok, const QString& problem) {
        if (ok) {
            if (m_feed && m_feed->picturesShown() == 1)
                qCInfo(lcApp).noquote() << "desktop: the first picture went to the" << m_feedSetting << "setting";
        } else {
            qCWarning(lcApp).noquote() << "desktop: the" << m_feedSetting << "setting took no picture:" << problem;
        }
    });
    // A record another setting left (the desktop changed since a crash)
    // goes back first; one of this setting is the feed's to keep.
    const auto leftover = m_services.record.load();
    if (leftover && leftover->setting != m_feedSetting) {
        QPointer<DesktopHostController> self(this);
        WallpaperFeed::restoreLeftover(m_services.record, m_services.makeSetting, [self](bool) {
            if (self && self->m_feed)
                self->m_feed->start();
        });
        return;
    }
    m_feed->start();
}

bool DesktopHostController::endFeed()
{
    if (!m_feed)
        return false;
    // The feed puts the user's wallpaper back on its own time; it lives
    // until that is done.
    WallpaperFeed* ending = m_feed.release();
    ending->stop([ending](bool) { ending->deleteLater(); });
    m_feedSetting.clear();
    return true;
}

void DesktopHostController::stopFeed()
{
    if (endFeed())
        return;
    if (m_services.record.load()) {
        // A crash left the user's wallpaper in the record: back it goes.
        WallpaperFeed::restoreLeftover(m_services.record, m_services.makeSetting, [](bool ok) {
            if (ok)
                qCInfo(lcApp) << "desktop: the desktop's own wallpaper, kept since an earlier run, is back";
        });
    }
}

void DesktopHostController::stop(std::function<void()> done)
{
    m_wait.reset();
    m_decided = false;
    if (!m_feed) {
        done();
        return;
    }
    WallpaperFeed* ending = m_feed.release();
    m_feedSetting.clear();
    ending->stop([ending, done = std::move(done)](bool) {
        ending->deleteLater();
        done();
    });
}
