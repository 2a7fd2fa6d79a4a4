#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <vector>

// The sticky note's paper colours and hands, and the limit every editing
// surface keeps to.
namespace StickyNote {

enum class Paper { butter, peach, rose, sage, sky, lilac, graphite };
enum class Hand { handwritten, clean };

constexpr int kLimit = 280; // user-perceived characters

const std::vector<Paper>& papers();
const std::vector<Hand>& hands();
QString rawValue(Paper paper);
QString rawValue(Hand hand);
// Exact matches only; anything else is butter paper.
Paper paperFromStored(const QString& stored);
// "clean" is the clean hand; anything else the handwriting.
Hand handFromStored(const QString& stored);
// "Butter", ...: the raw value with a capital first letter.
QString paperTooltip(Paper paper);
// "Handwritten" or "Clean".
QString handLabel(Hand hand);

QColor fill(Paper paper);
QColor ink(Paper paper);

// The card's typeface: the handwriting at 17 points or the rounded one at 16.
QFont cardFont(Hand hand);

// The number of user-perceived characters (grapheme clusters).
int characterCount(const QString& text);
// The first limit user-perceived characters of text; text itself when it is
// not longer, so an edit that changes nothing never cuts a longer note.
QString limited(const QString& text, int limit = kLimit);

} // namespace StickyNote
