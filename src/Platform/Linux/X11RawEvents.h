#pragma once

#include <QByteArray>
#include <initializer_list>
#include <optional>

typedef struct _XDisplay Display;

// An X connection of the caller's own on which XInput2 raw events of the
// whole session arrive (raw events reach the root window whatever window
// has the pointer), so input is seen everywhere without disturbing the
// toolkit's connection.
class X11RawEvents
{
public:
    // Who reads the connection's events: Xlib, or XCB directly (which spares
    // decoding every raw event into a structure nobody looks at).
    enum class Queue { xlib, xcb };

    struct Connection {
        Display* display = nullptr; // the caller's to close
        unsigned long root = 0;
        int opcode = 0; // the extension's, to tell its events apart
    };

    // The display to open: the name given, else the application's, else
    // $DISPLAY.
    static QByteArray displayName(const QByteArray& given);
    // Opens the display and selects the raw events named (XI_RawMotion, ...)
    // on its root window. None without a display or without XInput 2.
    static std::optional<Connection> open(
        const QByteArray& displayName, std::initializer_list<int> rawEvents, Queue queue);
};
