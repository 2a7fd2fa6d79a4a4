#pragma once

#include <QHashFunctions>
#include <QString>
#include <optional>

// One app's frontmost use today. The bundle identifier is the record's
// identity; equality and hashing still cover every field, so a ranking that
// only changed in seconds compares unequal and gets redrawn.
struct AppUsage {
    QString bundleID;
    QString name;
    double seconds = 0;
    std::optional<QString> iconPath;

    const QString& id() const { return bundleID; }

    bool operator==(const AppUsage&) const = default;
};

size_t qHash(const AppUsage& usage, size_t seed = 0) noexcept;
