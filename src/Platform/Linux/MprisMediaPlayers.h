#pragma once

#include "Platform/Linux/DesktopEntryIndex.h"
#include "Platform/MediaPlayers.h"

#include <QDBusConnection>
#include <QHash>
#include <QMap>

class MprisPlayerLink;

// The desktop's media players over MPRIS 2: every bus name under
// org.mpris.MediaPlayer2 (music players and browsers alike). Players are
// found when they register or drop their name (NameOwnerChanged), followed
// through their own signals, and asked for the position only on demand. No
// polling. A player's icon is the one its desktop file names.
class MprisMediaPlayers : public MediaPlayers
{
    Q_OBJECT
public:
    explicit MprisMediaPlayers(
        QDBusConnection bus, DesktopEntryIndex entries = DesktopEntryIndex(), QObject* parent = nullptr);
    ~MprisMediaPlayers() override;

    QList<MediaPlayerState> players() const override;
    void requestPosition(const QString& id, std::function<void(std::optional<double>)> done) override;
    void send(const QString& id, Command command, std::function<void(bool)> done) override;
    void setPosition(
        const QString& id, const QString& trackId, double seconds, std::function<void(bool)> done) override;

    static bool isPlayerName(const QString& busName);

private Q_SLOTS:
    void onNameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);

private:
    void add(const QString& busName);
    void remove(const QString& busName);
    void call(const QString& id, const QString& method, const QVariantList& arguments, std::function<void(bool)> done);
    // Looks up the icon that the player's desktop file names, once per
    // desktop entry and program.
    void findIcon(const MediaPlayerState& state);
    // The player's state with its icon.
    MediaPlayerState stateOf(const MprisPlayerLink& link) const;

    QDBusConnection m_bus;
    DesktopEntryIndex m_entries;
    // Icon files by desktop entry and program, once looked up, and each
    // player's.
    QHash<QString, QString> m_icons;
    QHash<QString, QString> m_iconOf;
    QMap<QString, MprisPlayerLink*> m_links;
    QStringList m_order;
};
