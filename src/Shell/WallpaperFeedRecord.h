#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The user's own wallpaper setting while Kivo feeds the desktop pictures of
// its own: written before the first picture is handed over and removed once
// the user's setting is back, so a crash leaves it for the next start to
// put back. A small JSON file: which setting, and what it held.
class WallpaperFeedRecord
{
public:
    struct Entry {
        QString setting; // the setting's name ("xfconf", ...)
        QJsonObject original; // what it held, as the setting read it
    };

    explicit WallpaperFeedRecord(QString path);

    const QString& path() const { return m_path; }
    // The kept entry; nullopt when there is none, or it cannot be read (a
    // damaged file is left where it is for the user to look at).
    std::optional<Entry> load() const;
    // Writes the entry durably (owner-only); false when the disk refused.
    bool save(const Entry& entry) const;
    void remove() const;

private:
    QString m_path;
};
