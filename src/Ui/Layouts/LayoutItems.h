#pragma once

class QLayout;

// Emptying a layout whose rows are rebuilt from new data. Each item leaves
// the layout and its widget is deleted; a nested layout item goes with its
// item.
class LayoutItems
{
public:
    // The widgets go at once.
    static void deleteAll(QLayout* layout);
    // The widgets are hidden now and deleted on a later turn of the event
    // loop: for rows whose own button may be what asked for the rebuild.
    static void deleteAllLater(QLayout* layout);
};
