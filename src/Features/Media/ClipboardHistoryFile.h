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
// Reading decodes entry by entry: one damaged entry costs only itself, and a
// file cut short keeps every entry before the cut. A damaged file is kept as
// it was beside the history ("history.json.damaged", then
// "history.json.damaged-2" and on for a different one), where no later
// write touches it, so nothing is lost to a bad read.
//
// Any thread; the store calls these on its one file thread.
namespace ClipboardHistoryFile {

struct Loaded {
    QList<ClipItem> items;
    int damaged = 0; // entries (or a whole file) that could not be read
};

QString historyPath(const QString& folder);
// Where the n-th damaged file is kept (n from 1).
QString asidePath(const QString& folder, int n = 1);

Loaded read(const QString& folder);
// The entries that the bytes of a history file give, intact ones only.
void decode(const QByteArray& raw, Loaded& loaded);
// False, with the system's reason in problem, when the list is not on disk.
bool write(const QString& folder, const QList<ClipItem>& items, QString* problem = nullptr);
bool writeImage(const QString& folder, const QString& name, const QByteArray& bytes);

} // namespace ClipboardHistoryFile
