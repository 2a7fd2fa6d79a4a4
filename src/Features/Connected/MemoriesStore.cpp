/*
 * Picks one photo from past years for the day and keeps it, with its place text, for display.
 * Ticks and folder changes lead through preferencesChanged(), which reads the access, asks for it
 * where allowed and otherwise goes on to loadIfNeeded(). That starts a background job, which
 * updates the index, orders the candidates, decodes them in turn and hands the result back to the
 * main thread. The job works on copies and on the library, while the store's own state changes on
 * the main thread. m_builtForDay and m_loading keep a second job from starting for the same day.
 */
#include "Features/Connected/MemoriesStore.h"

#include "Catalogue/WidgetKind.h"
#include "Core/BackgroundJobs.h"
#include "Platform/Clock.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <utility>

namespace {

constexpr int kFetchLimit = 200;
constexpr int kMaxPlaces = 60;

// Whether the user agreed to the photo memories (absent: not asked yet), and
// the place texts looked up so far by photo.
const Setting<bool> memoriesAccessRow {MemoriesStore::accessKey, false};
const Setting<QJsonObject> memoriesPlacesRow {MemoriesStore::placesKey, {}};

} // namespace

MemoriesStore::MemoriesStore(Defaults& defaults, const PreferencesStore& prefs, Scheduler& scheduler,
    const Clock& clock, Analytics& analytics, Services services, QObject* parent)
    : ConnectedStore(scheduler, kTickInterval, parent)
    , m_defaults(defaults)
    , m_prefs(prefs)
    , m_clock(clock)
    , m_analytics(analytics)
    , m_services(std::move(services))
{
    readAccess();
}

bool MemoriesStore::isEnabled() const
{
    return m_prefs.placement(WidgetKind::memories) != WidgetPlacement::off;
}

void MemoriesStore::readAccess()
{
    // Nothing stored means not asked yet. A stored yes still ends as denied when there is no
    // folder or none can be read, and becomes authorized at a later call once one can.
    const std::optional<bool> agreed = memoriesAccessRow.stored(m_defaults);
    Access access = Access::notDetermined;
    if (agreed == false) {
        access = Access::denied;
    } else if (agreed == true) {
        // Agreeing counts only while some picture folder can be read.
        const QStringList folders = m_services.folders ? m_services.folders() : QStringList();
        const bool readable = std::any_of(folders.begin(), folders.end(), [](const QString& folder) {
            const QFileInfo info(folder);
            return info.isDir() && info.isReadable();
        });
        access = readable ? Access::authorized : Access::denied;
    }
    if (access != m_access) {
        m_access = access;
        Q_EMIT accessChanged();
    }
}

void MemoriesStore::preferencesChanged(bool force)
{
    const bool placed = isEnabled();
    // m_wasPlaced is empty before the first call, and empty does not equal false, so a widget
    // already placed at start does not count as placed again. Off and then on does: the call for
    // off stores false, and the next one sees it.
    const bool placedAgain = placed && m_wasPlaced == false;
    m_wasPlaced = placed;
    if (!placed)
        return;
    readAccess();
    if (m_access == Access::authorized) {
        loadIfNeeded();
        return;
    }
    // Placing the widget again is asking for it: a refusal is asked about
    // once more then (not when no picture folder can be read: answering
    // again would change nothing).
    const bool refused = memoriesAccessRow.stored(m_defaults) == false;
    if ((m_access == Access::denied && !(refused && placedAgain)) || m_asking || !m_services.askAccess)
        return;
    if (!force && !PreferencesStore::onboarded.read(m_defaults))
        return;
    m_asking = true;
    QPointer<MemoriesStore> self(this);
    m_services.askAccess([self](bool granted) {
        if (!self)
            return;
        self->m_asking = false;
        // Stored first, because readAccess() works from the stored answer. The event reports the
        // access that results: a yes without a readable folder is tracked as no.
        memoriesAccessRow.write(self->m_defaults, granted);
        self->readAccess();
        self->m_analytics.track(QStringLiteral("photos_permission"),
            {{QStringLiteral("granted"),
                self->m_access == Access::authorized ? QStringLiteral("yes") : QStringLiteral("no")}});
        self->loadIfNeeded();
    });
}

void MemoriesStore::allow()
{
    memoriesAccessRow.write(m_defaults, true);
    readAccess();
    if (isEnabled())
        loadIfNeeded();
}

void MemoriesStore::foldersChanged()
{
    // A pick under way read the old list; it finishes first.
    if (m_loading) {
        m_reloadAfterLoad = true;
        return;
    }
    // Without this loadIfNeeded() would take the day's pick as done. While the widget is placed
    // nowhere the day stays empty, so the next placing picks anew.
    m_builtForDay.reset();
    preferencesChanged(false);
}

std::optional<MemoriesStore::Pick> MemoriesStore::candidates(const PhotoLibrary& library, const QDate& day, int spread)
{
    const QList<Pick> order = candidateOrder(library, day, spread);
    return order.isEmpty() ? std::nullopt : std::optional<Pick>(order.first());
}

