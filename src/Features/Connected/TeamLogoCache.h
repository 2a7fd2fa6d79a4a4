#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

class ServiceEndpoints;

// Team logos by address: from memory once seen in this run, else from the
// cache folder, else from the network (the logo host is asked for an 80 x 80
// rendition). Each address is fetched at most once per run.
//
// Cached files are named by a hash of the address, so two addresses never
// share a file; a cached file that no longer decodes is fetched again and
// replaced; and the folder is kept under a byte budget, the files used
// longest ago going first. Files are read and written off the main thread.
class TeamLogoCache : public QObject
{
    Q_OBJECT
public:
    static constexpr qint64 kDefaultBudgetBytes = 4 * 1024 * 1024;

    // `folder` may be empty: nothing is cached on disk then.
    TeamLogoCache(const ServiceEndpoints& endpoints, const QString& folder, qint64 budgetBytes = kDefaultBudgetBytes,
        QObject* parent = nullptr);
    ~TeamLogoCache() override;

    // The image of an address, or a null image while there is none.
    QImage image(const QString& address) const { return m_images.value(address); }
    // Makes sure the logo is fetched once in this run; returns at once.
    void load(const QString& address);
    bool isLoading(const QString& address) const { return m_loading.contains(address); }

    // The address to fetch: the logo host's combiner for its "/i/" images,
    // any other address unchanged; empty when the text is no web address.
    QUrl smallUrl(const QString& address) const;
    // The cache file of an address; empty without a folder.
    QString filePath(const QString& address) const;

Q_SIGNALS:
    void imageArrived(const QString& address);

private:
    void fetch(const QString& address);
    void store(const QString& address, const QByteArray& bytes);

    const ServiceEndpoints& m_endpoints;
    QString m_folder;
    qint64 m_budgetBytes;
    QHash<QString, QImage> m_images;
    QSet<QString> m_loading;
};
