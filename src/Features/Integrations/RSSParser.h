#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// Collects a feed's own title and its items' titles in one pass over an RSS
// or Atom document, without building a tree. Element names are compared in
// lower case and with their prefix, so "media:title" is not a title.
class RSSParser
{
public:
    struct Feed {
        QString title;
        QStringList items;
    };

    // The feed read to the end; for a document that breaks off, what was
    // read before the fault when that holds a title or an item, else nothing.
    static std::optional<Feed> parse(const QByteArray& data);
};
