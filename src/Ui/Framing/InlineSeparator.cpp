/*
 * Joins the non-empty parts of a line with a spaced middle dot, kept as one shared static string.
 */
#include "Ui/Framing/InlineSeparator.h"

const QString& InlineSeparator::text()
{
    static const QString separator = QStringLiteral(" \u00B7 ");
    return separator;
}

QString InlineSeparator::join(const QStringList& parts)
{
    QStringList given;
    for (const QString& part : parts) {
        if (!part.isEmpty())
            given.append(part);
    }
    return given.join(text());
}
