#pragma once

#include <QString>
#include <QStringList>

// The middle dot that sets facts apart on one line of text
// ("Home · ↓1.2 MB/s", "Artist · Album").
class InlineSeparator
{
public:
    // " · ", spaces included.
    static const QString& text();
    // The parts that are not empty, in order, with the separator between
    // them: a missing part leaves no stray dot behind.
    static QString join(const QStringList& parts);
};
