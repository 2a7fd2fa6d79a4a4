/*
 * Answers two questions from one list of cities: which place lies nearest a coordinate, and which
 * city a typed name means. Both go through whenLoaded, which queues the question, starts a single
 * background read for the first one, and runs the queue once the list is in. The parsing and
 * searching functions are static and touch no members, so the read can run on a pool thread while
 * the queue and the finished list stay with the object's own thread.
 */
#include "Sampling/ReverseGeocoder.h"

#include "Core/BackgroundJobs.h"
#include "Core/Log.h"

#include <QFile>
#include <QFutureWatcher>
#include <QPointer>
#include <QTimer>
#include <QXmlStreamReader>
#include <QtConcurrent/QtConcurrentRun>
#include <cmath>

ReverseGeocoder::ReverseGeocoder(const QString& dataPath, QObject* parent)
    : QObject(parent)
    , m_dataPath(dataPath)
{
}

ReverseGeocoder::~ReverseGeocoder()
{
    // Blocks until a running read has ended. Its finished signal is not handled any more, so
    // questions still queued are dropped unanswered.
    if (m_loading)
        m_loading->waitForFinished();
}

QString ReverseGeocoder::defaultDataPath()
{
    const QString overridden = qEnvironmentVariable("KIVO_LOCATIONS_FILE");
    return overridden.isEmpty() ? QStringLiteral("/usr/share/libgweather-4/Locations.xml") : overridden;
}

QList<ReverseGeocoder::Place> ReverseGeocoder::parseLocations(QIODevice& device)
{
    QList<Place> places;
    QXmlStreamReader xml(&device);
    QStringList path; // element names from the root down
    QString country;
    QString state;
    std::optional<Place> city;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            const QString name = xml.name().toString();
            // The parent decides what a name belongs to; names under elements other than country,
            // state or city are read and ignored.
            const QString parent = path.isEmpty() ? QString() : path.last();
            path.append(name);
            if (name == QLatin1String("country")) {
                country.clear();
                state.clear();
            } else if (name == QLatin1String("state")) {
                state.clear();
            } else if (name == QLatin1String("city")) {
                city = Place {};
            } else if (name == QLatin1String("_name") || name == QLatin1String("name")) {
                // readElementText consumes the end tag too, so the EndElement branch never sees it
                // and the path has to be popped here.
                const QString text = xml.readElementText().trimmed();
                path.removeLast();
                if (parent == QLatin1String("country"))
                    country = text;
                else if (parent == QLatin1String("state"))
                    state = text;
                else if (parent == QLatin1String("city") && city)
                    city->name = text;
            } else if (name == QLatin1String("coordinates") && parent == QLatin1String("city") && city) {
                const QStringList parts = xml.readElementText().simplified().split(QLatin1Char(' '));
                path.removeLast();
                bool latitudeOk = false;
                bool longitudeOk = false;
                if (parts.size() == 2) {
                    city->coordinate = GeoCoordinate {parts[0].toDouble(&latitudeOk), parts[1].toDouble(&longitudeOk)};
                }
                // An empty name marks the city as rejected, which the check at its end tag acts
                // on.
                if (!latitudeOk || !longitudeOk)
                    city->name.clear();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (!path.isEmpty())
                path.removeLast();
            const QStringView name = xml.name();
            if (name == QLatin1String("city") && city) {
                // Coordinates arrive after the name; a city without them (or
                // with unreadable ones) is left out.
                if (!city->name.isEmpty() && !(city->coordinate == GeoCoordinate {}))
                    places.append(Place {city->name, state.isEmpty() ? country : state, city->coordinate});
                city.reset();
            } else if (name == QLatin1String("state")) {
                state.clear();
            }
        }
    }
    // Cities completed before the error are still returned.
    if (xml.hasError())
        qCWarning(lcPlatform).noquote() << "location list unreadable:" << xml.errorString();
    return places;
}

QList<ReverseGeocoder::Place> ReverseGeocoder::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcPlatform).noquote() << "no location list at" << path;
        return {};
    }
    return parseLocations(file);
}

