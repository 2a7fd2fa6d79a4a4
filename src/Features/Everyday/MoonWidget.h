#pragma once

#include "Features/Everyday/EverydayView.h"
#include "Features/Everyday/MoonPhase.h"
#include "Platform/GeoCoordinate.h"

#include <QTimeZone>
#include <optional>

class AppState;
class LocationManager;
class PreferencesStore;

// Tonight's Moon: the drawn disc lit as it looks now (mirrored south of the
// equator), the phase name, the lit share with "growing" or "shrinking", and
// when the next full Moon comes. Computed from the minute of the model; the
// disc turns over as soon as a location on the other side of the equator
// arrives.
class MoonWidget : public EverydayView
{
    Q_OBJECT
public:
    // Without a location the disc is drawn as seen from the north.
    MoonWidget(const Palette& palette, bool inNotch, AppState& state, const LocationManager* location,
        QWidget* parent = nullptr);

    static bool hasContent(const AppState&, const PreferencesStore&) { return true; }

    // "Full moon tonight", "Full moon tomorrow", "Full moon in 5 days · Tue, Jun 9".
    static QString fullMoonLine(
        const QDateTime& now, const MoonPhase::Info& info, const QTimeZone& zone = QTimeZone::systemTimeZone());
    // "42% lit · growing".
    static QString litLine(const MoonPhase::Info& info);

    bool drawsSouthern() const;

protected:
    int preferredWidth() const override;
    Drawing draw(int width) const override;
    QString unspokenState() const override;

private:
    AppState& m_state;
    const LocationManager* m_location;
};
