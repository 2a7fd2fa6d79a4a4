#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>

// The XSETTINGS wire format: the value of the _XSETTINGS_SETTINGS property
// a settings manager keeps on its selection window. Integers become int,
// strings QString, colours a list of four ints (red, green, blue, alpha).
namespace XSettingsData {
// Every setting in data; nullopt when the data is cut short or malformed
// (a manager in the middle of writing, or not a settings manager at all).
std::optional<QHash<QString, QVariant>> parse(const QByteArray& data);
} // namespace XSettingsData
