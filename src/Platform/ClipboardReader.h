#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Reads the clipboard of another program away from the main thread. The
// toolkit's clipboard can only be read on the main thread, and there every
// question to the copying program waits for its answer: a program that is
// busy, or a big copy (a 12 MB picture comes in many small chunks), would
// hold up every frame and click until the answer is in.
//
// system() reads the X clipboard on a connection of its own per question;
// where there is no X display it is unavailable and callers read the
// toolkit's clipboard instead.
class ClipboardReader
{
public:
    virtual ~ClipboardReader() = default;

    virtual bool isAvailable() const = 0;
    // The formats the clipboard holds now, by the names the copying program
    // gives them (MIME types, and X names such as UTF8_STRING); empty when
    // it holds nothing or the program does not answer in time. Blocking;
    // safe on any thread.
    virtual QStringList formats() const = 0;
    // What the clipboard holds now in that format; none when it holds
    // nothing in it, the copying program does not answer in time or sends
    // more than maxBytes. Blocking; safe on any thread.
    virtual std::optional<QByteArray> read(const QString& format, qint64 maxBytes) const = 0;

    static ClipboardReader& system();
};
