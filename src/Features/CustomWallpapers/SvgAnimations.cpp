/*
 * Turns the CSS keyframe and SMIL animations of an SVG tree into a flat list of tracks and works
 * out what each animated element looks like at a given time. Construction parses everything once:
 * readCss and readSmil append tracks with their keys already converted, and an index from element
 * to tracks is built afterwards. A query then runs from frameAt through sampleAt to progress and
 * ease, and changes no member. Elements are known by their position in tree.elements(), so a tree
 * given to apply must list its elements in the same order as the one that was read. apply writes
 * the sampled values into that tree and then strips its animations, after which the positions may
 * no longer fit.
 */
#include "Features/CustomWallpapers/SvgAnimations.h"

#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace {

// As an iteration count this is never reached by the comparison in progress(), so such an
// animation never ends.
constexpr double kInfinity = std::numeric_limits<double>::infinity();

QString stripComments(QString css)
{
    // The lazy match ends at the first closing mark, so rules between two comments survive; the
    // dot has to match line breaks for comments that span lines.
    static const QRegularExpression comment(
        QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption);
    return css.remove(comment);
}

// The text between the brace at open and its partner; end is set past it.
QString block(const QString& text, qsizetype open, qsizetype* end)
{
    // Nested pairs are counted, so the body of a @keyframes rule comes back with its inner blocks
    // whole. The character at open must be the opening brace, which takes depth to 1.
    int depth = 0;
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('{'))
            ++depth;
        else if (text[i] == QLatin1Char('}') && --depth == 0) {
            *end = i + 1;
            return text.mid(open + 1, i - open - 1);
        }
    }
    *end = text.size();
    // A brace that is never closed yields the rest of the text, with end at the text's size, so
    // the loops in readCss still finish.
    return text.mid(open + 1);
}

// Maps lower-case property names to values that keep their case, because keyframe names are
// compared exactly. When a property is repeated the last one stays. The !important mark is cut off
// and gives no precedence.
QHash<QString, QString> declarations(const QString& text)
{
    QHash<QString, QString> out;
    for (const QString& declaration : text.split(QLatin1Char(';'))) {
        const int colon = declaration.indexOf(QLatin1Char(':'));
        // Skips pieces without a colon, such as the blank one after a final semicolon, and pieces
        // with nothing before it.
        if (colon <= 0)
            continue;
        QString value = declaration.mid(colon + 1).trimmed();
        value.remove(QStringLiteral("!important"));
        out.insert(declaration.left(colon).trimmed().toLower(), value.trimmed());
    }
    return out;
}

// Seconds from a CSS or SMIL clock value ("2s", "150ms", "0:01:30", "1.5").
std::optional<double> seconds(QString text)
{
    text = text.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    double scale = 1;
    // Tested before the plain "s" below, since "150ms" ends in both: it has to become 150 * 0.001
    // = 0.15, not a failed reading of "150m".
    if (text.endsWith(QLatin1String("ms"))) {
        scale = 0.001;
        text.chop(2);
    } else if (text.endsWith(QLatin1String("min"))) {
        scale = 60;
        text.chop(3);
    } else if (text.endsWith(QLatin1Char('h'))) {
        scale = 3600;
        text.chop(1);
    } else if (text.endsWith(QLatin1Char('s'))) {
        text.chop(1);
    } else if (text.contains(QLatin1Char(':'))) {
        // Each part shifts the sum by a factor of 60: "0:01:30" goes 0, then 1, then 1 * 60 + 30 =
        // 90 seconds.
        double total = 0;
        for (const QString& part : text.split(QLatin1Char(':'))) {
            bool ok = false;
            total = total * 60 + part.toDouble(&ok);
            if (!ok)
                return std::nullopt;
        }
        return total;
    }
    bool ok = false;
    const double value = text.toDouble(&ok) * scale;
    // A bare number gets here with scale 1 and counts as seconds. Callers that must tell a time
    // from a plain count have to look at the suffix themselves.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Gives the two control points as x1, y1, x2, y2. Anything but the five names and a well-formed
// cubic-bezier() gives nullopt, which the shorthand parser uses to try the next meaning of a
// token.
std::optional<SvgAnimations::Curve> easing(const QString& text)
{
    static const QHash<QString, SvgAnimations::Curve> named {
        {QStringLiteral("linear"), {0, 0, 1, 1}},
        {QStringLiteral("ease"), {0.25, 0.1, 0.25, 1}},
        {QStringLiteral("ease-in"), {0.42, 0, 1, 1}},
        {QStringLiteral("ease-out"), {0, 0, 0.58, 1}},
        {QStringLiteral("ease-in-out"), {0.42, 0, 0.58, 1}},
    };
    const QString t = text.trimmed().toLower();
    if (named.contains(t))
        return named.value(t);
    static const QRegularExpression bezier(QStringLiteral("^cubic-bezier\\(([^)]*)\\)$"));
    if (const auto match = bezier.match(t); match.hasMatch()) {
        QList<double> values;
        for (const QString& part : match.captured(1).split(QLatin1Char(','))) {
            bool ok = false;
            values.append(part.trimmed().toDouble(&ok));
            if (!ok)
                return std::nullopt;
        }
        // Any other number of values falls through to nullopt.
        if (values.size() == 4)
            return SvgAnimations::Curve {values[0], values[1], values[2], values[3]};
    }
    return std::nullopt;
}

// Splits on commas that are not inside parentheses.
QStringList splitTopLevel(const QString& text)
{
    QStringList parts;
    int depth = 0;
    QString current;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        // The depth test keeps "cubic-bezier(0.4, 0, 1, 1)" in one piece when a list of animations
        // or timing functions is split.
        if (c == QLatin1Char(',') && depth == 0) {
            parts.append(current.trimmed());
            current.clear();
        } else {
            current.append(c);
        }
    }
    // An empty last part is dropped while empty ones in the middle stay, so later values keep
    // their position. Empty text gives an empty list.
    if (!current.trimmed().isEmpty())
        parts.append(current.trimmed());
    return parts;
}

