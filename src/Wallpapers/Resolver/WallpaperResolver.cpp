/*
 * Turns the weather, the time of day and the settings into one current scene decision. A tracked
 * change runs decide(), which takes the focus scene, passes the candidate of match() through
 * settle(), or falls back to the pick; publish() then stores the result and signals if it differs.
 * match() and light() keep no state, whereas settle() remembers the shown and the pending scene
 * with their start times, so its answer depends on the calls before it.
 */
#include "Wallpapers/Resolver/WallpaperResolver.h"

#include "Models/WeatherInfo.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QLoggingCategory>
#include <QTimeZone>

namespace {

Q_LOGGING_CATEGORY(lcWallpaperChoice, "kivo.wallpaper")

// Far enough back that the first waits are always over.
const QDateTime& distantPast()
{
    static const QDateTime past(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    return past;
}

// Minutes since local midnight, 0 to 1439. The date is dropped, so a sunrise at 06:30 gives 390
// whichever day it belongs to.
int minutesOfDay(const QDateTime& when)
{
    const QTime time = when.toLocalTime().time();
    return time.hour() * 60 + time.minute();
}

bool inRange(qint64 code, qint64 lo, qint64 hi)
{
    return code >= lo && code <= hi;
}

} // namespace

WallpaperResolver::WallpaperResolver(QObject* parent)
    : QObject(parent)
    , m_shownSince(distantPast())
    , m_pendingSince(distantPast())
{
    // With this symbol the initial decision equals a plain pick of aurora, so deciding on that
    // pick first is not announced as a change.
    m_current.symbol = QStringLiteral("hand.tap");
}

void WallpaperResolver::track(PreferencesStore& prefs, AppState& state)
{
    const auto redecide = [this, &prefs, &state] { decide(prefs, state); };
    connect(&state, &AppState::nowChanged, this, redecide);
    connect(&state, &AppState::weatherChanged, this, redecide);
    connect(&state, &AppState::solarChanged, this, redecide);
    connect(&prefs, &PreferencesStore::liveWallpaperChanged, this, redecide);
    connect(&prefs, &PreferencesStore::liveWallpaperAdaptiveChanged, this, redecide);
    // Disconnect when either source goes away before the resolver.
    connect(&state, &QObject::destroyed, this, [this, &prefs] {
        disconnect(&prefs, nullptr, this, nullptr);
        // The stored callback refers to both objects, so it must go too, or setFocusCalm() would
        // reach into a destroyed one.
        m_redecide = nullptr;
    });
    connect(&prefs, &QObject::destroyed, this, [this, &state] {
        disconnect(&state, nullptr, this, nullptr);
        m_redecide = nullptr;
    });
    m_redecide = redecide;
    decide(prefs, state);
}

void WallpaperResolver::setFocusCalm(bool calm)
{
    if (m_focusCalm == calm)
        return;
    m_focusCalm = calm;
    // Otherwise the calm scene would wait for the next minute's tick.
    if (m_redecide)
        m_redecide();
}

WallpaperResolver::Decision WallpaperResolver::decide(const PreferencesStore& prefs, const AppState& state)
{
    return decide(prefs.liveWallpaper(), prefs.liveWallpaperAdaptive(), state);
}

WallpaperResolver::Decision WallpaperResolver::decide(LiveWallpaperID pick, bool adaptive, const AppState& state)
{
    Decision decision;
    // The start times also keep counting: a scene shown for 10 minutes before a 15 minute session
    // is 25 minutes old after it.
    if (m_focusCalm) {
        // The memory is left as it is, so settling resumes after the session.
        decision = {LiveWallpaperID::ripple, Source::focus, QStringLiteral("you're focusing"), QStringLiteral("scope")};
    } else if (adaptive && state.weather()) {
        decision = settle(match(*state.weather(), state), state.now());
    } else {
        // Dropping the memory lets the next adaptive candidate show at once instead of waiting
        // behind a scene from before.
        clearMemory();
        decision = adaptive ? Decision {pick, Source::waiting, std::nullopt, QStringLiteral("hourglass")}
                            : Decision {pick, Source::pick, std::nullopt, QStringLiteral("hand.tap")};
    }
    publish(decision);
    return decision;
}

void WallpaperResolver::publish(const Decision& decision)
{
    // The comparison covers all four fields, so a change of source or symbol alone still signals,
    // though it is not logged.
    if (decision == m_current)
        return;
    // Which scene shows and why, so a user wondering at a change can read it.
    if (decision.scene != m_current.scene || decision.because != m_current.because) {
        qCInfo(lcWallpaperChoice).noquote()
            << "live wallpaper:" << rawValue(decision.scene)
            << (decision.because ? QStringLiteral("(%1)").arg(*decision.because) : QString());
    }
    // Stored before the signal, so a slot that reads current() gets the new decision.
    m_current = decision;
    Q_EMIT decisionChanged();
}

void WallpaperResolver::clearMemory()
{
    // The start times may stay stale, since settle() sets each one again when its optional is
    // empty.
    m_shown.reset();
    m_pending.reset();
}

WallpaperResolver::Light WallpaperResolver::light(const AppState& state, const WeatherInfo& weather)
{
    const SolarInfo& solar = state.solar();
    // With sunrise at 06:00 (360) and sunset at 18:00 (1080), dawn covers minutes 315 to 434, day
    // 435 to 1004, dusk 1005 to 1109 and night the rest. Dawn is tested first, so it wins where
    // the windows overlap on a very short day.
    if (solar.sunrise && solar.sunset) {
        const int m = minutesOfDay(state.now());
        const int r = minutesOfDay(*solar.sunrise);
        const int s = minutesOfDay(*solar.sunset);
        if (r - 45 <= m && m < r + 75)
            return Light::dawn;
        if (s - 75 <= m && m < s + 30)
            return Light::dusk;
        if (m >= s || m < r)
            return Light::night;
        return Light::day;
    }
    // Lacking either sun time, fixed local hours serve: dawn from 05:00 to 07:59 and dusk from
    // 17:00 to 19:59. The weather's own day flag counts only in the hours between.
    const int hour = state.now().toLocalTime().time().hour();
    if (hour >= 5 && hour <= 7)
        return Light::dawn;
    if (hour >= 8 && hour <= 16)
        return weather.isDay ? Light::day : Light::night;
    if (hour >= 17 && hour <= 19)
        return Light::dusk;
    return Light::night;
}

WallpaperResolver::Decision WallpaperResolver::match(const WeatherInfo& weather, const AppState& state)
{
    const qint64 code = weather.code;
    const Light lightOfDay = light(state, weather);
    // Code 2, and any higher code that no branch below catches, takes the variants for a sky that
    // is not clear.
    const bool clear = code < 2;
    const auto placed = [&weather](const char* reason) {
        QString text = QString::fromUtf8(reason);
        if (weather.locationName && !weather.locationName->isEmpty())
            text += QStringLiteral(" in ") + *weather.locationName;
        return text;
    };
    const auto adaptive = [](LiveWallpaperID scene, const QString& because, const char* symbol) {
        return Decision {scene, Source::adaptive, because, QString::fromUtf8(symbol)};
    };

    // Storm, rain, snow and fog settle the scene whatever the light; from code 3 on, the light has
    // a say.
    if (inRange(code, 95, 99))
        return adaptive(LiveWallpaperID::rain, placed("there's a thunderstorm"), "cloud.bolt.rain");
    if (inRange(code, 51, 67) || inRange(code, 80, 82))
        return adaptive(LiveWallpaperID::rain, placed("it's raining"), "cloud.rain");
    if (inRange(code, 71, 77) || code == 85 || code == 86)
        return adaptive(LiveWallpaperID::snowfall, placed("it's snowing"), "snowflake");
    if (code == 45 || code == 48)
        return adaptive(LiveWallpaperID::mist, placed("it's foggy"), "cloud.fog");
    if (code == 3) {
        if (lightOfDay == Light::dawn)
            return adaptive(LiveWallpaperID::mist, placed("it's a grey dawn"), "cloud.sun");
        if (lightOfDay == Light::night)
            return adaptive(LiveWallpaperID::ripple, placed("it's a cloudy night"), "cloud.moon");
        return adaptive(LiveWallpaperID::ripple, placed("it's overcast"), "cloud");
    }
    switch (lightOfDay) {
    case Light::dusk:
        return adaptive(
            clear ? LiveWallpaperID::tide : LiveWallpaperID::fireflies, QStringLiteral("the sun is setting"), "sunset");
    case Light::night:
        if (clear) {
            // Clear nights alternate by day of the year: day 41 gives aurora and day 42 nightfall,
            // unless frost forces aurora. The local date turns at midnight, so the candidate can
            // change during one night.
            const int day = state.now().toLocalTime().date().dayOfYear();
            const bool aurora = weather.temperatureC < 0 || (day > 0 && day % 2 == 1);
            return adaptive(aurora ? LiveWallpaperID::aurora : LiveWallpaperID::nightfall, placed("it's a clear night"),
                "moon.stars");
        }
        return adaptive(LiveWallpaperID::aurora, placed("it's a calm night"), "moon.stars");
    case Light::day:
        if (clear && state.moodFraction() > 0.75)
            return adaptive(LiveWallpaperID::dunes, placed("it's a bright, clear day"), "sun.max");
        if (clear)
            return adaptive(LiveWallpaperID::lumen, placed("it's a clear day"), "sun.max");
        return adaptive(LiveWallpaperID::lumen, placed("the sun is out between clouds"), "cloud.sun");
    case Light::dawn:
        break;
    }
    return adaptive(
        clear ? LiveWallpaperID::bloom : LiveWallpaperID::mist, QStringLiteral("the sun is coming up"), "sunrise");
}

WallpaperResolver::Decision WallpaperResolver::settle(const Decision& candidate, const QDateTime& now)
{
    if (!m_shown) {
        m_shown = candidate;
        m_shownSince = now;
        m_pending.reset();
        return candidate;
    }
    if (candidate.scene == m_shown->scene) {
        // A new reason for the same scene shows at once; the scene's age stays.
        m_shown = candidate;
        // Returning to the shown scene ends any other scene's wait, which must then start again
        // from zero.
        m_pending.reset();
        return candidate;
    }
    // Only the scene is compared, so a new reason for the same pending scene does not restart its
    // wait.
    if (!m_pending || *m_pending != candidate.scene) {
        m_pending = candidate.scene;
        m_pendingSince = now;
    }
    // Both waits must be over. If the shown scene began at 0 s, a rival first seen at 300 s takes
    // over at 1200 s, and one first seen at 1100 s at 1280 s, or at the first call after that.
    if (m_pendingSince.secsTo(now) >= 180 && m_shownSince.secsTo(now) >= 1200) {
        m_shown = candidate;
        m_shownSince = now;
        m_pending.reset();
        return candidate;
    }
    // The shown decision goes out whole, so its reason and symbol still belong to the scene on
    // screen.
    return *m_shown;
}
