#pragma once

#include "Features/Everyday/MoonPhase.h"
#include "Platform/GeoCoordinate.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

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
class MoonWidget : public WidgetView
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

    QStringList shownTexts() const;
    bool drawsSouthern() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    double render(QPainter* painter, QStringList* texts) const;

    Palette m_palette;
    bool m_inNotch;
    AppState& m_state;
    const LocationManager* m_location;
    int m_height = -1;
    QStringList m_shown;
    bool m_southern = false;
};
