#pragma once

#include <QImage>
#include <QObject>
#include <QUrl>
#include <functional>

// Loads a track's picture from the address a player gives: a local file or
// an https download, each bounded in size and time, decoded off the main
// thread and reduced to at most 240 pixels on its longer side. Any other
// address (plain http, ftp, data: and the like) is refused outright.
class ArtworkLoader : public QObject
{
    Q_OBJECT
public:
    struct Limits {
        qint64 maxBytes = 8 * 1024 * 1024;
        int timeoutMs = 10000;
        int maxPixels = 240;
        // Tests serve pictures from a loopback http server.
        bool allowLoopbackHttp = false;
    };

    explicit ArtworkLoader(QObject* parent = nullptr);
    ArtworkLoader(Limits limits, QObject* parent = nullptr);

    // done gets the picture, or a null image when the address is refused or
    // the load fails; always later, on the main thread.
    void load(const QUrl& url, std::function<void(const QImage&)> done);

    bool accepts(const QUrl& url) const;
    // The picture in data reduced to maxPixels; null when it does not decode.
    static QImage thumbnail(const QByteArray& data, int maxPixels);

private:
    void decodeLater(QByteArray data, std::function<void(const QImage&)> done);
    void readFile(const QString& path, std::function<void(const QImage&)> done);
    void download(const QUrl& url, std::function<void(const QImage&)> done);

    Limits m_limits;
};
