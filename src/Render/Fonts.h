#pragma once

#include <QFont>
#include <QString>

// The app's type families, chosen once from what is installed: a standard
// sans, a rounded sans for the calm texts, a serif, a monospaced family and a
// handwritten one. Sizes are given in device-independent pixels, the unit
// every layout of the views uses.
class Fonts
{
public:
    enum class Design { standard, rounded, serif, monospaced, handwritten };

    // The family a design draws with; the standard family stands in when
    // none of the design's candidates is installed.
    static QString family(Design design);
    // The candidates of a design, most wanted first.
    static QStringList candidates(Design design);

    static QFont font(double pixelSize, QFont::Weight weight = QFont::Normal, Design design = Design::standard);
    // The same font, with digits of equal width so counting figures do not
    // jitter: the font itself when its digits already are, else the standard
    // family at the same size and weight.
    static QFont withMonospacedDigits(const QFont& font);
    static bool hasTabularDigits(const QFont& font);
};
