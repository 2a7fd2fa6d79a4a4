/*
 * Turns a design into an installed font family and builds fonts from it. Each design has an
 * ordered candidate list that is matched against the font database, and the result is kept in a
 * static table, so the database is searched once per design. Fonts for counting figures are
 * measured digit by digit, and that answer is kept in a second static table.
 */
#include "Render/Fonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

namespace {

QString firstInstalled(const QStringList& wanted, const QString& fallback)
{
    const QStringList installed = QFontDatabase::families();
    // The order of the wanted list decides, not the database's; a match returns the spelling in
    // that list, even if the installed name differs in case.
    for (const QString& family : wanted) {
        if (installed.contains(family, Qt::CaseInsensitive))
            return family;
    }
    return fallback;
}

} // namespace

QStringList Fonts::candidates(Design design)
{
    switch (design) {
    case Design::standard:
        return {QStringLiteral("Noto Sans"), QStringLiteral("DejaVu Sans")};
    case Design::rounded:
        return {QStringLiteral("Comfortaa"), QStringLiteral("Nunito"), QStringLiteral("Quicksand")};
    case Design::serif:
        return {QStringLiteral("Noto Serif"), QStringLiteral("DejaVu Serif")};
    case Design::monospaced:
        return {QStringLiteral("DejaVu Sans Mono"), QStringLiteral("Noto Sans Mono"), QStringLiteral("Nimbus Mono PS")};
    case Design::handwritten:
        return {QStringLiteral("Dancing Script"), QStringLiteral("Caveat")};
    }
    // Reached only by a value outside the enum; the empty list then leads to the fallback.
    return {};
}

QString Fonts::family(Design design)
{
    static QHash<int, QString> chosen;
    if (const auto it = chosen.constFind(int(design)); it != chosen.constEnd())
        return *it;
    const QString standard
        = firstInstalled(candidates(Design::standard), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    QString result;
    switch (design) {
    case Design::standard:
        result = standard;
        break;
    // Falls back to the system's fixed-pitch font rather than the standard family, which would
    // lose the equal widths.
    case Design::monospaced:
        result = firstInstalled(candidates(design), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        break;
    default:
        result = firstInstalled(candidates(design), standard);
        break;
    }
    chosen.insert(int(design), result);
    return result;
}

QFont Fonts::font(double pixelSize, QFont::Weight weight, Design design)
{
    QFont font(family(design));
    // A size of 0.4 rounds to 0 and is raised to 1, as Qt rejects pixel sizes of zero or less.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(weight);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

bool Fonts::hasTabularDigits(const QFont& font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(QLatin1Char('0'));
    for (char digit = '1'; digit <= '9'; ++digit) {
        if (!qFuzzyCompare(metrics.horizontalAdvance(QLatin1Char(digit)), width))
            return false;
    }
    return true;
}

QFont Fonts::withMonospacedDigits(const QFont& font)
{
    static QHash<QString, bool> tabular;
    // Size is not in the key: the first size measured answers for later ones.
    const QString key = font.family() + u'|' + QString::number(font.weight());
    auto it = tabular.find(key);
    if (it == tabular.end())
        it = tabular.insert(key, hasTabularDigits(font));
    if (*it)
        return font;
    QFont replacement(font);
    replacement.setFamily(family(Design::standard));
    return replacement;
}
