#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <span>

// One entry of the built-in word list: a headword with its respelled pronunciation (stressed syllable in
// capitals), its part of speech and a one-sentence meaning. The fields point at constant data compiled into
// the program, so entries are cheap to copy and never own memory.
struct WordOfDay {
    const char* word;
    const char* say;
    const char* kind; // "noun", "adjective", "verb" or "adverb"
    const char* meaning;

    // The list is plain ASCII, so Latin-1 decoding is exact and cheaper than UTF-8.
    QString wordText() const { return QString::fromLatin1(word); }
    QString sayText() const { return QString::fromLatin1(say); }
    QString kindText() const { return QString::fromLatin1(kind); }
    QString meaningText() const { return QString::fromLatin1(meaning); }

    // The whole list in day order (884 entries), built once on first use and then only read.
    static std::span<const WordOfDay> all();

    // The word for a calendar day: 1 January 2026 is the first entry, each following day the next, and the list
    // starts over when it runs out; earlier days count back from the end. An invalid date gives the first entry.
    static const WordOfDay& forDate(const QDate& date);

    // The word for the local calendar day that contains the moment, so the word changes at local midnight.
    static const WordOfDay& forDate(const QDateTime& moment);
};