// Splits on white space outside parentheses, so a function with spaces between its arguments
// remains one token. Runs of spaces add no empty tokens.
QStringList tokens(const QString& text)
{
    QStringList out;
    int depth = 0;
    QString current;
    for (const QChar c : text) {
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        if (c.isSpace() && depth == 0) {
            if (!current.isEmpty())
                out.append(current);
            current.clear();
        } else {
            current.append(c);
        }
    }
    if (!current.isEmpty())
        out.append(current);
    return out;
}

// One compound selector (tag, #id, .class parts) against one element.
bool matchesCompound(const QString& compound, const SvgTree::Node& node)
{
    // An optional mark and a name; the loop below walks these pieces and requires them to cover
    // the compound without gaps.
    static const QRegularExpression part(QStringLiteral("([#.]?)([A-Za-z_][\\w-]*)"));
    if (compound == QLatin1String("*"))
        return true;
    const QStringList classes = node.attribute(QStringLiteral("class")).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    qsizetype consumed = 0;
    auto it = part.globalMatch(compound);
    while (it.hasNext()) {
        const auto match = it.next();
        // A gap means syntax that is not understood. In "rect.a:hover" the pieces end at 6 and
        // "hover" starts at 7, so the selector fails instead of matching every rect.a.
        if (match.capturedStart() != consumed)
            return false;
        consumed = match.capturedEnd();
        const QString kind = match.captured(1);
        const QString name = match.captured(2);
        if (kind == QLatin1String("#") && node.attribute(QStringLiteral("id")) != name)
            return false;
        if (kind == QLatin1String(".") && !classes.contains(name))
            return false;
        if (kind.isEmpty() && node.name != name)
            return false;
    }
    // Catches leftovers at the end, and text in which no piece was found at all, such as a lone
    // ">".
    return consumed == compound.size() && consumed > 0;
}

// Descendant combinators only ("#sky .star"); other combinators never match.
bool matchesSelector(const QString& selector, const SvgTree::Node& node)
{
    // Works from right to left: the last compound must fit the element itself, the earlier ones
    // some ancestors in order. A ">" between spaces becomes a compound of its own that nothing
    // matches, which rules out the whole selector.
    const QStringList compounds = selector.simplified().split(QLatin1Char(' '));
    if (compounds.isEmpty() || !matchesCompound(compounds.last(), node))
        return false;
    const SvgTree::Node* up = node.parent;
    // Taking the nearest fitting ancestor is enough: with descendant combinators alone, a nearer
    // match leaves at least as many ancestors for the compounds still to come.
    for (qsizetype i = compounds.size() - 2; i >= 0; --i) {
        while (up && !matchesCompound(compounds[i], *up))
            up = up->parent;
        if (!up)
            return false;
        // Steps past the matched ancestor, so that one element cannot satisfy two compounds.
        up = up->parent;
    }
    return true;
}

// The opacity without any animation. The style property goes before the attribute, as in CSS, and
// a missing value or one that is not a plain number counts as 1.
double baseOpacity(const SvgTree::Node& node)
{
    bool ok = false;
    QString text = node.styleProperty(QStringLiteral("opacity"));
    if (text.isEmpty())
        text = node.attribute(QStringLiteral("opacity"));
    const double value = text.toDouble(&ok);
    return ok ? std::clamp(value, 0.0, 1.0) : 1.0;
}

// Walked down as it is cut: an animation element may hold elements of its
// own, which go with it.
void stripNode(SvgTree::Node& node)
{
    auto& children = node.children;
    children.erase(std::remove_if(children.begin(), children.end(),
                       [](const auto& child) { return child->isElement() && SvgTree::isAnimation(*child); }),
        children.end());
    // Qt's renderer reads style sheets too; it must not see animations.
    if (node.name == QLatin1String("style")) {
        // Takes the shorthand and the longhands alike. The match stops before a closing brace, so
        // a last declaration without a semicolon does not take the end of its rule with it.
        static const QRegularExpression animation(QStringLiteral("animation[\\w-]*\\s*:[^;}]*;?"));
        for (auto& child : children) {
            if (!child->isElement())
                child->text.remove(animation);
        }
    }
    // Runs after the erase above, so it visits just the children that were kept.
    for (auto& child : children)
        stripNode(*child);
}

