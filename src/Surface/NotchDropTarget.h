#pragma once

#include "Core/Registration.h"

#include <QList>
#include <QUrl>

// Where files dropped on the open notch panel go (the file shelf). Until a
// shelf registers itself in the feature context's slot, the panel takes no
// drops at all.
class NotchDropTarget
{
public:
    virtual ~NotchDropTarget() = default;

    // Whether drops are taken now (the shelf is placed in the notch).
    virtual bool acceptsDrops() const = 0;
    // Takes the dropped files' URLs; false when none could be taken.
    virtual bool add(const QList<QUrl>& files) = 0;
};

// The one place a drop target registers and the notch panel looks it up; a
// slot of the feature context, so neither feature includes the other.
struct NotchDropSlot {
    NotchDropTarget* target = nullptr;

    // Places a target; the handle empties the slot if it still holds it.
    Registration place(NotchDropTarget* placed)
    {
        target = placed;
        return Registration([this, placed] {
            if (target == placed)
                target = nullptr;
        });
    }
};
