#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

// Text rules the connected features share.
class ConnectedText
{
public:
    // Trims spaces, tabs and other blanks from both ends, but not line
    // breaks: a search or a symbol typed with a stray space still matches.
    // Kept in the header: the answer readers use it without widget code.
    static QString trimBlanks(const QString& text)
    {
        const auto blank = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
        qsizetype start = 0;
        qsizetype end = text.size();
        while (start < end && blank(text.at(start)))
            ++start;
        while (end > start && blank(text.at(end - 1)))
            --end;
        return text.mid(start, end - start);
    }
    // An options panel's title over its one-line summary, which wraps.
    static QVBoxLayout* heading(const QString& title, const QString& summary, QWidget* parent);
};