// Reads a finite number or gives the fallback. Some callers pass a fallback outside the valid
// range so that a bad value can be recognised or clamped later.
double number(const QString& text, double fallback)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value : fallback;
}

} // namespace

// CSS is read before SMIL, and frameAt goes through an element's tracks in that order, so a SMIL
// track replaces a CSS one on the same attribute while both are active.
SvgAnimations::SvgAnimations(const SvgTree& tree)
{
    const QList<SvgTree::Node*> elements = tree.elements();
    readCss(tree, elements);
    readSmil(elements);
    // Frames are asked per element, for every element of a drawing that
    // may animate thousands: each finds its own tracks without a search.
    for (qsizetype i = 0; i < m_tracks.size(); ++i)
        m_tracksOf[m_tracks[i].element].append(i);
    // The hash returns its keys in no fixed order; sorting them makes apply visit elements in the
    // order of the tree.
    m_targets = m_tracksOf.keys();
    std::sort(m_targets.begin(), m_targets.end());
}

// Joins the style sheets, cuts them into keyframes and rules, works out the animation properties
// of each element, and adds one track for each animated property. Keyframes are collected before
// any element is looked at, so an animation may be used ahead of its @keyframes.
void SvgAnimations::readCss(const SvgTree&, const QList<SvgTree::Node*>& elements)
{
    QString sheet;
    for (const SvgTree::Node* node : elements) {
        if (node->name == QLatin1String("style"))
            sheet += node->allText() + QLatin1Char('\n');
    }
    // Has to come before the braces are matched: a brace inside a comment would upset the count in
    // block().
    sheet = stripComments(sheet);

    // @keyframes name { offsets { declarations } ... }
    QHash<QString, QList<QPair<double, QHash<QString, QString>>>> keyframes;
    // A list and not a hash, because the order in the sheet decides which rule wins.
    QList<QPair<QString, QHash<QString, QString>>> rules;
    qsizetype i = 0;
    while (i < sheet.size()) {
        const qsizetype open = sheet.indexOf(QLatin1Char('{'), i);
        if (open < 0)
            break;
        const QString prelude = sheet.mid(i, open - i).trimmed();
        qsizetype end = open;
        // end is always moved past open, which is what makes each round of the loop advance.
        const QString body = block(sheet, open, &end);
        i = end;
        static const QRegularExpression keyframesRule(QStringLiteral("^@(?:-webkit-)?keyframes\\s+([\\w-]+)$"));
        if (const auto match = keyframesRule.match(prelude); match.hasMatch()) {
            auto& frames = keyframes[match.captured(1)];
            qsizetype j = 0;
            while (j < body.size()) {
                const qsizetype innerOpen = body.indexOf(QLatin1Char('{'), j);
                if (innerOpen < 0)
                    break;
                const QString offsets = body.mid(j, innerOpen - j);
                qsizetype innerEnd = innerOpen;
                const QHash<QString, QString> decls = declarations(block(body, innerOpen, &innerEnd));
                j = innerEnd;
                // One block may serve several offsets: "0%, 100% { opacity: 1 }" adds two frames
                // with the same declarations.
                for (QString offset : offsets.split(QLatin1Char(','))) {
                    offset = offset.trimmed().toLower();
                    double at = -1;
                    if (offset == QLatin1String("from"))
                        at = 0;
                    else if (offset == QLatin1String("to"))
                        at = 1;
                    else if (offset.endsWith(QLatin1Char('%')))
                        at = number(offset.chopped(1), -100) / 100.0;
                    // "50%" gives 0.5. A word that is no offset leaves -1, and an unreadable
                    // percentage gives -100 / 100 = -1, so both are dropped here.
                    if (at >= 0 && at <= 1)
                        frames.append({at, decls});
                }
            }
        } else if (!prelude.startsWith(QLatin1Char('@'))) {
            // Other at-rules do not get here; they are skipped together with the rules nested in
            // them.
            rules.append({prelude, declarations(body)});
        }
    }

    for (qsizetype index = 0; index < elements.size(); ++index) {
        const SvgTree::Node& node = *elements[index];
        if (SvgTree::isInsideDefinitions(node))
            continue;
        // The cascade, simplified: later rules win, the style attribute last.
        QHash<QString, QString> style;
        for (const auto& [selectors, decls] : std::as_const(rules)) {
            for (const QString& selector : splitTopLevel(selectors)) {
                if (matchesSelector(selector, node)) {
                    style.insert(decls);
                    // One matching selector of the list is enough; the declarations would be the
                    // same for the others.
                    break;
                }
            }
        }
        style.insert(declarations(node.attribute(QStringLiteral("style"))));
        // Both are checked because an animation can be given by longhands alone.
        if (!style.contains(QStringLiteral("animation")) && !style.contains(QStringLiteral("animation-name")))
            continue;

        // The shorthand gives each animation; longhands override by position.
        struct Animation {
            QString name;
            Timing timing;
        };
        QList<Animation> animations;
        for (const QString& one : splitTopLevel(style.value(QStringLiteral("animation")))) {
            Animation animation;
            bool haveDuration = false;
            // Tokens are told apart by their form, not their place, apart from the two times.
            // "fade 2s ease-in 500ms infinite" gives the name fade, duration 2, the ease-in curve,
            // delay 0.5 and endless iterations.
            for (const QString& token : tokens(one)) {
                const QString lower = token.toLower();
                // The suffix is needed because seconds() also accepts a bare number, which in the
                // shorthand is an iteration count. The first time is the duration, the second the
                // delay.
                if (const auto time = seconds(lower); time && (lower.endsWith(QLatin1Char('s')))) {
                    (haveDuration ? animation.timing.delay : animation.timing.duration) = *time;
                    haveDuration = true;
                } else if (const auto curve = easing(lower)) {
                    animation.timing.bezier = *curve;
                } else if (lower.startsWith(QLatin1String("steps("))) {
                    animation.timing.discrete = true;
                } else if (lower == QLatin1String("infinite")) {
                    animation.timing.iterations = kInfinity;
                } else if (lower == QLatin1String("alternate")) {
                    animation.timing.direction = Timing::Direction::alternate;
                } else if (lower == QLatin1String("reverse")) {
                    animation.timing.direction = Timing::Direction::reverse;
                } else if (lower == QLatin1String("alternate-reverse")) {
                    animation.timing.direction = Timing::Direction::alternateReverse;
                } else if (lower == QLatin1String("forwards") || lower == QLatin1String("both")) {
                    animation.timing.freeze = true;
                } else if (bool ok = false; (lower.toDouble(&ok), ok)) {
                    animation.timing.iterations = lower.toDouble();
                } else if (lower != QLatin1String("normal") && lower != QLatin1String("none")
                    && lower != QLatin1String("running") && lower != QLatin1String("paused")
                    && lower != QLatin1String("backwards")) {
                    // What no keyword explains is taken as the name, in its original case so that
                    // it finds its keyframes.
                    animation.name = token;
                }
            }
            animations.append(animation);
        }
        const auto longhand = [&](const char* property, auto apply) {
            const QStringList values = splitTopLevel(style.value(QString::fromLatin1(property)));
            for (qsizetype k = 0; k < values.size(); ++k) {
                // Grows the list when there are more longhand values than shorthand animations, so
                // "animation-name: a, b" works without any shorthand. An entry that never gets a
                // name finds no keyframes below and is dropped.
                while (animations.size() <= k)
                    animations.append(Animation {});
                apply(animations[k], values[k].trimmed().toLower(), values[k].trimmed());
            }
        };
        longhand("animation-name", [](Animation& a, const QString&, const QString& raw) { a.name = raw; });
        // An unreadable duration becomes 0, and the check before the tracks are made then drops
        // the animation.
        longhand("animation-duration",
            [](Animation& a, const QString& v, const QString&) { a.timing.duration = seconds(v).value_or(0); });
        longhand("animation-delay",
            [](Animation& a, const QString& v, const QString&) { a.timing.delay = seconds(v).value_or(0); });
        longhand("animation-timing-function", [](Animation& a, const QString& v, const QString&) {
            // A curve that cannot be read leaves the one from the shorthand in place.
            a.timing.bezier = easing(v).value_or(a.timing.bezier);
        });
        longhand("animation-iteration-count", [](Animation& a, const QString& v, const QString&) {
            a.timing.iterations = v == QLatin1String("infinite") ? kInfinity : number(v, 1);
        });
        longhand("animation-direction", [](Animation& a, const QString& v, const QString&) {
            if (v == QLatin1String("alternate"))
                a.timing.direction = Timing::Direction::alternate;
            else if (v == QLatin1String("reverse"))
                a.timing.direction = Timing::Direction::reverse;
            else if (v == QLatin1String("alternate-reverse"))
                a.timing.direction = Timing::Direction::alternateReverse;
        });
        longhand("animation-fill-mode", [](Animation& a, const QString& v, const QString&) {
            a.timing.freeze = v == QLatin1String("forwards") || v == QLatin1String("both");
        });

        QString origin = style.value(QStringLiteral("transform-origin"));
        if (origin.isEmpty())
            origin = node.attribute(QStringLiteral("transform-origin"));
        const bool fillBox = style.value(QStringLiteral("transform-box")).trimmed() == QLatin1String("fill-box");
        for (const Animation& animation : std::as_const(animations)) {
            const auto frames = keyframes.value(animation.name);
            if (frames.isEmpty() || animation.timing.duration <= 0)
                continue;
            // Of the properties in a keyframe these two are read. Each becomes its own track, with
            // just the keys that mention it, so a frame that sets opacity alone does not disturb
            // the transform.
            for (const QString& property : {QStringLiteral("opacity"), QStringLiteral("transform")}) {
                Track track;
                track.element = int(index);
                track.attribute = property;
                track.timing = animation.timing;
                track.css = true;
                track.origin = origin;
                track.fillBox = fillBox;
                track.baseOpacity = baseOpacity(node);
                track.baseTransform = SvgTransformList::parse(node.attribute(QStringLiteral("transform")));
                for (const auto& [offset, decls] : frames) {
                    if (decls.contains(property))
                        track.keys.append({offset, decls.value(property)});
                }
                if (track.keys.isEmpty())
                    continue;
                // Stable, so that frames with equal offsets stay in sheet order; sampleAt then
                // settles on the last of them.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                    [](const Key& a, const Key& b) { return a.offset < b.offset; });
                // Missing ends take the element's own value.
                const QString base = property == QLatin1String("opacity") ? QString::number(track.baseOpacity)
                                                                          : QStringLiteral("none");
                // With a lone "50% { opacity: 0.2 }" on an element of opacity 1, the keys become
                // 0: 1, 0.5: 0.2 and 1: 1, so it fades down and back up.
                if (track.keys.first().offset > 0)
                    track.keys.prepend({0, base});
                if (track.keys.last().offset < 1)
                    track.keys.append({1, base});
                // Done once the end keys are in place, since they need their parsed form as well.
                readKeys(track);
                m_tracks.append(track);
            }
        }
    }
}

