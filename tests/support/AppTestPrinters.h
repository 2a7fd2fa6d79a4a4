/*
 * Streams values as text through PrintTo overloads, which GoogleTest finds by argument-dependent
 * lookup. An overload must therefore sit in the namespace of its type, and the macro must be
 * expanded in that of the enumeration.
 */
#pragma once

#include "Core/RawValue.h"

#include <QDateTime>
#include <QString>
#include <QTime>
#include <ostream>

// Readable failure messages for the app's value types.
inline void PrintTo(const QString& text, std::ostream* os)
{
    *os << '"' << text.toStdString() << '"';
}

// Milliseconds are kept so that two values within the same second do not print alike.
inline void PrintTo(const QDateTime& date, std::ostream* os)
{
    *os << date.toString(Qt::ISODateWithMs).toStdString();
}

inline void PrintTo(const QTime& time, std::ostream* os)
{
    *os << time.toString(Qt::ISODateWithMs).toStdString();
}

// Every string enumeration prints as its raw value.
#define KIVO_PRINT_AS_RAW_VALUE(Enumeration)                                                                           \
    inline void PrintTo(Enumeration value, std::ostream* os)                                                           \
    {                                                                                                                  \
        *os << rawValue(value).toStdString();                                                                          \
    }
