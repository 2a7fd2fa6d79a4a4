#pragma once

#include "Platform/GeoCoordinate.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QIODevice;
template <typename T> class QFutureWatcher;

// Place names for coordinates without asking any server: the nearest city of
// an offline list of world cities (the location list of libgweather, read
// from /usr/share/libgweather-4/Locations.xml, or the file named by
// KIVO_LOCATIONS_FILE). The list is read once, off the main thread, on the
// first question, and kept; questions asked meanwhile wait for it. Answers
// arrive on the main thread, and never after the geocoder is gone.
class ReverseGeocoder : public QObject
{
    Q_OBJECT
public:
    struct Placemark {
        std::optional<QString> locality; // the city
        std::optional<QString> administrativeArea; // its state or province, else its country

        bool operator==(const Placemark&) const = default;
    };

    struct Place {
        QString name;
        QString area;
        GeoCoordinate coordinate;
    };

    // A city is the locality within this distance; further out only its area
    // is named, and beyond the second distance nothing (open sea, ice).
    static constexpr double localityKm = 100;
    static constexpr double areaKm = 400;

    explicit ReverseGeocoder(const QString& dataPath = defaultDataPath(), QObject* parent = nullptr);
    ~ReverseGeocoder() override;

    static QString defaultDataPath();

    // Nothing when the list could not be read or no city is near enough.
    void reverseGeocode(const GeoCoordinate& coordinate, std::function<void(const std::optional<Placemark>&)> done);
    // The city a person typed ("Sydney", "Portland, Oregon"); nothing when
    // the list could not be read or holds no such city.
    void findCity(const QString& typed, std::function<void(const std::optional<Place>&)> done);

    // Every city with coordinates in a libgweather location list.
    static QList<Place> parseLocations(QIODevice& device);
    static QList<Place> loadFile(const QString& path);
    static std::optional<Placemark> nearest(const QList<Place>& places, const GeoCoordinate& coordinate);
    // The first city whose name is the typed one, case and accents aside;
    // a part after a comma must then begin its area.
    static std::optional<Place> city(const QList<Place>& places, const QString& typed);

private:
    // Runs the job on a later turn, once the list is read.
    void whenLoaded(std::function<void(const QList<Place>&)> job);

    QString m_dataPath;
    std::shared_ptr<const QList<Place>> m_places;
    QFutureWatcher<QList<Place>>* m_loading = nullptr;
    QList<std::function<void(const QList<Place>&)>> m_waiting;
};