// Adds one track for each usable animation element. A track is dropped when its target is unknown
// or inside definitions, its begin is no plain time, or it has no values or no duration.
void SvgAnimations::readSmil(const QList<SvgTree::Node*>& elements)
{
    QHash<QString, int> byId;
    QHash<const SvgTree::Node*, int> indices;
    for (qsizetype i = 0; i < elements.size(); ++i) {
        indices.insert(elements[i], int(i));
        const QString id = elements[i]->attribute(QStringLiteral("id"));
        // When an id occurs twice, the first element in the tree keeps it.
        if (!id.isEmpty() && !byId.contains(id))
            byId.insert(id, int(i));
    }
    const auto indexOf = [&](const SvgTree::Node* node) { return indices.value(node, -1); };
    for (const SvgTree::Node* node : elements) {
        if (!SvgTree::isAnimation(*node) || node->name == QLatin1String("animateMotion")
            || node->name == QLatin1String("animateColor"))
            continue;
        QString href = node->attribute(QStringLiteral("href"));
        if (href.isEmpty())
            href = node->attribute(QStringLiteral("xlink:href"));
        // A reference by id goes before the parent. An id that is not found gives -1 and the
        // animation is dropped, not applied to the parent instead.
        const int target = href.startsWith(QLatin1Char('#')) ? byId.value(href.mid(1), -1) : indexOf(node->parent);
        if (target < 0 || SvgTree::isInsideDefinitions(*elements[target]))
            continue;
        const SvgTree::Node& element = *elements[target];

        Track track;
        track.element = target;
        // animateTransform always drives the transform, whatever its attributeName says.
        const bool transform = node->name == QLatin1String("animateTransform");
        track.attribute = transform ? QStringLiteral("transform") : node->attribute(QStringLiteral("attributeName"));
        if (track.attribute.isEmpty())
            continue;
        track.smilType = node->attribute(QStringLiteral("type"));
        if (transform && track.smilType.isEmpty())
            track.smilType = QStringLiteral("translate");
        track.additive = node->attribute(QStringLiteral("additive")) == QLatin1String("sum");
        track.baseOpacity = baseOpacity(element);
        track.baseTransform = SvgTransformList::parse(element.attribute(QStringLiteral("transform")));

        // Only a plain offset starts it; a begin waiting for an event never comes.
        const QString begin = node->attribute(QStringLiteral("begin"));
        // The first entry of a list decides: "1s; go.click" starts after 1 second, while
        // "go.click" cannot be read as a time and ends in the skip below.
        const auto delay = begin.isEmpty() ? std::optional<double>(0) : seconds(begin.split(QLatin1Char(';')).first());
        if (!delay)
            continue;
        track.timing.delay = *delay;
        const QString dur = node->attribute(QStringLiteral("dur"));
        track.timing.duration = seconds(dur).value_or(0);
        const QString repeat = node->attribute(QStringLiteral("repeatCount"));
        // repeatCount goes before repeatDur, except that "indefinite" in either makes it endless.
        // A repeatDur of 5s with a dur of 2s comes to 2.5 iterations.
        const auto repeatDur = seconds(node->attribute(QStringLiteral("repeatDur")));
        if (repeat == QLatin1String("indefinite")
            || node->attribute(QStringLiteral("repeatDur")) == QLatin1String("indefinite"))
            track.timing.iterations = kInfinity;
        else if (!repeat.isEmpty())
            track.timing.iterations = number(repeat, 1);
        else if (repeatDur && track.timing.duration > 0)
            track.timing.iterations = *repeatDur / track.timing.duration;
        track.timing.freeze = node->attribute(QStringLiteral("fill")) == QLatin1String("freeze");

        QStringList values;
        if (node->hasAttribute(QStringLiteral("values"))) {
            values = node->attribute(QStringLiteral("values")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        } else if (node->name == QLatin1String("set")) {
            // The same value at both ends, so the pair of keys that sampleAt looks for exists and
            // the value holds throughout.
            values = {node->attribute(QStringLiteral("to")), node->attribute(QStringLiteral("to"))};
            track.timing.discrete = true;
            // progress() gives nothing without a positive duration. A set without dur therefore
            // gets one second and a freeze, which together hold its value from its begin onwards.
            if (track.timing.duration <= 0) {
                track.timing.duration = 1;
                track.timing.freeze = true;
            }
        } else {
            // Without a from, the animation starts at the element's own value.
            QString from = node->attribute(QStringLiteral("from"));
            if (from.isEmpty())
                from = track.attribute == QLatin1String("opacity") ? QString::number(track.baseOpacity)
                                                                   : element.attribute(track.attribute);
            values = {from, node->attribute(QStringLiteral("to"))};
        }
        for (QString& value : values)
            value = value.trimmed();
        if (values.size() < 1 || track.timing.duration <= 0)
            continue;
        // A single value becomes a constant track with two equal keys.
        if (values.size() == 1)
            values.append(values.first());
        QList<double> keyTimes;
        for (const QString& part :
            node->attribute(QStringLiteral("keyTimes")).split(QLatin1Char(';'), Qt::SkipEmptyParts))
            keyTimes.append(number(part, -1));
        const QString calcMode = node->attribute(QStringLiteral("calcMode"));
        track.timing.discrete = track.timing.discrete || calcMode == QLatin1String("discrete");
        // Key times that are absent or do not pair up with the values are replaced by even steps:
        // four values get 0, 1/3, 2/3 and 1.
        if (keyTimes.size() != values.size()) {
            keyTimes.clear();
            for (qsizetype i = 0; i < values.size(); ++i)
                keyTimes.append(values.size() == 1 ? 0 : double(i) / double(values.size() - 1));
        }
        // The clamp also turns the -1 of an unreadable key time into 0.
        for (qsizetype i = 0; i < values.size(); ++i)
            track.keys.append({std::clamp(keyTimes[i], 0.0, 1.0), values[i]});
        if (calcMode == QLatin1String("spline")) {
            // Each curve belongs to the segment between two keys, by position. The separators are
            // brought to single commas so that easing() can read it: "0.4 0 0.2 1" and "0.4, 0,
            // 0.2, 1" both become "cubic-bezier(0.4,0,0.2,1)".
            for (const QString& spline : node->attribute(QStringLiteral("keySplines")).split(QLatin1Char(';'))) {
                const auto curve = easing(QStringLiteral("cubic-bezier(")
                    + spline.simplified()
                          .replace(QLatin1Char(' '), QLatin1Char(','))
                          .replace(QStringLiteral(",,"), QStringLiteral(","))
                    + QLatin1Char(')'));
                // An unreadable curve is replaced by a straight one instead of being left out,
                // which would move the following curves to the wrong segments.
                track.splines.append(curve.value_or(Curve {0, 0, 1, 1}));
            }
        }
        readKeys(track);
        m_tracks.append(track);
    }
}

// Where in its keys an animation stands at time t, from 0 to 1, or nullopt while it has no effect:
// before its delay, or after its end without a freeze. With duration 2, delay 1 and alternate, t =
// 3.5 gives local 2.5, iteration 1 and fraction 0.25, which is turned round to 0.75.
std::optional<double> SvgAnimations::progress(const Timing& timing, double t)
{
    if (timing.duration <= 0)
        return std::nullopt;
    // A negative delay makes local positive from the start, so the animation is already under way
    // at time 0.
    const double local = t - timing.delay;
    if (local < 0)
        return std::nullopt;
    double iteration = std::floor(local / timing.duration);
    double fraction = local / timing.duration - iteration;
    if (iteration >= timing.iterations) {
        if (!timing.freeze)
            return std::nullopt;
        // Frozen at the end of the last iteration.
        const double last = timing.iterations;
        // Two iterations give iteration 1 and fraction 1, the end of the second and not the start
        // of a third; 1.5 iterations give 1 and 0.5. The iteration has to be right as well,
        // because alternate directions depend on whether it is odd.
        iteration = std::ceil(last) - 1;
        fraction = last - iteration;
    }
    bool reversed = false;
    switch (timing.direction) {
    case Timing::Direction::normal:
        break;
    case Timing::Direction::reverse:
        reversed = true;
        break;
    case Timing::Direction::alternate:
        // Iterations count from 0, so the second, fourth and so on run backwards.
        reversed = std::fmod(iteration, 2.0) == 1.0;
        break;
    case Timing::Direction::alternateReverse:
        reversed = std::fmod(iteration, 2.0) == 0.0;
        break;
    }
    return reversed ? 1.0 - fraction : fraction;
}

// Turns linear progress x into eased progress along a cubic Bézier curve from (0, 0) to (1, 1)
// with the control points b[0], b[1] and b[2], b[3].
double SvgAnimations::ease(const Curve& b, double x)
{
    // Control points on the diagonal make the curve a straight line, so the search can be skipped.
    // This covers "linear".
    if (b[0] == b[1] && b[2] == b[3])
        return x;
    // Solve bx(s) = x for s by bisection, then return by(s).
    const auto curve = [](double p1, double p2, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
    };
    double lo = 0, hi = 1, s = x;
    // Works because x(s) does not fall while both control x values lie within 0 to 1. Forty
    // halvings narrow s down to about 1e-12.
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (curve(b[0], b[2], s) < x)
            lo = s;
        else
            hi = s;
    }
    // May lie outside 0 to 1 when a control y does, as in curves that overshoot; frameAt clamps
    // the opacity for that reason.
    return curve(b[1], b[3], s);
}

