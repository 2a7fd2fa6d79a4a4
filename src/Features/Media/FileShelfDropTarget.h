#pragma once

#include "Surface/NotchDropTarget.h"

class FileShelfStore;

// The notch panel's drop target while the file shelf runs: files dropped on
// the open panel go onto the shelf.
class FileShelfDropTarget : public NotchDropTarget
{
public:
    // The shelf is attached once the media tools have built it; until then
    // no drops are taken.
    void attach(FileShelfStore* store) { m_store = store; }

    bool acceptsDrops() const override;
    bool add(const QList<QUrl>& files) override;

private:
    FileShelfStore* m_store = nullptr;
};
