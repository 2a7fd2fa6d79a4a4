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
    static QString trimBlanks(const QString& text);
    // An options panel's title over its one-line summary, which wraps.
    static QVBoxLayout* heading(const QString& title, const QString& summary, QWidget* parent);
};