QList<MemoriesStore::Pick> MemoriesStore::candidateOrder(const PhotoLibrary& library, const QDate& day, int spread)
{
    QList<Pick> list;
    for (int years = 1; years <= 25; ++years) {
        // addYears() gives 28 February when the past year has no 29th. The window runs from
        // midnight to midnight over 2 * spread + 1 days: one for spread 0, seven for spread 3.
        const QDate past = day.addYears(-years);
        if (!past.isValid())
            continue;
        const QDateTime start(past.addDays(-spread), QTime(0, 0));
        const QDateTime end(past.addDays(spread + 1), QTime(0, 0));
        for (const PhotoLibrary::Asset& asset : library.assets(start, end, kFetchLimit))
            list.append(Pick {asset, years});
    }
    QList<Pick> favourites;
    QList<Pick> others;
    for (const Pick& pick : list)
        (pick.asset.favourite ? favourites : others).append(pick);
    // Sorting by id gives the pool one order, whatever order the library lists it in, so the same
    // photos lead to the same pick all day.
    const auto byId = [](const Pick& a, const Pick& b) { return a.asset.id < b.asset.id; };
    std::stable_sort(favourites.begin(), favourites.end(), byId);
    std::stable_sort(others.begin(), others.end(), byId);
    // The pick moves on by one each day: the pool starts at the day's
    // place in it and wraps around.
    const qint64 ordinal = std::max<qint64>(day.toJulianDay(), 0);
    // With seven photos and Julian day 2460000 the remainder is 4, so the order becomes 4, 5, 6,
    // 0, 1, 2, 3. An empty pool is left alone, as the remainder would divide by zero.
    const auto rotated = [ordinal](QList<Pick> pool) {
        if (!pool.isEmpty())
            std::rotate(pool.begin(), pool.begin() + qsizetype(ordinal % pool.size()), pool.end());
        return pool;
    };
    return rotated(favourites) + rotated(others);
}

QImage MemoriesStore::render(const QString& path, int side)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // Known before decoding, the size lets the reader deliver a smaller image straight away. For a
    // side of 720, a 4000 x 3000 photo is read as 960 x 720 and then loses 120 columns on the left
    // and on the right. The second scaling below serves images whose size could not be told
    // beforehand. A null result makes the caller move on to the next photo.
    const QSize size = reader.size();
    if (size.isValid() && !size.isEmpty())
        reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatioByExpanding));
    const QImage image = reader.read();
    if (image.isNull())
        return image;
    const QSize filled = image.size().scaled(side, side, Qt::KeepAspectRatioByExpanding);
    const QImage scaled
        = image.size() == filled ? image : image.scaled(filled, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}

void MemoriesStore::loadIfNeeded()
{
    const QDate today = m_clock.now().date();
    if (m_access != Access::authorized || m_builtForDay == today || m_loading)
        return;
    m_loading = true;
    QPointer<MemoriesStore> self(this);
    // The job is handed the library, the folders and the day, as it must not touch the store,
    // which may be gone before it ends. The library has to outlive the job. Whether the store
    // still exists is checked back on the main thread.
    PhotoLibrary* library = &m_services.library;
    const QStringList folders = m_services.folders ? m_services.folders() : QStringList();
    BackgroundJobs::pool().start([self, library, folders, today] {
        library->update(folders);
        bool sameWeek = false;
        std::optional<Pick> pick;
        QImage image;
        // The week around the day is searched only when the day itself
        // gives no photo that can be shown.
        QSet<QString> tried;
        // Both rounds share the set of tried ids: the wider window contains the day itself, so its
        // failed photos are skipped, and the limit of 25 counts for the two together.
        for (const int spread : {0, 3}) {
            for (const Pick& candidate : candidateOrder(*library, today, spread)) {
                if (tried.size() >= kMaxTries)
                    break;
                if (tried.contains(candidate.asset.id))
                    continue;
                tried.insert(candidate.asset.id);
                image = render(candidate.asset.id, kImageSide);
                if (!image.isNull()) {
                    pick = candidate;
                    sameWeek = spread != 0;
                    break;
                }
            }
            if (pick)
                break;
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, pick, sameWeek, image, today] {
                if (!self)
                    return;
                self->m_loading = false;
                // Set even when no photo was found, so the search rests until the next day or a
                // folder change. It is the day the job started with: if midnight has passed, the
                // next call sees a new day and picks again.
                self->m_builtForDay = today;
                std::optional<PhotoMemory> memory;
                if (pick && !image.isNull()) {
                    memory = PhotoMemory {pick->asset.id, image,
                        pick->asset.created.value_or(QDateTime(today, QTime(0, 0))), pick->yearsAgo, sameWeek,
                        pick->asset.favourite, self->cachedPlace(pick->asset.id)};
                }
                const bool changed = memory != self->m_memory;
                self->m_memory = memory;
                if (changed)
                    Q_EMIT self->memoryChanged();
                if (memory && !memory->place && pick->asset.location)
                    self->lookUpPlace(*pick->asset.location, memory->assetID);
                // The flag is cleared before foldersChanged() runs, and m_loading is already
                // false, so the new pick can start.
                if (std::exchange(self->m_reloadAfterLoad, false))
                    self->foldersChanged();
            },
            Qt::QueuedConnection);
    });
}

std::optional<QString> MemoriesStore::cachedPlace(const QString& assetID) const
{
    const QJsonValue value = memoriesPlacesRow.read(m_defaults).value(assetID);
    return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
}

void MemoriesStore::lookUpPlace(const GeoCoordinate& location, const QString& assetID)
{
    if (!m_services.lookUpPlace)
        return;
    QPointer<MemoriesStore> self(this);
    m_services.lookUpPlace(location, [self, assetID](std::optional<QString> place) {
        // An empty answer is not kept, so the place can be asked for again at a later pick. A real
        // one is cached in any case, but shown only if the same photo is still the day's.
        if (!self || !place || place->isEmpty())
            return;
        QJsonObject cache = memoriesPlacesRow.read(self->m_defaults);
        // The cache stays small: past its limit it starts over.
        if (cache.size() > kMaxPlaces)
            cache = QJsonObject();
        cache.insert(assetID, *place);
        memoriesPlacesRow.write(self->m_defaults, cache);
        if (self->m_memory && self->m_memory->assetID == assetID) {
            self->m_memory->place = place;
            Q_EMIT self->memoryChanged();
        }
    });
}
