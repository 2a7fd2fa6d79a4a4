// The clipboard history file: whatever bytes sit in history.json when Kivo
// starts (cut short by a full disk, damaged, or written by someone else),
// and what the rows then make of each entry read from it.
#include "Features/Media/ClipboardHistoryFile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray raw(reinterpret_cast<const char*>(data), qsizetype(size));
    ClipboardHistoryFile::Loaded loaded;
    ClipboardHistoryFile::decode(raw, loaded);
    QJsonArray array;
    for (const ClipItem& item : loaded.items) {
        (void)item.preview();
        (void)item.symbol();
        // A picture's file name never leads out of the history folder.
        if (item.imageFile && (item.imageFile->contains(QLatin1Char('/')) || *item.imageFile == QLatin1String("..")))
            __builtin_trap();
        array.append(item.toJson());
    }
    // What was read is read again, whole, once written.
    ClipboardHistoryFile::Loaded again;
    ClipboardHistoryFile::decode(QJsonDocument(array).toJson(QJsonDocument::Compact), again);
    if (again.damaged != 0 || again.items.size() != loaded.items.size())
        __builtin_trap();
    return 0;
}
