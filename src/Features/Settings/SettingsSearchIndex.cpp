/*
 * Builds a flat list of searchable settings once, then ranks it against a query on demand. The
 * constructor gathers entries from the widget catalogue, the settings rows, the scenes, the pets
 * and fixed texts. search() normalises the query, drops entries the caller does not offer, scores
 * the rest and returns copies of the best. Query and entry text pass through the same folding, so
 * they compare alike. The order in which entries are appended matters, since it settles ties
 * between equal scores and titles.
 */
#include "Features/Settings/SettingsSearchIndex.h"

#include "Catalogue/WidgetKind.h"
#include "Catalogue/WidgetSection.h"
#include "Core/LiveWallpaperID.h"
#include "Core/PetKind.h"
#include "State/SettingRow.h"
#include "Surface/Settings/SettingsAnchors.h"

#include <algorithm>

namespace {

QColor tileColour(double red, double green, double blue)
{
    return QColor::fromRgbF(float(red), float(green), float(blue));
}

// These are set up during static initialisation, so an index must not be built from another file's
// static initialiser, which could run before them.
const QColor kGrey = tileColour(0.45, 0.48, 0.55);
const QColor kBlue = tileColour(0.36, 0.42, 0.95);
const QColor kTeal = tileColour(0.2, 0.62, 0.7);
const QColor kOrange = tileColour(0.95, 0.55, 0.22);
const QColor kRed = tileColour(0.95, 0.33, 0.3);
const QColor kIntegrationGreen = tileColour(0.26, 0.65, 0.48);
const QColor kPermissionRed = tileColour(0.9, 0.36, 0.36);
const QColor kTileBlack = tileColour(0, 0, 0);

// The mood word each scene is listed with, so "cozy" finds the fireflies.
QString moodOf(LiveWallpaperID scene)
{
    // A scene without a case here falls through to an empty mood. As a keyword that matches
    // nothing, because score() rejects empty queries before it looks at keywords.
    switch (scene) {
    case LiveWallpaperID::aurora:
        return QStringLiteral("Moody");
    case LiveWallpaperID::lumen:
        return QStringLiteral("Bright");
    case LiveWallpaperID::tide:
        return QStringLiteral("Calm");
    case LiveWallpaperID::dunes:
        return QStringLiteral("Warm");
    case LiveWallpaperID::nightfall:
        return QStringLiteral("Starry");
    case LiveWallpaperID::fireflies:
        return QStringLiteral("Cozy");
    case LiveWallpaperID::snowfall:
        return QStringLiteral("Quiet");
    case LiveWallpaperID::ripple:
        return QStringLiteral("Mindful");
    case LiveWallpaperID::orbit:
        return QStringLiteral("Focus");
    case LiveWallpaperID::bloom:
        return QStringLiteral("Fresh");
    case LiveWallpaperID::breathe:
        return QStringLiteral("Calming");
    case LiveWallpaperID::jellies:
        return QStringLiteral("Dreamy");
    case LiveWallpaperID::mist:
        return QStringLiteral("Serene");
    case LiveWallpaperID::rain:
        return QStringLiteral("Soothing");
    }
    return QString();
}

// The animal's display name: its raw value with a capital.
QString nameOf(PetKind kind)
{
    QString name = rawValue(kind);
    // Indexing the first character of an empty string is invalid, hence the check.
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    return name;
}

SettingsSearchEntry fixed(const QString& id, const QString& title, const QString& location, const QString& symbol,
    const QColor& color, SettingsTab tab, const QString& anchor, const QStringList& keywords)
{
    return SettingsSearchEntry {id, title, location, symbol, color, tab, anchor, keywords};
}

SettingsSearchEntry general(const QString& anchor, const QString& title, const QString& symbol, const QColor& color,
    const QStringList& keywords)
{
    // The anchor doubles as the entry's id, here and in permission() and about(), so two such
    // entries must not share an anchor if their ids are to stay distinct.
    return fixed(anchor, title, QStringLiteral("General"), symbol, color, SettingsTab::general, anchor, keywords);
}

SettingsSearchEntry permission(
    const QString& anchor, const QString& title, const QString& symbol, const QStringList& keywords)
{
    return fixed(anchor, title, QStringLiteral("Permissions"), symbol, kPermissionRed, SettingsTab::permissions, anchor,
        keywords);
}

SettingsSearchEntry about(
    const QString& anchor, const QString& title, const QString& symbol, const QStringList& keywords)
{
    return fixed(anchor, title, QStringLiteral("About"), symbol, kGrey, SettingsTab::about, anchor, keywords);
}

// The settings that the tab shows, from their rows.
void appendRows(std::vector<SettingsSearchEntry>& list, const std::vector<SettingRowInfo>& rows, SettingsTab tab)
{
    for (const SettingRowInfo& row : rows) {
        // The search part is optional and must be tested before it is read. A tab text that names
        // no tab converts to an empty optional, which equals no tab, so that row is skipped rather
        // than listed in the wrong place.
        if (!row.search || fromRawValue<SettingsTab>(row.search->tab) != tab)
            continue;
        const PreferenceSearch& search = *row.search;
        list.push_back({search.entryId(), search.title, SettingsTabs::title(tab), search.symbol,
            tileColour(search.tint.red, search.tint.green, search.tint.blue), tab, search.anchor, search.keywords});
    }
}

// Appends in a fixed order, which search() falls back on for hits with the same score and title.
// The rows are scanned again for each appendRows() call, and their relative order is kept.
std::vector<SettingsSearchEntry> buildEntries(const std::vector<SettingRowInfo>& rows)
{
    namespace A = SettingsAnchors;
    std::vector<SettingsSearchEntry> list;
    // A capacity hint that saves reallocations; the list may grow past it.
    list.reserve(140);

    // Widgets, section by section.
    for (const WidgetSection& section : WidgetKinds::settingsSections()) {
        for (const WidgetKind kind : section.kinds) {
            QStringList keywords = WidgetKinds::searchTerms(kind);
            // The summary joins as one whole keyword, so a query that opens it scores 30 and a
            // query found further inside it scores 20.
            keywords << WidgetKinds::summary(kind);
            list.push_back({A::widget(kind), WidgetKinds::title(kind), QStringLiteral("Widgets · ") + section.title,
                WidgetKinds::icon(kind), WidgetKinds::tint(kind), SettingsTab::display, A::widget(kind), keywords});
        }
    }

    const QString widgets = QStringLiteral("Widgets");
    list.push_back(fixed(A::widgetsNotch, QStringLiteral("Notch"), widgets,
        QStringLiteral("rectangle.topthird.inset.filled"), kTileBlack, SettingsTab::display, A::widgetsNotch,
        {QStringLiteral("hover"), QStringLiteral("dynamic island"), QStringLiteral("menu bar"),
            QStringLiteral("top of screen")}));
    list.push_back(fixed(A::widgetsPersona, QStringLiteral("Start from a preset"), widgets,
        QStringLiteral("person.crop.circle.badge.checkmark"), kBlue, SettingsTab::display, A::widgetsPersona,
        {QStringLiteral("persona"), QStringLiteral("student"), QStringLiteral("creative"), QStringLiteral("developer"),
            QStringLiteral("founder"), QStringLiteral("calm"), QStringLiteral("setup")}));
    // Rows get into the search only through a call like this for their tab. A row whose search
    // part names a tab without such a call in this function, for example about, produces no entry.
    appendRows(list, rows, SettingsTab::display);
    appendRows(list, rows, SettingsTab::wallpaper);

    for (const LiveWallpaperID scene : allCasesOf<LiveWallpaperID>()) {
        // The prefix keeps scene ids apart from the pet and integration ids built the same way.
        // The scenes share the gallery's anchor, so an entry leads to the gallery and not to a
        // single scene.
        list.push_back(fixed(QStringLiteral("scene.") + rawValue(scene), title(scene),
            QStringLiteral("Wallpaper · Live scenes"), QStringLiteral("sparkles"), kTeal, SettingsTab::wallpaper,
            A::wallpaperGallery, {moodOf(scene), QStringLiteral("wallpaper"), QStringLiteral("scene")}));
    }

    appendRows(list, rows, SettingsTab::pet);
    for (const PetKind kind : allCasesOf<PetKind>()) {
        list.push_back(fixed(QStringLiteral("pet.kind.") + rawValue(kind), nameOf(kind),
            QStringLiteral("Desktop Pet · Animals"), QStringLiteral("pawprint"), kOrange, SettingsTab::pet,
            A::petAnimal, {QStringLiteral("pet"), QStringLiteral("animal")}));
    }
    appendRows(list, rows, SettingsTab::wellbeing);

    list.push_back(general(A::generalLogin, QStringLiteral("Open at login"), QStringLiteral("power"), kGrey,
        {QStringLiteral("startup"), QStringLiteral("launch"), QStringLiteral("boot")}));
    appendRows(list, rows, SettingsTab::general);
    list.push_back(
        general(A::generalHideFiles, QStringLiteral("Hide Desktop files"), QStringLiteral("eye.slash"), kGrey,
            {QStringLiteral("icons"), QStringLiteral("clean desktop"), QStringLiteral("finder"),
                QStringLiteral("file manager")}));
    list.push_back(general(A::generalMeetingTitles, QStringLiteral("Show meeting titles"), QStringLiteral("calendar"),
        kRed, {QStringLiteral("privacy"), QStringLiteral("calendar"), QStringLiteral("event names")}));

    const QStringList services = {QStringLiteral("Stripe"), QStringLiteral("ChartMogul"),
        QStringLiteral("Lemon Squeezy"), QStringLiteral("Dodo Payments"), QStringLiteral("Gumroad"),
        QStringLiteral("Polar"), QStringLiteral("TrustMRR"), QStringLiteral("Ahrefs"), QStringLiteral("GitHub"),
        QStringLiteral("RSS feed"), QStringLiteral("Custom API"), QStringLiteral("Reddit"), QStringLiteral("Bluesky"),
        QStringLiteral("Product Hunt"), QStringLiteral("Hacker News"), QStringLiteral("CoinGecko"),
        QStringLiteral("Exchange rate"), QStringLiteral("Quote of the day"), QStringLiteral("Plausible"),
        QStringLiteral("OpenAI"), QStringLiteral("Claude"), QStringLiteral("Vercel"), QStringLiteral("Netlify")};
    for (const QString& name : services) {
        // No anchor is given, so these entries name just the integrations tab. The id is made from
        // the displayed name, so rewording a name changes its id too.
        list.push_back({QStringLiteral("integration.") + name, name, QStringLiteral("Integrations"),
            QStringLiteral("puzzlepiece.extension"), kIntegrationGreen, SettingsTab::integrations, std::nullopt,
            {QStringLiteral("connect"), QStringLiteral("api key"), QStringLiteral("integration")}});
    }

    list.push_back(permission(A::permAccessibility, QStringLiteral("Accessibility permission"),
        QStringLiteral("keyboard"), {QStringLiteral("typing"), QStringLiteral("privacy"), QStringLiteral("allow")}));
    list.push_back(permission(A::permLocation, QStringLiteral("Location permission"), QStringLiteral("location"),
        {QStringLiteral("weather"), QStringLiteral("privacy"), QStringLiteral("allow")}));
    list.push_back(permission(A::permCalendar, QStringLiteral("Calendar permission"), QStringLiteral("calendar"),
        {QStringLiteral("meetings"), QStringLiteral("privacy"), QStringLiteral("allow")}));
    list.push_back(permission(A::permReminders, QStringLiteral("Reminders permission"), QStringLiteral("checklist"),
        {QStringLiteral("privacy"), QStringLiteral("allow")}));
    list.push_back(
        permission(A::permPhotoFolders, QStringLiteral("Photo folders"), QStringLiteral("photo.on.rectangle"),
            {QStringLiteral("memories"), QStringLiteral("pictures"), QStringLiteral("photos"), QStringLiteral("folder"),
                QStringLiteral("privacy")}));

    list.push_back(about(A::aboutUpdates, QStringLiteral("Check for updates"), QStringLiteral("arrow.down.circle"),
        {QStringLiteral("update"), QStringLiteral("version"), QStringLiteral("upgrade")}));
    list.push_back(about(A::aboutStats, QStringLiteral("Share anonymous usage stats"), QStringLiteral("chart.bar"),
        {QStringLiteral("analytics"), QStringLiteral("privacy"), QStringLiteral("telemetry"), QStringLiteral("data")}));
    list.push_back(about(A::aboutSupport, QStringLiteral("Contact support"), QStringLiteral("lifepreserver"),
        {QStringLiteral("help"), QStringLiteral("feedback"), QStringLiteral("bug")}));
    return list;
}

// Composing after lower-casing makes an "e" followed by a combining acute accent equal to the
// single character "é". Accents themselves are kept, so "cafe" does not match "café".
QString folded(const QString& text)
{
    return text.toLower().normalized(QString::NormalizationForm_C);
}

bool isBlankCharacter(QChar c)
{
    return c == u' ' || c == u'\t';
}

// The title's words: the runs between characters that are neither letters nor
// digits ("24-hour clock" has 24, hour and clock).
bool aWordStartsWith(const QString& title, const QString& query)
{
    // start is the index where the current word began, or -1 between words. The loop runs one step
    // past the last character so that a word at the very end is closed and tested as well. With
    // "24-hour clock" and "ho", the run "24" fails at index 2, then "hour" (3 to 6) is tested at
    // index 7 and matches. A query with a space or hyphen in it cannot match here, since no run
    // contains one; "hour cl" is left to the contains test in score().
    qsizetype start = -1;
    for (qsizetype i = 0; i <= title.size(); ++i) {
        const bool inWord = i < title.size() && title.at(i).isLetterOrNumber();
        if (inWord && start < 0) {
            start = i;
        } else if (!inWord && start >= 0) {
            if (QStringView(title).mid(start, i - start).startsWith(query))
                return true;
            start = -1;
        }
    }
    return false;
}

} // namespace

