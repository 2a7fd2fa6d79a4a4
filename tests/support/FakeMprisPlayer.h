#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

// A small MPRIS 2 player for tests: it owns org.mpris.MediaPlayer2.<name> on
// the connection it is given, answers property reads and the transport
// calls, and announces its changes the way real players do
// (PropertiesChanged, Seeked). Each control it receives is recorded.
class FakeMprisPlayer : public QDBusVirtualObject
{
    Q_OBJECT
public:
    FakeMprisPlayer(QDBusConnection bus, const QString& name, const QString& identity, QObject* parent = nullptr);
    ~FakeMprisPlayer() override;

    QString busName() const { return m_busName; }
    bool isRegistered() const { return m_registered; }

    // "Playing", "Paused" or "Stopped".
    void setStatus(const QString& status);
    struct Track {
        QString trackId; // an object path
        QString title;
        QStringList artists;
        QString album;
        qlonglong lengthUs = 0;
        QString url;
        QString artUrl;
    };
    void setTrack(const Track& track);
    // Sets both, then announces them in one signal.
    void setTrackAndStatus(const Track& track, const QString& status);
    void setPositionUs(qlonglong position) { m_positionUs = position; }
    void seek(qlonglong position);
    // Controls answer with an error from now on.
    void setRefuseControls(bool refuse) { m_refuse = refuse; }
    // Gives up the bus name, as a player that quits.
    void quit();

    const QStringList& calls() const { return m_calls; }
    QString status() const { return m_status; }

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    QVariantMap playerProperties() const;
    QVariantMap metadata() const;
    void announce(const QVariantMap& changed);

    QDBusConnection m_bus;
    QString m_busName;
    QString m_identity;
    QString m_status = QStringLiteral("Stopped");
    Track m_track;
    qlonglong m_positionUs = 0;
    bool m_refuse = false;
    bool m_registered = false;
    QStringList m_calls;
};
