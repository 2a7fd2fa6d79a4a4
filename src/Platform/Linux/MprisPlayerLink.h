#pragma once

#include "Platform/MediaPlayers.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The link to one MPRIS player: reads its properties once, then follows its
// PropertiesChanged and Seeked signals. Qt matches the signals to the bus
// name's current owner, so a restarted player is followed as well.
class MprisPlayerLink : public QObject
{
    Q_OBJECT
public:
    MprisPlayerLink(QDBusConnection bus, const QString& busName, QObject* parent = nullptr);
    ~MprisPlayerLink() override;

    const MediaPlayerState& state() const { return m_state; }
    // Whether the first reading has arrived.
    bool isReady() const { return m_ready; }

    // Folds MPRIS properties (of either interface) into a state.
    static void applyProperties(MediaPlayerState& state, const QVariantMap& properties);
    static void applyMetadata(MediaPlayerState& state, const QVariantMap& metadata);

Q_SIGNALS:
    void changed();
    void seeked(double seconds);

private Q_SLOTS:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed, const QStringList& invalidated);
    void onSeeked(qlonglong microseconds);

private:
    void readAll(const QString& interface);

    QDBusConnection m_bus;
    MediaPlayerState m_state;
    bool m_ready = false;
    int m_pendingReads = 0;
};