// Parses the text of each key once, so that sampling a frame needs no parsing of transforms or
// single numbers.
void SvgAnimations::readKeys(Track& track)
{
    for (Key& key : track.keys) {
        // The two sources write transforms differently: CSS names its functions in the value, SMIL
        // gives bare numbers whose meaning comes from the type attribute.
        if (track.attribute == QLatin1String("transform")) {
            key.transform = track.css ? SvgTransformList::parse(key.value)
                                      : SvgTransformList::fromSmil(track.smilType, key.value);
        } else {
            bool ok = false;
            const double value = key.value.trimmed().toDouble(&ok);
            // Otherwise number stays unset, which sends sampleAt on to blending lists or switching
            // text.
            if (ok && std::isfinite(value))
                key.number = value;
        }
    }
}

// Fills the sample with the track's value at t. False means the track has no effect then, and the
// caller must leave alone what it already has.
bool SvgAnimations::sampleAt(const Track& track, double t, Sample* sample) const
{
    const auto p = progress(track.timing, t);
    if (!p || track.keys.isEmpty())
        return false;
    const double at = std::clamp(*p, 0.0, 1.0);
    qsizetype i = 0;
    // Finds the segment around at, stopping one short of the last key so that a following key
    // exists. With offsets 0, 0.5 and 1, at = 0.75 gives i = 1 and local = (0.75 - 0.5) / 0.5 =
    // 0.5.
    while (i + 1 < track.keys.size() - 1 && track.keys[i + 1].offset <= at)
        ++i;
    const Key& a = track.keys[i];
    const Key& b = track.keys[std::min(i + 1, track.keys.size() - 1)];
    const double span = b.offset - a.offset;
    // Two keys at the same offset leave no span to divide by; the later one then counts in full.
    double local = span > 0 ? std::clamp((at - a.offset) / span, 0.0, 1.0) : 1.0;
    // Easing applies within each segment, not over the whole track, so the curve starts anew at
    // every key.
    if (!track.timing.discrete)
        local = ease(i < track.splines.size() ? track.splines[i] : track.timing.bezier, local);
    // For a discrete track this brings in the last key at the very end; the keys before it are
    // reached by the loop above.
    const bool late = local >= 1.0;

    if (track.attribute == QLatin1String("transform")) {
        sample->matrix = track.timing.discrete
            ? (late ? b.transform : a.transform).matrix()
            : SvgTransformList::interpolate(a.transform, b.transform, local).matrix();
        return true;
    }
    if (a.number && b.number && !track.timing.discrete) {
        sample->number = *a.number + (*b.number - *a.number) * local;
        sample->text = QString::number(*sample->number);
        return true;
    }
    // Lists of numbers blend too; anything else changes at the end.
    const Key& near = late ? b : a;
    // Set before the lists are tried, so that each early return below leaves a complete sample
    // behind.
    sample->number = near.number;
    sample->text = near.value;
    if (track.timing.discrete)
        return true;
    static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
    const QStringList from = a.value.split(separators, Qt::SkipEmptyParts);
    const QStringList to = b.value.split(separators, Qt::SkipEmptyParts);
    // Lists of different lengths have no pairs to blend, so the nearer key's text stands.
    if (from.size() != to.size() || from.isEmpty())
        return true;
    QStringList out;
    for (qsizetype k = 0; k < from.size(); ++k) {
        bool okA = false, okB = false;
        const double x = from[k].toDouble(&okA);
        const double y = to[k].toDouble(&okB);
        // One part that is no number keeps the whole text unblended.
        if (!okA || !okB)
            return true;
        // Halfway from "0 0 100 100" to "0 0 50 100" this gives "0 0 75 100".
        out.append(QString::number(x + (y - x) * local));
    }
    sample->text = out.join(QLatin1Char(' '));
    return true;
}

