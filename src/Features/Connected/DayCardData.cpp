/*
 * Gathers the day's figures from the app state into one plain value that later drawing reads
 * without going back to that state. capture() takes the three top apps with their icons, words the
 * weather through weatherLine(), and copies the activity and rhythm figures. Missing weather
 * leaves both weather fields unset.
 */
#include "Features/Connected/DayCardData.h"

#include "Sampling/WeatherDescription.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <QIcon>
#include <cmath>

DayCardData DayCardData::capture(const AppState& state, const PreferencesStore& prefs, const Palette& palette)
{
    DayCardData data;
    const QList<AppUsage> ranked = state.rankedApps();
    for (qsizetype i = 0; i < std::min<qsizetype>(ranked.size(), 3); ++i) {
        const AppUsage& usage = ranked.at(i);
        data.apps.append(App {usage.name, usage.seconds, appIcon(usage.bundleID, usage.iconPath)});
    }
    if (const auto weather = state.weather()) {
        const WeatherDescription description = WeatherDescription::describe(weather->code, weather->isDay);
        data.weatherText = weatherLine(
            weather->temperatureC, prefs.unitSystem() == UnitSystem::imperial, description.text, weather->locationName);
        data.weatherSymbol = description.symbol;
    }
    data.date = state.now();
    const ActivitySummary activity = state.activity();
    data.activeSeconds = activity.activeSeconds;
    data.firstActive = activity.firstActive;
    data.longestFocusSeconds = activity.longestFocusSeconds;
    data.longestFocusApp = activity.longestFocusApp;
    data.appSwitches = activity.appSwitches;
    data.keystrokes = state.rhythm().totalKeystrokes;
    data.mouseMeters = state.rhythm().mouseDistanceMeters;
    data.palette = palette;
    return data;
}

QString DayCardData::weatherLine(
    double temperatureC, bool imperial, const QString& description, const std::optional<QString>& place)
{
    const double value = imperial ? temperatureC * 9 / 5 + 32 : temperatureC;
    // A reading that is not finite becomes 0, and the clamp keeps the cast within qint64. In
    // imperial, 21.5 gives 70.7 and is written as 71; going through an integer also turns -0.4
    // into "0", not "-0".
    const double rounded = std::isfinite(value) ? std::round(value) : 0;
    QString line
        = QString::number(qint64(std::clamp(rounded, -1e15, 1e15))) + QStringLiteral("\u00b0 \u00b7 ") + description;
    if (place)
        line += QStringLiteral(" in ") + *place;
    return line;
}

// The painter draws icons 28 units wide, 56 pixels in the doubled export, so 64 is requested to
// leave some detail to spare.
QImage DayCardData::appIcon(const QString& bundleID, const std::optional<QString>& iconPath)
{
    if (iconPath) {
        const QIcon icon(*iconPath);
        if (!icon.isNull())
            return icon.pixmap(64, 64).toImage();
    }
    const QIcon themed = QIcon::fromTheme(bundleID);
    if (!themed.isNull())
        return themed.pixmap(64, 64).toImage();
    return QImage();
}
