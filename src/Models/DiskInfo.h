#pragma once

#include <QtGlobal>

// The volume the system runs from.
struct DiskInfo {
    qint64 freeBytes = 0;
    qint64 totalBytes = 0;
};
