/*
 * Turns transform text into lists of named functions, blends two such lists, and multiplies a list
 * out into one QTransform. numbers() converts the units first, so later steps work in user units
 * and degrees. Keeping the functions apart until matrix() lets interpolate() blend the angle of a
 * rotation instead of its matrix entries. Arguments that cannot be read come back as an empty
 * list, and parse() and fromSmil() then add no function.
 */
#include "Features/CustomWallpapers/SvgTransformList.h"

#include <QRegularExpression>
#include <cmath>

namespace {

// A number with its unit turned into user units or degrees.
std::optional<double> number(QString token)
{
    token = token.trimmed();
    double scale = 1;
    const QList<QPair<QString, double>> units {{QStringLiteral("deg"), 1.0}, {QStringLiteral("grad"), 0.9},
        {QStringLiteral("rad"), 180.0 / M_PI}, {QStringLiteral("turn"), 360.0}, {QStringLiteral("px"), 1.0}};
    for (const auto& [unit, factor] : units) {
        if (token.endsWith(unit)) {
            token.chop(unit.size());
            scale = factor;
            break;
        }
    }
    bool ok = false;
    const double value = token.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value * scale;
}

QList<double> numbers(const QString& text)
{
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    QList<double> out;
    for (const QString& token : text.split(separators, Qt::SkipEmptyParts)) {
        // One unreadable token rejects the whole list, as dropping it alone would shift later
        // arguments into the wrong place.
        const auto value = number(token);
        if (!value)
            return {};
        out.append(*value);
    }
    return out;
}

QTransform functionMatrix(const SvgTransformList::Function& f)
{
    const QList<double>& a = f.arguments;
    QTransform m;
    const auto at = [&](int i, double fallback) { return i < a.size() ? a.at(i) : fallback; };
    if (f.name == QLatin1String("translate"))
        m.translate(at(0, 0), at(1, 0));
    else if (f.name == QLatin1String("translateX"))
        m.translate(at(0, 0), 0);
    else if (f.name == QLatin1String("translateY"))
        m.translate(0, at(0, 0));
    else if (f.name == QLatin1String("scale"))
        m.scale(at(0, 1), at(1, at(0, 1)));
    else if (f.name == QLatin1String("scaleX"))
        m.scale(at(0, 1), 1);
    else if (f.name == QLatin1String("scaleY"))
        m.scale(1, at(0, 1));
    else if (f.name == QLatin1String("rotate")) {
        // rotate(a cx cy) turns about (cx, cy).
        m.translate(at(1, 0), at(2, 0));
        // QTransform's calls act on a point in reverse order, so the translate below comes first.
        // With rotate(90 5 5) the point (5, 5) goes to (0, 0), stays there through the turn and
        // returns to (5, 5).
        m.rotate(at(0, 0));
        m.translate(-at(1, 0), -at(2, 0));
    } else if (f.name == QLatin1String("skewX"))
        m.shear(std::tan(qDegreesToRadians(at(0, 0))), 0);
    else if (f.name == QLatin1String("skewY"))
        m.shear(0, std::tan(qDegreesToRadians(at(0, 0))));
    else if (f.name == QLatin1String("matrix") && a.size() == 6)
        m = QTransform(a[0], a[1], a[2], a[3], a[4], a[5]);
    return m;
}

} // namespace

SvgTransformList SvgTransformList::parse(const QString& text)
{
    static const QRegularExpression function(QStringLiteral("([A-Za-z]+)\\s*\\(([^)]*)\\)"));
    static const QStringList known {QStringLiteral("translate"), QStringLiteral("translateX"),
        QStringLiteral("translateY"), QStringLiteral("scale"), QStringLiteral("scaleX"), QStringLiteral("scaleY"),
        QStringLiteral("rotate"), QStringLiteral("skewX"), QStringLiteral("skewY"), QStringLiteral("matrix")};
    SvgTransformList list;
    auto it = function.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        const QString name = match.captured(1);
        const QList<double> arguments = numbers(match.captured(2));
        if (!known.contains(name) || arguments.isEmpty())
            continue;
        list.functions.append({name, arguments});
    }
    return list;
}

SvgTransformList SvgTransformList::fromSmil(const QString& type, const QString& values)
{
    SvgTransformList list;
    const QList<double> arguments = numbers(values);
    if (!arguments.isEmpty())
        list.functions.append({type.trimmed(), arguments});
    return list;
}

QTransform SvgTransformList::matrix() const
{
    // The first function of the list is the outermost: it applies last.
    QTransform m;
    // QTransform treats points as row vectors, so each later function goes in front. For
    // "translate(10 0) scale(2)" the point (1, 0) is scaled to (2, 0), then moved to (12, 0).
    for (const Function& f : functions)
        m = functionMatrix(f) * m;
    return m;
}

// Compares names and their order; argument counts may differ, since interpolate() fills the gaps.
// Two empty lists match.
bool SvgTransformList::sameShape(const SvgTransformList& other) const
{
    if (functions.size() != other.functions.size())
        return false;
    for (qsizetype i = 0; i < functions.size(); ++i) {
        if (functions[i].name != other.functions[i].name)
            return false;
    }
    return true;
}

SvgTransformList SvgTransformList::interpolate(const SvgTransformList& from, const SvgTransformList& to, double p)
{
    if (from.sameShape(to)) {
        SvgTransformList out = from;
        for (qsizetype i = 0; i < out.functions.size(); ++i) {
            QList<double>& a = out.functions[i].arguments;
            const QList<double>& b = to.functions[i].arguments;
            // A missing argument stands for its default in the longer list.
            const qsizetype n = std::max(a.size(), b.size());
            const bool scale = out.functions[i].name.startsWith(QLatin1String("scale"));
            // Collected apart from a, because the fallback for a second scale argument still needs
            // the unblended a[0]. From scale(2) to scale(4 1) at p = 0.5 the first becomes 3, and
            // the second blends 2 with 1 to 1.5.
            QList<double> blended;
            for (qsizetype k = 0; k < n; ++k) {
                const double fallbackA = scale && k == 1 && !a.isEmpty() ? a[0] : (scale ? 1 : 0);
                const double fallbackB = scale && k == 1 && !b.isEmpty() ? b[0] : (scale ? 1 : 0);
                const double x = k < a.size() ? a[k] : fallbackA;
                const double y = k < b.size() ? b[k] : fallbackB;
                blended.append(x + (y - x) * p);
            }
            a = blended;
        }
        return out;
    }
    // An empty list counts as the identity, so going from no transform to translate(10) at p =
    // 0.25 gives matrix(1 0 0 1 2.5 0).
    const QTransform a = from.matrix();
    const QTransform b = to.matrix();
    const auto mix = [p](double x, double y) { return x + (y - x) * p; };
    SvgTransformList out;
    out.functions.append({QStringLiteral("matrix"),
        {mix(a.m11(), b.m11()), mix(a.m12(), b.m12()), mix(a.m21(), b.m21()), mix(a.m22(), b.m22()),
            mix(a.dx(), b.dx()), mix(a.dy(), b.dy())}});
    return out;
}
