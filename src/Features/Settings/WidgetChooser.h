#pragma once

#include "Catalogue/WidgetKind.h"
#include "Catalogue/WidgetSection.h"

#include <QString>
#include <functional>
#include <utility>
#include <vector>

class PreferencesStore;

// What the Widgets tab's chooser lists for a filter and a search text, and
// the texts that go with it. Placement counts cover the whole catalogue, also
// the kinds that no section lists; the desktop count leaves out the placed
// kinds that cannot show for want of their service's connection.
namespace WidgetChooser {

enum class Mode { choose, arrange };
enum class Filter { all, desktop, notch, hidden };

QString modeLabel(Mode mode); // "Choose", "Arrange"
QString rawValue(Filter filter); // "all", "desktop", "notch", "hidden"

// The filter passes the kind's placement, and the search (trimmed of spaces
// and tabs, lower-cased, matched as one string) is empty or found in the
// title, the summary or a search term.
bool matches(WidgetKind kind, Filter filter, const QString& search, const PreferencesStore& prefs);
// The sections with at least one listed kind, each with its listed kinds in
// order.
std::vector<std::pair<WidgetSection, std::vector<WidgetKind>>> listed(
    Filter filter, const QString& search, const PreferencesStore& prefs);
// Whether a kind, placed, waits for a connection and so shows nothing.
using Unavailable = std::function<bool(WidgetKind)>;
int desktopCount(const PreferencesStore& prefs, const Unavailable& unavailable = {});
int notchCount(const PreferencesStore& prefs);
// The note shown when nothing is listed.
QString emptyMessage(Filter filter, const QString& search);
// The four filter labels with the counts: "All", "Desktop 3", "Notch 1",
// "Hidden".
QString filterLabel(Filter filter, const PreferencesStore& prefs, const Unavailable& unavailable = {});

} // namespace WidgetChooser
