#pragma once

#include "Features/Everyday/EverydayView.h"
#include "Features/Everyday/WorldCity.h"

#include <QTimeZone>
#include <optional>
#include <utility>

class AppState;
class EverydaySettings;
class PreferencesStore;

// One row per chosen city: a day or night badge, the city, the day word and
// the offset against local time, and the city's time. It follows the minute
// of the model, the 24-hour setting and the stored list.
class WorldClocksWidget : public EverydayView
{
    Q_OBJECT
public:
    WorldClocksWidget(const Palette& palette, bool inNotch, AppState& state, PreferencesStore& prefs,
        EverydaySettings& settings, QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    // The time ("9:05" or "21:05") and, on the 12-hour clock, the AM/PM suffix.
    static std::pair<QString, std::optional<QString>> timeParts(
        const QDateTime& moment, const QTimeZone& zone, bool use24h);

protected:
    int preferredWidth() const override;
    Drawing draw(int width) const override;

private:
    AppState& m_state;
    PreferencesStore& m_prefs;
    EverydaySettings& m_settings;
};
