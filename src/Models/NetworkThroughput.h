#pragma once

#include <QString>
#include <optional>

struct NetworkThroughput {
    double uploadBytesPerSec = 0;
    double downloadBytesPerSec = 0;
    std::optional<QString> ssid; // the Wi-Fi network name
};
