#pragma once

#include <QList>
#include <QString>
#include <QTransform>

// A list of transform functions as SVG attributes and CSS write them
// ("translate(10 20) rotate(30, 5, 5)", "translateX(12px) scale(1.1)"),
// kept as functions so two lists of the same shape interpolate function by
// function, the way browsers animate them.
struct SvgTransformList {
    struct Function {
        QString name; // translate, translateX, translateY, scale, scaleX, scaleY, rotate, skewX, skewY, matrix
        QList<double> arguments; // lengths in user units, angles in degrees
        bool operator==(const Function&) const = default;
    };
    QList<Function> functions;

    // Unknown functions and malformed arguments are skipped.
    static SvgTransformList parse(const QString& text);
    // The SMIL form: the type of animateTransform and one value's numbers.
    static SvgTransformList fromSmil(const QString& type, const QString& values);

    QTransform matrix() const;
    bool isEmpty() const { return functions.isEmpty(); }
    bool sameShape(const SvgTransformList& other) const;
    // Function by function when both lists have the same shape, else the
    // matrices blended entry by entry.
    static SvgTransformList interpolate(const SvgTransformList& from, const SvgTransformList& to, double progress);

    bool operator==(const SvgTransformList&) const = default;
};
