#pragma once

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

// The name of the Wi-Fi network the computer is joined to. Reading it may
// need a round trip to a system service, so the layer answers from what it
// last heard and refresh() asks again in the background; changed() tells
// when the answer moved.
class WiFi : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Empty when there is no Wi-Fi device, it is not joined, or nothing was
    // heard yet.
    virtual std::optional<QString> ssid() const = 0;
    // Never blocks.
    virtual void refresh() = 0;
    // True when the layer hears of changes by itself and asks again then:
    // nobody needs to call refresh() on a timer.
    virtual bool watchesChanges() const { return false; }

    // NetworkManager on the system bus.
    static std::unique_ptr<WiFi> createSystem();

Q_SIGNALS:
    void changed();
};