// The entries are built here once and the rows are not kept, so later changes to the rows do not
// reach this index.
SettingsSearchIndex::SettingsSearchIndex(const std::vector<SettingRowInfo>& rows)
    : m_entries(buildEntries(rows))
{
}

// Moves two ends inwards over spaces and tabs and folds what lies between, leaving inner blanks
// alone: two spaces, "Dark Mode" and a tab give begin 2, end 11 and "dark mode". For an all-blank
// query begin meets end and the result is empty.
QString SettingsSearchIndex::normalise(const QString& query)
{
    qsizetype begin = 0;
    qsizetype end = query.size();
    while (begin < end && isBlankCharacter(query.at(begin)))
        ++begin;
    while (end > begin && isBlankCharacter(query.at(end - 1)))
        --end;
    return folded(query.mid(begin, end - begin));
}

// The tests run from the highest score to the lowest, so the first that holds is the entry's best.
// The query must already be normalised: the entry's text is lower-cased here, so a capital letter
// in the query would never match.
int SettingsSearchIndex::score(const SettingsSearchEntry& entry, const QString& query)
{
    // Every string starts with the empty string, so without this check an empty query would score
    // at least 80 on each entry.
    if (query.isEmpty())
        return 0;
    const QString title = folded(entry.title);
    if (title == query)
        return 100;
    if (title.startsWith(query))
        return 80;
    if (aWordStartsWith(title, query))
        return 60;
    if (title.contains(query))
        return 40;
    QStringList keywords;
    keywords.reserve(entry.keywords.size());
    for (const QString& keyword : entry.keywords)
        keywords << folded(keyword);
    // Two separate passes let a later keyword that starts with the query beat an earlier one that
    // merely contains it. For "b", "Contact support" has "feedback" before "bug", yet scores 30
    // and not 20.
    for (const QString& keyword : std::as_const(keywords)) {
        if (keyword.startsWith(query))
            return 30;
    }
    for (const QString& keyword : std::as_const(keywords)) {
        if (keyword.contains(query))
            return 20;
    }
    // The weakest test lets a tab's name list its entries: "gen" misses the title and keywords of
    // "Open at login" but is found in "General", giving 5.
    if (folded(entry.location).contains(query))
        return 5;
    return 0;
}

