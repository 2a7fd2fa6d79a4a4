#pragma once

#include "Platform/ContactRecord.h"

#include <QList>
#include <QStringList>

// What one read of the contact files found.
struct ContactsFetch {
    QList<ContactRecord> contacts; // in file order, then card order
    QStringList unreadableFiles; // could not be opened or read
    QStringList invalidFiles; // not empty, yet no complete card in them
    int filesRead = 0;

    // Something that should have been read was not.
    bool failed() const { return !unreadableFiles.isEmpty() || !invalidFiles.isEmpty(); }
};