// Returns the move that brings the transform origin to 0,0 and reports the origin itself, so that
// the caller can move back after the animated matrix.
QTransform SvgAnimations::originShift(const Track& track, const BoxOf& box, QPointF* origin) const
{
    // CSS transforms of SVG elements turn about the origin of the view box
    // unless transform-origin (and transform-box) say otherwise.
    const QRectF reference = track.fillBox && box ? box(track.element) : QRectF();
    // Without fill-box or a box function the reference is an empty rectangle at 0,0, so keywords
    // and percentages come to 0 and lengths count from there. For a box at 10,20 of 100 by 50,
    // "50% 50%" gives 60,45.
    const QStringList parts = track.origin.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const auto coordinate = [&](const QString& text, bool horizontal) {
        const double extent = horizontal ? reference.width() : reference.height();
        const double start = horizontal ? reference.left() : reference.top();
        if (text == QLatin1String("center"))
            return start + extent / 2;
        if (text == QLatin1String("left") || text == QLatin1String("top"))
            return start;
        if (text == QLatin1String("right") || text == QLatin1String("bottom"))
            return start + extent;
        if (text.endsWith(QLatin1Char('%')))
            return start + extent * number(text.chopped(1), 0) / 100.0;
        QString plain = text;
        if (plain.endsWith(QLatin1String("px")))
            plain.chop(2);
        // Plain numbers and px are offsets from the start of the reference; text that cannot be
        // read counts as 0.
        return start + number(plain, 0);
    };
    QPointF point;
    if (!parts.isEmpty()) {
        // A missing second value means the centre. Vertical words may come first: "top left" is
        // swapped to x left and y top, and "top" alone to x center and y top.
        QString x = parts.value(0), y = parts.value(1, QStringLiteral("center"));
        if (x == QLatin1String("top") || x == QLatin1String("bottom"))
            std::swap(x, y);
        point = QPointF(coordinate(x, true), coordinate(y, false));
    }
    if (origin)
        *origin = point;
    return QTransform::fromTranslate(-point.x(), -point.y());
}