QList<SettingsSearchEntry> SettingsSearchIndex::search(const QString& query, const Offered& offered) const
{
    const QString normalised = normalise(query);
    if (normalised.isEmpty())
        return {};
    struct Hit {
        int score;
        // Points into m_entries, which this const method leaves unchanged, so sorting moves small
        // records instead of whole entries.
        const SettingsSearchEntry* entry;
    };
    std::vector<Hit> hits;
    for (const SettingsSearchEntry& entry : m_entries) {
        // An empty std::function converts to false, so without a filter every entry goes on to be
        // scored.
        if (offered && !offered(entry))
            continue;
        if (const int points = score(entry, normalised); points > 0)
            hits.push_back({points, &entry});
    }
    // Entries equal in score and title compare as neither before the other, and the stable sort
    // then keeps their list order. For "privacy", both "Calendar permission" and "Accessibility
    // permission" score 30, so the title puts Accessibility first.
    std::stable_sort(hits.begin(), hits.end(), [](const Hit& a, const Hit& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return a.entry->title < b.entry->title;
    });
    QList<SettingsSearchEntry> result;
    for (const Hit& hit : hits) {
        // The cut comes after sorting, so what is dropped ranks lowest, not last in the list.
        if (result.size() == maxResults)
            break;
        result << *hit.entry;
    }
    return result;
}
