#pragma once

#include "Core/LiveWallpaperID.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class AppState;
class PreferencesStore;
struct WeatherInfo;

// Which scene the live wallpaper shows now, and why: a focus session that
// asks for a calm wallpaper, else (adaptive mode) a scene matched to the
// weather and the light of day, else the user's pick. Adaptive choices pass
// through a memory that takes a new scene only once it has been asked for
// 180 s without a break and the scene on screen has stood 1200 s, so the
// wallpaper does not flicker when the weather wavers.
//
// One instance (shared()) serves every window: decide() runs when the
// model or the settings change (the minute clock among them) and advances
// the memory; views and the palette read current(), which never changes it.
class WallpaperResolver : public QObject
{
    Q_OBJECT
public:
    enum class Source { pick, adaptive, focus, waiting };
    Q_ENUM(Source)
    enum class Light { dawn, day, dusk, night };
    Q_ENUM(Light)

    struct Decision {
        LiveWallpaperID scene = LiveWallpaperID::aurora;
        Source source = Source::pick;
        std::optional<QString> because;
        QString symbol;
        bool operator==(const Decision& other) const = default;
    };

    explicit WallpaperResolver(QObject* parent = nullptr);

    // Re-decides whenever the model or the settings change, until either
    // is destroyed.
    void track(PreferencesStore& prefs, AppState& state);

    // Whether a running focus session asks for the calm wallpaper. A change
    // re-decides at once when the resolver tracks a model.
    void setFocusCalm(bool calm);
    bool focusCalm() const { return m_focusCalm; }

    // Decides from the settings and the model, advancing the memory.
    Decision decide(const PreferencesStore& prefs, const AppState& state);
    Decision decide(LiveWallpaperID pick, bool adaptive, const AppState& state);
    // The last decision handed out (the pick of aurora before the first).
    const Decision& current() const { return m_current; }

    // The light of day at state.now().
    static Light light(const AppState& state, const WeatherInfo& weather);
    // The adaptive decision for the weather, before the memory.
    static Decision match(const WeatherInfo& weather, const AppState& state);
    // Hands out the decision the memory allows for a candidate at time now.
    Decision settle(const Decision& candidate, const QDateTime& now);

Q_SIGNALS:
    // current() changed.
    void decisionChanged();

private:
    void clearMemory();
    void publish(const Decision& decision);

    std::optional<Decision> m_shown;
    QDateTime m_shownSince;
    std::optional<LiveWallpaperID> m_pending;
    QDateTime m_pendingSince;
    bool m_focusCalm = false;
    Decision m_current;
    // Decides again from the tracked settings and model; empty when none.
    std::function<void()> m_redecide;
};
