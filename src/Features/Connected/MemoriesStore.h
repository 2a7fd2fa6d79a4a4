#pragma once

#include "Features/Connected/ConnectedStore.h"
#include "Features/Connected/PhotoMemory.h"
#include "Platform/PhotoLibrary.h"
#include "State/Setting.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>

class Analytics;
class Clock;
class Defaults;
class PreferencesStore;
class Scheduler;

// Once a day, a photo the user took on this calendar day (else within three
// days of it) one to twenty-five years ago: favourites first, the pick the
// same all day and moving on day by day. The library is the user's picture
// folders; "access" means the user agreed in the app and a folder can be
// read. Nothing happens while the widget is placed nowhere, and the user is
// asked only after onboarding, or when the wizard asks at its end. A
// refusal stands until the user places the widget again (which asks once
// more) or allows the photos in the Permissions tab.
//
// The index update, the search and the rendering run off the main thread.
class MemoriesStore : public ConnectedStore
{
    Q_OBJECT
public:
    enum class Access { notDetermined, denied, authorized };

    struct Services {
        PhotoLibrary& library;
        // The folders to index (the Pictures folder and the ones the user added).
        std::function<QStringList()> folders;
        // Asks the user; the answer may come later, on the main thread.
        std::function<void(std::function<void(bool granted)>)> askAccess;
        // The place text of a position ("Lisbon, Portugal"), later, on the main thread.
        std::function<void(const GeoCoordinate&, std::function<void(std::optional<QString>)>)> lookUpPlace;
    };

    static inline const QString accessKey = QStringLiteral("zelt.memories.access");
    static inline const QString placesKey = QStringLiteral("zelt.memories.places");
    static inline const QString foldersKey = QStringLiteral("zelt.memories.folders");
    // The folders the user added, kept by PhotoFolders.
    static inline const Setting<QJsonArray> foldersRow {foldersKey, {}};
    static constexpr std::chrono::seconds kTickInterval {900};
    static constexpr int kImageSide = 720;

    MemoriesStore(Defaults& defaults, const PreferencesStore& prefs, Scheduler& scheduler, const Clock& clock,
        Analytics& analytics, Services services, QObject* parent = nullptr);

    std::optional<PhotoMemory> memory() const { return m_memory; }
    Access access() const { return m_access; }
    bool isDenied() const { return m_access == Access::denied; }
    bool isLoading() const { return m_loading; }
    std::optional<QDate> builtForDay() const { return m_builtForDay; }

    bool isEnabled() const override;
    void tick() override { preferencesChanged(false); }
    using ConnectedStore::preferencesChanged;
    // `force` lets the first-run wizard ask for access before onboarding ends.
    void preferencesChanged(bool force);
    // The picture folders changed: the index is brought up to date and the
    // day's photo picked again (a photo of a removed folder goes), now or
    // right after a pick under way.
    void foldersChanged();
    // The user allowed the photos where the permissions are listed: kept
    // as their answer, and the day's photo is picked when the widget is
    // placed.
    void allow();

    struct Pick {
        PhotoLibrary::Asset asset;
        int yearsAgo = 0;
    };
    // The day's photo within `spread` days of the same calendar day in
    // the past 1 to 25 years.
    static std::optional<Pick> candidates(const PhotoLibrary& library, const QDate& day, int spread);
    // The photos of that window in the order they stand in for the day's
    // photo when it cannot be shown: the day's photo, the rest of its pool
    // (favourites, when there are any) from there on, then the others.
    static QList<Pick> candidateOrder(const PhotoLibrary& library, const QDate& day, int spread);
    // Photos tried for one day's pick at most: one that cannot be decoded
    // (damaged, or too large to decode) gives way to the next.
    static constexpr int kMaxTries = 25;
    // The photo scaled to fill a square of `side` pixels, centred.
    static QImage render(const QString& path, int side);

Q_SIGNALS:
    void memoryChanged();
    void accessChanged();

private:
    void readAccess();
    void loadIfNeeded();
    void lookUpPlace(const GeoCoordinate& location, const QString& assetID);
    std::optional<QString> cachedPlace(const QString& assetID) const;

    Defaults& m_defaults;
    const PreferencesStore& m_prefs;
    const Clock& m_clock;
    Analytics& m_analytics;
    Services m_services;
    std::optional<PhotoMemory> m_memory;
    Access m_access = Access::notDetermined;
    std::optional<QDate> m_builtForDay;
    bool m_loading = false;
    bool m_asking = false;
    bool m_reloadAfterLoad = false;
    // Whether the widget was placed at the last call; unknown before it.
    std::optional<bool> m_wasPlaced;
};