// Whether any track of the element sets something other than opacity or transform. Those two come
// back from frameAt as separate values, while the rest are attributes that alter the drawing
// itself. The answer does not depend on the time.
bool SvgAnimations::changesRaster(int element) const
{
    const QList<qsizetype> tracks = m_tracksOf.value(element);
    return std::any_of(tracks.cbegin(), tracks.cend(), [this](qsizetype i) {
        return m_tracks[i].attribute != QLatin1String("opacity") && m_tracks[i].attribute != QLatin1String("transform");
    });
}

// The longest single cycle including its delay, or 0 without tracks. An alternating track needs
// two runs to return to its start: 3 seconds with a delay of 1 give 7. Iteration counts play no
// part, and tracks of different lengths need not be back at their start together.
double SvgAnimations::period() const
{
    double longest = 0;
    for (const Track& track : m_tracks) {
        const double cycle = track.timing.direction == Timing::Direction::alternate
                || track.timing.direction == Timing::Direction::alternateReverse
            ? 2 * track.timing.duration
            : track.timing.duration;
        longest = std::max(longest, cycle + track.timing.delay);
    }
    return longest;
}

// Combines the active tracks of one element. Fields left unset mean that the element keeps its own
// value; where several tracks set the same thing, the later one wins unless it is additive.
SvgAnimations::Frame SvgAnimations::frameAt(int element, double t, const BoxOf& box) const
{
    Frame frame;
    for (const qsizetype i : m_tracksOf.value(element)) {
        const Track& track = m_tracks[i];
        Sample sample;
        if (!sampleAt(track, t, &sample))
            continue;
        if (track.attribute == QLatin1String("opacity")) {
            frame.opacity = std::clamp(sample.number.value_or(track.baseOpacity), 0.0, 1.0);
        } else if (track.attribute == QLatin1String("transform")) {
            if (track.css) {
                QPointF origin;
                const QTransform shift = originShift(track, box, &origin);
                // Qt applies the leftmost matrix first: the origin moves to 0,0, the animated
                // transform acts there, and the last step moves back. The result takes the place
                // of the element's own transform attribute.
                frame.transform = shift * sample.matrix * QTransform::fromTranslate(origin.x(), origin.y());
            } else if (track.additive) {
                // Builds on what earlier tracks produced, or on the element's own transform if
                // there is nothing yet. The sample stands on the left and so acts first, inside
                // the base: a rotation added to a translate(100 0) turns the element before it is
                // moved.
                const QTransform base = frame.transform.value_or(track.baseTransform.matrix());
                frame.transform = sample.matrix * base;
            } else {
                frame.transform = sample.matrix;
            }
        } else {
            frame.attributes.insert(track.attribute, sample.text);
        }
    }
    return frame;
}

