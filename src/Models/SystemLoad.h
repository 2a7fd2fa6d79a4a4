#pragma once

#include <QtGlobal>

struct SystemLoad {
    double cpuUsage = 0; // 0...1
    quint64 memoryUsedBytes = 0;
    quint64 memoryTotalBytes = 0;
    double memoryPressure = 0; // 0...1
};
