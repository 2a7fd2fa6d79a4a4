#pragma once

#include "Platform/WiFi.h"

// A Wi-Fi name set by the test.
class FakeWiFi : public WiFi
{
    Q_OBJECT
public:
    std::optional<QString> name;
    int refreshes = 0;
    bool watching = false;

    std::optional<QString> ssid() const override { return name; }
    void refresh() override { ++refreshes; }
    bool watchesChanges() const override { return watching; }
};
