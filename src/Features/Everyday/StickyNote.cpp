/*
 * Holds the note's fixed choices, their stored spelling, their colours and fonts, and the rules
 * for counting and cutting text. The raw strings link settings and enums: rawValue() writes them
 * and the two FromStored functions read them back, with a default for anything unknown. Counting
 * and cutting both walk grapheme boundaries, so they agree on what one character is.
 */
#include "Features/Everyday/StickyNote.h"

#include "Render/Fonts.h"

#include <QTextBoundaryFinder>

const std::vector<StickyNote::Paper>& StickyNote::papers()
{
    // The order here is the order in which the swatches appear. paperFromStored() searches this
    // list too, so a paper left out of it could not be read back.
    static const std::vector<Paper> all {
        Paper::butter, Paper::peach, Paper::rose, Paper::sage, Paper::sky, Paper::lilac, Paper::graphite};
    return all;
}

const std::vector<StickyNote::Hand>& StickyNote::hands()
{
    static const std::vector<Hand> all {Hand::handwritten, Hand::clean};
    return all;
}

QString StickyNote::rawValue(Paper paper)
{
    // These spellings are what the settings store, so changing one would orphan saved notes'
    // colours. A value outside the enum falls through to an empty string.
    switch (paper) {
    case Paper::butter:
        return QStringLiteral("butter");
    case Paper::peach:
        return QStringLiteral("peach");
    case Paper::rose:
        return QStringLiteral("rose");
    case Paper::sage:
        return QStringLiteral("sage");
    case Paper::sky:
        return QStringLiteral("sky");
    case Paper::lilac:
        return QStringLiteral("lilac");
    case Paper::graphite:
        return QStringLiteral("graphite");
    }
    return QString();
}

QString StickyNote::rawValue(Hand hand)
{
    return hand == Hand::clean ? QStringLiteral("clean") : QStringLiteral("handwritten");
}

StickyNote::Paper StickyNote::paperFromStored(const QString& stored)
{
    // The comparison is case-sensitive: "rose" finds its paper, while "Rose" ends at butter.
    for (const Paper paper : papers()) {
        if (rawValue(paper) == stored)
            return paper;
    }
    return Paper::butter;
}

StickyNote::Hand StickyNote::handFromStored(const QString& stored)
{
    return stored == u"clean" ? Hand::clean : Hand::handwritten;
}

QString StickyNote::paperTooltip(Paper paper)
{
    QString raw = rawValue(paper);
    // An empty string has no first character to replace.
    if (!raw.isEmpty())
        raw[0] = raw.at(0).toUpper();
    return raw;
}

QString StickyNote::handLabel(Hand hand)
{
    return hand == Hand::clean ? QStringLiteral("Clean") : QStringLiteral("Handwritten");
}

QColor StickyNote::fill(Paper paper)
{
    switch (paper) {
    case Paper::butter:
        return QColor::fromRgbF(0.96f, 0.91f, 0.70f);
    case Paper::peach:
        return QColor::fromRgbF(0.96f, 0.84f, 0.75f);
    case Paper::rose:
        return QColor::fromRgbF(0.94f, 0.80f, 0.82f);
    case Paper::sage:
        return QColor::fromRgbF(0.82f, 0.89f, 0.79f);
    case Paper::sky:
        return QColor::fromRgbF(0.80f, 0.87f, 0.93f);
    case Paper::lilac:
        return QColor::fromRgbF(0.86f, 0.83f, 0.93f);
    case Paper::graphite:
        return QColor::fromRgbF(0.17f, 0.18f, 0.21f);
    }
    return QColor();
}

QColor StickyNote::ink(Paper paper)
{
    // Graphite is the one dark paper, so it takes light ink. Both inks are slightly transparent
    // and let the paper tint them.
    if (paper == Paper::graphite)
        return QColor::fromRgbF(1.0f, 1.0f, 1.0f, 0.88f);
    return QColor::fromRgbF(0.20f, 0.18f, 0.14f, 0.9f);
}

QFont StickyNote::cardFont(Hand hand)
{
    if (hand == Hand::clean)
        return Fonts::font(16, QFont::Normal, Fonts::Design::rounded);
    return Fonts::font(17, QFont::Normal, Fonts::Design::handwritten);
}

int StickyNote::characterCount(const QString& text)
{
    if (text.isEmpty())
        return 0;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    // The start of the text is not reported as a boundary, so each step closes one character. An
    // "e" followed by a combining accent is two code units but counts as 1.
    while (finder.toNextBoundary() != -1)
        ++count;
    return count;
}

QString StickyNote::limited(const QString& text, int limit)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int count = 0;
    qsizetype position = 0;
    while ((position = finder.toNextBoundary()) != -1) {
        // The cut falls on the boundary that closes the last allowed character, so no cluster is
        // split. For "abc" and a limit of 2, the second boundary is at 2 and "ab" remains; with a
        // limit of 3 the boundary is the end and the text comes back whole.
        if (++count == limit)
            return position >= text.size() ? text : text.left(position);
    }
    return text;
}
