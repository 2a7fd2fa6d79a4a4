#pragma once

#include "Features/Media/ClipItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The clipboard history on disk: "history.json" (the list, newest first) and
// one file per image entry, in a folder only the user may enter (0700) with
// files only the user may read (0600). Every write goes to a temporary file
// that replaces the old one only once it is whole, so a crash leaves the old
// or the new file, never a torn one.
//
// Reading decodes entry by entry: one damaged entry costs only itself, and
// the file as it was is kept beside the history ("history.json.damaged")
// until the next good write, so nothing is lost to a bad read.
//
// Any thread; the store calls these on its one file thread.
namespace ClipboardHistoryFile {

struct Loaded {
    QList<ClipItem> items;
    int damaged = 0; // entries (or a whole file) that could not be read
};

QString historyPath(const QString& folder);
QString asidePath(const QString& folder);

Loaded read(const QString& folder);
bool write(const QString& folder, const QList<ClipItem>& items);
bool writeImage(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace ClipboardHistoryFile
