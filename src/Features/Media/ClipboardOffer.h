#pragma once

#include "Features/Media/ClipItem.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <functional>
#include <optional>

// What a copy offers (its formats, by the names the copying program gives
// them) and what the history keeps of it: the first of local files, text
// and a picture that the copy really holds. A copy that a password manager
// marks as secret, or that is marked concealed, transient or generated,
// gives nothing.
//
// The same rules serve a copy made in this program, read through the
// toolkit, and one fetched from another program under X, where the text
// also comes by X's own names (UTF8_STRING, STRING).
//
// Any thread: under X this runs where the waiting for the copying program
// costs no frame.
class ClipboardOffer
{
public:
    // Text keeps its first 20000 user-perceived characters. It is fetched
    // whole and then cut; a copy of more bytes than this is not kept.
    static constexpr int maxTextLength = 20000;
    static constexpr qint64 maxTextBytes = 64 * 1024 * 1024;

    // One format to fetch, and the kind of entry its bytes may give.
    struct Candidate {
        ClipItem::Kind kind = ClipItem::Kind::text;
        QString format;
        bool operator==(const Candidate&) const = default;
    };
    // What an entry keeps: the text, the files' paths, or the picture's
    // type and bytes.
    struct Content {
        ClipItem::Kind kind = ClipItem::Kind::text;
        QString text;
        QStringList paths;
        QString imageType;
        QByteArray image;
    };
    // One format's bytes; none when the copy does not hold it, it is bigger
    // than maxBytes or the copying program did not answer.
    using Fetch = std::function<std::optional<QByteArray>(const QString& format, qint64 maxBytes)>;

    // The formats to fetch, in order; none for a copy marked concealed,
    // transient or generated, or one that holds nothing the history keeps.
    static QList<Candidate> candidates(const QStringList& formats);
    // The content that a candidate's bytes give: none for a list without a
    // local file, blank text or no bytes at all.
    static std::optional<Content> contentOf(const Candidate& candidate, const QByteArray& bytes);
    // The whole decision. A copy carrying the password manager's hint gives
    // nothing when the hint says "secret", or cannot be read.
    static std::optional<Content> take(const QStringList& formats, const Fetch& fetch, qint64 maxImageBytes);
};