// Writes the state at time t into the tree as plain attributes, leaving a still drawing. It
// changes the tree it is given, so a caller that needs the animations again has to keep another
// copy.
void SvgAnimations::apply(SvgTree& tree, double t, const BoxOf& box) const
{
    const QList<SvgTree::Node*> elements = tree.elements();
    for (const int index : m_targets) {
        // Guards against a tree with fewer elements than the one that was read.
        if (index >= elements.size())
            continue;
        SvgTree::Node& node = *elements[index];
        const Frame frame = frameAt(index, t, box);
        if (frame.opacity) {
            // A style property outranks the attribute of the same name, so the old one would hide
            // the value set next.
            node.removeStyleProperty(QStringLiteral("opacity"));
            node.setAttribute(QStringLiteral("opacity"), QString::number(*frame.opacity));
        }
        if (frame.transform) {
            const QTransform& m = *frame.transform;
            // QTransform's members in the order of SVG's matrix(a b c d e f), with the translation
            // last.
            node.setAttribute(QStringLiteral("transform"),
                QStringLiteral("matrix(%1 %2 %3 %4 %5 %6)")
                    .arg(m.m11())
                    .arg(m.m12())
                    .arg(m.m21())
                    .arg(m.m22())
                    .arg(m.dx())
                    .arg(m.dy()));
        }
        for (auto it = frame.attributes.cbegin(); it != frame.attributes.cend(); ++it)
            node.setAttribute(it.key(), it.value());
    }
    // Has to be last: removing animation elements shifts the positions by which the targets were
    // looked up.
    strip(tree);
}

void SvgAnimations::strip(SvgTree& tree)
{
    if (tree.root())
        stripNode(*tree.root());
}
