#pragma once

#include "Core/RawValue.h"

#include <QString>
#include <QStringList>

// Where the settings window shows a setting, so that its search finds it
// there: the tab (by its raw value), the control to scroll to, and the
// title, symbol, tint and words the result is listed and found by.
struct PreferenceSearch {
    struct Tint {
        double red;
        double green;
        double blue;
    };

    // The tints the settings search shows beside a result.
    static constexpr Tint grey {0.45, 0.48, 0.55};
    static constexpr Tint blue {0.36, 0.42, 0.95};
    static constexpr Tint teal {0.2, 0.62, 0.7};
    static constexpr Tint orange {0.95, 0.55, 0.22};
    static constexpr Tint green {0.3, 0.7, 0.48};

    QString tab;
    QString anchor;
    QString title;
    QString symbol;
    Tint tint;
    QStringList keywords;
    // The entry's own id where it differs from the anchor (a switch inside
    // another setting's card).
    QString id = QString();

    QString entryId() const { return id.isEmpty() ? anchor : id; }

    // An entry on each tab, in the tab's tint.
    static PreferenceSearch widgets(
        const QString& anchor, const QString& title, const QString& symbol, const QStringList& keywords)
    {
        return {QStringLiteral("display"), anchor, title, symbol, blue, keywords};
    }
    static PreferenceSearch wallpaper(
        const QString& anchor, const QString& title, const QString& symbol, const QStringList& keywords)
    {
        return {QStringLiteral("wallpaper"), anchor, title, symbol, teal, keywords};
    }
    static PreferenceSearch pet(
        const QString& anchor, const QString& title, const QString& symbol, const QStringList& keywords)
    {
        return {QStringLiteral("pet"), anchor, title, symbol, orange, keywords};
    }
    // A wellbeing entry is also found as a wellbeing reminder.
    static PreferenceSearch wellbeing(
        const QString& anchor, const QString& title, const QString& symbol, QStringList keywords)
    {
        keywords << QStringLiteral("wellbeing") << QStringLiteral("reminder");
        return {QStringLiteral("wellbeing"), anchor, title, symbol, green, keywords};
    }
    static PreferenceSearch general(
        const QString& anchor, const QString& title, const QString& symbol, Tint tint, const QStringList& keywords)
    {
        return {QStringLiteral("general"), anchor, title, symbol, tint, keywords};
    }

    // The names of an enumeration's cases, capitalised, as search words.
    template <typename E> static QStringList caseNames()
    {
        QStringList names;
        for (const E value : allCasesOf<E>()) {
            QString name = rawValue(value);
            if (!name.isEmpty())
                name[0] = name[0].toUpper();
            names << name;
        }
        return names;
    }
};
