#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Reads the clipboard's content in one format away from the main thread.
// The toolkit's clipboard can only be read on the main thread, and there a
// big copy (a 12 MB picture comes from the copying program in many small
// pieces) would hold up every frame and click until the last piece is in.
//
// system() reads the X clipboard on a connection of its own per read; where
// there is no X display it is unavailable and callers read the toolkit's
// clipboard instead.
class ClipboardReader
{
public:
    virtual ~ClipboardReader() = default;

    virtual bool isAvailable() const = 0;
    // What the clipboard holds now in that format (a MIME type); none when
    // it holds nothing in it, the copying program does not answer in time
    // or sends more than maxBytes. Blocking; safe on any thread.
    virtual std::optional<QByteArray> read(const QString& format, qint64 maxBytes) const = 0;

    static ClipboardReader& system();
};