std::optional<ReverseGeocoder::Placemark> ReverseGeocoder::nearest(
    const QList<Place>& places, const GeoCoordinate& coordinate)
{
    const Place* best = nullptr;
    double bestKm = 0;
    for (const Place& place : places) {
        const double km = GeoCoordinate::distanceKm(coordinate, place.coordinate);
        // The strict comparison keeps the earlier place when two are equally far.
        if (!best || km < bestKm) {
            best = &place;
            bestKm = km;
        }
    }
    if (!best || bestKm > areaKm)
        return std::nullopt;
    Placemark placemark;
    // With the limits of 100 and 400 km, a city 60 km away gives locality and area, one 250 km
    // away only the area.
    if (bestKm <= localityKm)
        placemark.locality = best->name;
    if (!best->area.isEmpty())
        placemark.administrativeArea = best->area;
    // Reached when the city is too far to be the locality and has no area to offer instead.
    if (!placemark.locality && !placemark.administrativeArea)
        return std::nullopt;
    return placemark;
}

void ReverseGeocoder::reverseGeocode(
    const GeoCoordinate& coordinate, std::function<void(const std::optional<Placemark>&)> done)
{
    whenLoaded([coordinate, done](const QList<Place>& places) { done(nearest(places, coordinate)); });
}

void ReverseGeocoder::findCity(const QString& typed, std::function<void(const std::optional<Place>&)> done)
{
    whenLoaded([typed, done](const QList<Place>& places) { done(city(places, typed)); });
}

void ReverseGeocoder::whenLoaded(std::function<void(const QList<Place>&)> job)
{
    if (m_places) {
        // Answer on a later turn like a lookup that had to wait would.
        QPointer<ReverseGeocoder> self(this);
        QTimer::singleShot(0, this, [self, job] {
            if (self)
                job(*self->m_places);
        });
        return;
    }
    m_waiting.append(std::move(job));
    // A read is already under way and its finish handler will run this job with the others.
    if (m_loading)
        return;
    m_loading = new QFutureWatcher<QList<Place>>(this);
    connect(m_loading, &QFutureWatcherBase::finished, this, [this] {
        // A failed read leaves an empty list here, which still counts as loaded: later questions
        // find nothing and the file is not tried again.
        m_places = std::make_shared<const QList<Place>>(m_loading->result());
        m_loading->deleteLater();
        m_loading = nullptr;
        // The queue is emptied before the jobs run, so a job may ask another question: that one
        // finds m_places set and waits for a later turn.
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto& pending : waiting)
            pending(*m_places);
    });
    // Set after the connect, so that a read which ends quickly cannot finish unnoticed.
    m_loading->setFuture(QtConcurrent::run(&BackgroundJobs::pool(), &ReverseGeocoder::loadFile, m_dataPath));
}

namespace {

// Lower case without accents: "Zürich" and "zurich" are the same city.
QString folded(const QString& text)
{
    QString plain;
    // Decomposition splits "ü" into "u" and a combining mark, and the mark is dropped. Letters
    // that do not decompose, such as "ø", stay as they are.
    for (const QChar c : text.normalized(QString::NormalizationForm_D)) {
        if (c.category() != QChar::Mark_NonSpacing)
            plain.append(c);
    }
    return plain.simplified().toCaseFolded();
}

} // namespace

std::optional<ReverseGeocoder::Place> ReverseGeocoder::city(const QList<Place>& places, const QString& typed)
{
    // "Portland, Oregon" gives the name "portland" and the area "oregon"; without a comma the area
    // is empty and matches every place.
    const QString name = folded(typed.section(u',', 0, 0));
    const QString area = folded(typed.section(u',', 1));
    if (name.isEmpty())
        return std::nullopt;
    for (const Place& place : places) {
        // The area needs only its beginning, so "Portland, Ore" also finds Oregon. Among equal
        // names the first in list order wins.
        if (folded(place.name) == name && (area.isEmpty() || folded(place.area).startsWith(area)))
            return place;
    }
    return std::nullopt;
}
