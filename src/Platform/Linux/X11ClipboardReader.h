#pragma once

#include "Platform/ClipboardReader.h"

// The X clipboard (the CLIPBOARD selection) read on a connection opened for
// each question: the owner is asked for its list of targets, or to convert
// to a format, and a big answer is taken in the incremental chunks the
// owner sends. Each wait for the
// owner ends after a few seconds, so a hung program costs one read, never
// the thread.
class X11ClipboardReader : public ClipboardReader
{
public:
    // The display to read; none, and reads are unavailable.
    explicit X11ClipboardReader(QByteArray displayName);

    bool isAvailable() const override;
    QStringList formats() const override;
    std::optional<QByteArray> read(const QString& format, qint64 maxBytes) const override;

private:
    QByteArray m_displayName;
};
