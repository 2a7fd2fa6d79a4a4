/*
 * Walks the XML tokens once, gathering text in one buffer that is judged when a title element
 * closes. Whether an item is open decides if that text names the feed or an entry. An entry joins
 * the list when its element closes, so one cut off halfway is left out.
 */
#include "Features/Integrations/RSSParser.h"

#include <QXmlStreamReader>

std::optional<RSSParser::Feed> RSSParser::parse(const QByteArray& data)
{
    Feed feed;
    QString buffer;
    bool inItem = false;
    QString itemTitle;
    bool gotFeedTitle = false;

    QXmlStreamReader reader(data);
    // With namespace processing off, qualified names keep their prefix as written, and an
    // undeclared prefix is no error.
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: {
            const QString name = reader.qualifiedName().toString().toLower();
            if (name == QLatin1String("item") || name == QLatin1String("entry")) {
                inItem = true;
                itemTitle.clear();
            } else if (name == QLatin1String("title")) {
                buffer.clear();
            }
            break;
        }
        case QXmlStreamReader::Characters:
            // One title can arrive as several character tokens, so the text is appended, not
            // assigned.
            buffer += reader.text();
            break;
        case QXmlStreamReader::EndElement: {
            const QString name = reader.qualifiedName().toString().toLower();
            if (name == QLatin1String("title")) {
                const QString text = buffer.trimmed();
                if (inItem) {
                    // The first title with text wins; a later one inside the same item is ignored.
                    if (itemTitle.isEmpty())
                        itemTitle = text;
                } else if (!gotFeedTitle && !text.isEmpty()) {
                    feed.title = text;
                    gotFeedTitle = true;
                }
            } else if (name == QLatin1String("item") || name == QLatin1String("entry")) {
                if (!itemTitle.isEmpty())
                    feed.items.append(itemTitle);
                inItem = false;
            }
            buffer.clear();
            break;
        }
        default:
            break;
        }
    }
    // A well-formed document without titles still counts as read and gives an empty feed, not
    // nothing.
    if (!reader.hasError())
        return feed;
    if (!feed.title.isEmpty() || !feed.items.isEmpty())
        return feed;
    return std::nullopt;
}
