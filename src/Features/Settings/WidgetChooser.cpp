/*
 * Decides which widget kinds the chooser lists and words its labels and notes. It keeps no state:
 * each call reads placements afresh from the preferences, so labels and lists have to be asked for
 * again after a placement changes. A kind has to pass the filter first and then the search, and
 * listed applies that test section by section, while the counts walk the whole catalogue and
 * ignore the search.
 */
#include "Features/Settings/WidgetChooser.h"

#include "State/PreferencesStore.h"

namespace {

// Trims from both ends with indexes and copies once. Two spaces, "Clock" and a tab give begin 2
// and end 7, so mid(2, 5) yields "clock". Text of blanks alone leaves begin equal to end and gives
// an empty string, which matches treats as no search.
QString normalisedSearch(const QString& search)
{
    qsizetype begin = 0;
    qsizetype end = search.size();
    const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (begin < end && blank(search.at(begin)))
        ++begin;
    while (end > begin && blank(search.at(end - 1)))
        --end;
    return search.mid(begin, end - begin).toLower();
}

// An empty unavailable function is allowed: it is tested before the call, and every kind with the
// placement then counts.
int countPlaced(const PreferencesStore& prefs, WidgetPlacement placement, const WidgetChooser::Unavailable& unavailable)
{
    int count = 0;
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        if (prefs.placement(kind) == placement && !(unavailable && unavailable(kind)))
            ++count;
    }
    return count;
}

} // namespace

QString WidgetChooser::modeLabel(Mode mode)
{
    return mode == Mode::choose ? QStringLiteral("Choose") : QStringLiteral("Arrange");
}

QString WidgetChooser::rawValue(Filter filter)
{
    switch (filter) {
    case Filter::all:
        return QStringLiteral("all");
    case Filter::desktop:
        return QStringLiteral("desktop");
    case Filter::notch:
        return QStringLiteral("notch");
    case Filter::hidden:
        return QStringLiteral("hidden");
    }
    // Reached only by a value outside the enumerators, as each of them returns above.
    return QString();
}

bool WidgetChooser::matches(WidgetKind kind, Filter filter, const QString& search, const PreferencesStore& prefs)
{
    switch (filter) {
    case Filter::all:
        break;
    case Filter::desktop:
        if (prefs.placement(kind) != WidgetPlacement::always)
            return false;
        break;
    case Filter::notch:
        if (prefs.placement(kind) != WidgetPlacement::notch)
            return false;
        break;
    case Filter::hidden:
        if (prefs.placement(kind) != WidgetPlacement::off)
            return false;
        break;
    }
    // Inner blanks are kept, so a query of two words has to occur in that order, with the same
    // spacing, within a single title, summary or term. Words spread over title and summary do not
    // match.
    const QString query = normalisedSearch(search);
    if (query.isEmpty())
        return true;
    if (WidgetKinds::title(kind).toLower().contains(query) || WidgetKinds::summary(kind).toLower().contains(query))
        return true;
    for (const QString& term : WidgetKinds::searchTerms(kind)) {
        if (term.toLower().contains(query))
            return true;
    }
    return false;
}

std::vector<std::pair<WidgetSection, std::vector<WidgetKind>>> WidgetChooser::listed(
    Filter filter, const QString& search, const PreferencesStore& prefs)
{
    std::vector<std::pair<WidgetSection, std::vector<WidgetKind>>> result;
    for (const WidgetSection& section : WidgetKinds::settingsSections()) {
        std::vector<WidgetKind> kinds;
        for (const WidgetKind kind : section.kinds) {
            if (matches(kind, filter, search, prefs))
                kinds.push_back(kind);
        }
        // A section with no match is dropped, so a caller that gets an empty result knows there is
        // nothing to list and can show emptyMessage.
        if (!kinds.empty())
            result.emplace_back(section, std::move(kinds));
    }
    return result;
}

int WidgetChooser::desktopCount(const PreferencesStore& prefs, const Unavailable& unavailable)
{
    return countPlaced(prefs, WidgetPlacement::always, unavailable);
}

int WidgetChooser::notchCount(const PreferencesStore& prefs)
{
    // Passes no unavailable function, so kinds waiting for a connection are counted here, unlike
    // in a desktop count that is given one.
    return countPlaced(prefs, WidgetPlacement::notch, {});
}

QString WidgetChooser::emptyMessage(Filter filter, const QString& search)
{
    // A search text takes precedence over the filter's own note and is quoted as typed, not in the
    // trimmed, lower-case form used for matching.
    if (!search.isEmpty())
        return QStringLiteral("No widget matches \u201C") + search + QStringLiteral("\u201D.");
    switch (filter) {
    case Filter::desktop:
        return QStringLiteral("Nothing on the desktop right now.");
    case Filter::notch:
        return QStringLiteral("Nothing in the notch yet. Set a widget to Notch to put it there.");
    case Filter::all:
    case Filter::hidden:
        break;
    }
    return QStringLiteral("Nothing here.");
}

QString WidgetChooser::filterLabel(Filter filter, const PreferencesStore& prefs, const Unavailable& unavailable)
{
    switch (filter) {
    case Filter::all:
        return QStringLiteral("All");
    case Filter::desktop:
        return QStringLiteral("Desktop ") + QString::number(desktopCount(prefs, unavailable));
    case Filter::notch:
        return QStringLiteral("Notch ") + QString::number(notchCount(prefs));
    case Filter::hidden:
        return QStringLiteral("Hidden");
    }
    return QString();
}
