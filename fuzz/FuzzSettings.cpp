// The settings file: whatever bytes sit in defaults.json when Kivo starts, or
// after another program rewrote it (reload), and the typed reads after.
#include "Platform/Defaults.h"

#include <QFile>
#include <cstdint>
#include <sys/mman.h>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An in-memory file: the store reads it through its own path like any other.
    static const int fd = ::memfd_create("defaults", 0);
    if (fd < 0)
        return 0;
    ::ftruncate(fd, 0);
    ::pwrite(fd, data, size, 0);
    const QString path = QStringLiteral("/proc/self/fd/") + QString::number(fd);
    Defaults defaults(path);
    for (const QString& key : defaults.keys()) {
        (void)defaults.object(key);
        (void)defaults.numberValue(key);
        (void)defaults.dictionaryValue(key);
    }
    (void)defaults.reload();
    return 0;
}
