#include "App/WidgetKind.h"
#include "App/WidgetSection.h"

#include <iterator>

// The fixed texts of the widget catalogue: what the settings rows, the settings
// search and the onboarding previews show for each kind.

namespace {

struct CatalogueText {
    WidgetKind kind;
    const char* title;
    const char* icon; // symbol name, resolved through the icon table
    double red;
    double green;
    double blue;
    const char* summary;
};

// One row per kind, in catalogue order; the static_assert below keeps the rows
// and the enum in step when a kind is added.
constexpr CatalogueText kTexts[] = {
    {WidgetKind::clock, "Time & date", "clock", 0.36, 0.42, 0.95,
        "The big clock, greeting and date. Pick a face in options."},
    {WidgetKind::weather, "Weather", "cloud.sun", 0.25, 0.62, 0.95, "Temperature and conditions where you are."},
    {WidgetKind::meeting, "Next meeting", "calendar", 0.95, 0.33, 0.3, "Your next meeting and how soon it starts."},
    {WidgetKind::currentApp, "Current app", "app.dashed", 0.45, 0.36, 0.85, "The app you're using right now."},
    {WidgetKind::topApp, "App you live in", "star", 0.45, 0.36, 0.85, "The app you've spent most time in today."},
    {WidgetKind::appRanking, "App usage ranking", "chart.bar", 0.45, 0.36, 0.85,
        "Where your time went today, app by app."},
    {WidgetKind::rhythm, "Your rhythm", "waveform.path.ecg", 0.45, 0.36, 0.85,
        "Typing pace, app switches and mouse travel."},
    {WidgetKind::desktop, "Desktop tidiness", "menubar.dock.rectangle", 0.42, 0.48, 0.56,
        "How tidy your Desktop folder is."},
    {WidgetKind::machine, "Machine stats", "cpu", 0.42, 0.48, 0.56, "Battery, CPU, memory, disk, Wi-Fi and uptime."},
    {WidgetKind::revenue, "Revenue (Stripe)", "creditcard", 0.26, 0.65, 0.48, "Stripe sales, MRR and customers today."},
    {WidgetKind::github, "GitHub", "chevron.left.forwardslash.chevron.right", 0.3, 0.32, 0.38,
        "Stars, followers and open pull requests."},
    {WidgetKind::githubGraph, "GitHub contributions", "square.grid.3x3.fill", 0.3, 0.32, 0.38,
        "Your GitHub contribution graph."},
    {WidgetKind::customAPIs, "Custom integrations", "puzzlepiece.extension", 0.3, 0.32, 0.38,
        "Any number from any API you connect."},
    {WidgetKind::chartmogul, "ChartMogul", "chart.line.uptrend.xyaxis", 0.26, 0.65, 0.48,
        "MRR, ARR and customers from ChartMogul."},
    {WidgetKind::lemonsqueezy, "Lemon Squeezy", "cart", 0.26, 0.65, 0.48, "Revenue and customers from Lemon Squeezy."},
    {WidgetKind::dodo, "Dodo Payments", "creditcard.circle", 0.26, 0.65, 0.48,
        "Revenue and customers from Dodo Payments."},
    {WidgetKind::openai, "OpenAI spend", "brain", 0.85, 0.48, 0.32, "What you've spent on OpenAI this month."},
    {WidgetKind::claude, "Claude spend", "sparkles", 0.85, 0.48, 0.32, "What you've spent on Claude this month."},
    {WidgetKind::quote, "Quote of the day", "quote.bubble", 0.92, 0.7, 0.18, "A short quote to start the day."},
    {WidgetKind::reminders, "Reminders", "checklist", 0.95, 0.33, 0.3, "Reminders due today and overdue."},
    {WidgetKind::countdowns, "Event countdowns", "calendar.badge.clock", 0.36, 0.42, 0.95,
        "Days until launches, trips and deadlines you add."},
    {WidgetKind::progress, "Month & year progress", "chart.bar.fill", 0.36, 0.42, 0.95,
        "How much of the month and year has passed."},
    {WidgetKind::devices, "Device batteries", "airpodspro", 0.42, 0.48, 0.56,
        "Battery levels of AirPods, mouse and keyboard."},
    {WidgetKind::analytics, "Site analytics", "chart.xyaxis.line", 0.95, 0.5, 0.25,
        "Visitors and pageviews from Plausible."},
    {WidgetKind::trustmrr, "TrustMRR", "building.2", 0.26, 0.65, 0.48, "Verified revenue from TrustMRR."},
    {WidgetKind::ahrefs, "Domain Rating", "link", 0.95, 0.5, 0.25, "Your site's Domain Rating."},
    {WidgetKind::coingecko, "Crypto price", "bitcoinsign.circle", 0.2, 0.68, 0.42, "Crypto prices and today's change."},
    {WidgetKind::hackernews, "Hacker News", "flame", 0.95, 0.5, 0.25, "Your Hacker News karma."},
    {WidgetKind::reddit, "Reddit", "bubble.left.and.bubble.right", 0.95, 0.5, 0.25, "Your Reddit karma."},
    {WidgetKind::producthunt, "Product Hunt", "p.circle", 0.95, 0.5, 0.25, "Your Product Hunt followers and votes."},
    {WidgetKind::bluesky, "Bluesky", "cloud", 0.95, 0.5, 0.25, "Your Bluesky followers."},
    {WidgetKind::currency, "Exchange rate", "arrow.left.arrow.right", 0.2, 0.68, 0.42, "A live exchange rate."},
    {WidgetKind::gumroad, "Gumroad", "bag", 0.26, 0.65, 0.48, "Sales from Gumroad."},
    {WidgetKind::polar, "Polar", "bolt.circle", 0.26, 0.65, 0.48, "Revenue from Polar."},
    {WidgetKind::vercel, "Vercel", "triangle", 0.3, 0.32, 0.38, "Your latest Vercel deployments."},
    {WidgetKind::netlify, "Netlify", "globe", 0.3, 0.32, 0.38, "Your latest Netlify deploys."},
    {WidgetKind::rss, "RSS feed", "dot.radiowaves.up.forward", 0.3, 0.32, 0.38, "The latest posts from a feed."},
    {WidgetKind::sun, "Sunset countdown", "sunset", 0.98, 0.62, 0.2, "Time until sunset or sunrise."},
    {WidgetKind::airQuality, "Air quality", "aqi.medium", 0.25, 0.62, 0.95, "Air quality index outside."},
    {WidgetKind::onThisDay, "On this day in history", "book.closed", 0.92, 0.7, 0.18,
        "Something that happened on this date in history."},
    {WidgetKind::nasa, "Picture of the day", "moon.stars", 0.33, 0.33, 0.55, "NASA's astronomy picture of the day."},
    {WidgetKind::iss, "Space station", "globe.americas", 0.33, 0.33, 0.55,
        "Where the International Space Station is now."},
    {WidgetKind::nowPlaying, "Now playing", "music.note", 0.98, 0.28, 0.4,
        "What's playing in Music, Spotify or YouTube, with controls."},
    {WidgetKind::timers, "Timers", "timer", 0.4, 0.45, 0.52,
        "Countdown timers. Start one from the tray menu or the notch."},
    {WidgetKind::clipboard, "Clipboard history", "doc.on.clipboard", 0.4, 0.45, 0.52,
        "Things you copied recently, one click to copy again."},
    {WidgetKind::fileShelf, "File shelf", "tray.and.arrow.down", 0.4, 0.45, 0.52,
        "Drop files on the notch to keep them handy."},
    {WidgetKind::focus, "Focus timer", "scope", 0.55, 0.4, 0.92, "A focus timer with a calm countdown ring."},
    {WidgetKind::water, "Water", "drop", 0.16, 0.7, 0.86, "Glasses today, your goal and your streak."},
    {WidgetKind::screenTime, "Screen time", "hourglass", 0.45, 0.36, 0.85, "Active time today and your top apps."},
    {WidgetKind::mood, "Mood & gratitude", "face.smiling", 0.55, 0.4, 0.92,
        "Today's mood, your streak and a line of gratitude."},
    {WidgetKind::agenda, "Today's agenda", "list.bullet.rectangle", 0.95, 0.33, 0.3,
        "The rest of today's events as a timeline."},
    {WidgetKind::hourly, "Hourly forecast", "cloud.rain", 0.25, 0.62, 0.95,
        "The next 12 hours, with a heads-up before rain."},
    {WidgetKind::worldClocks, "World clocks", "globe", 0.36, 0.42, 0.95, "The time in up to four other cities."},
    {WidgetKind::birthdays, "Birthdays", "gift", 0.93, 0.36, 0.62, "Birthdays coming up in the next 30 days."},
    {WidgetKind::stickyNote, "Sticky note", "note.text", 0.92, 0.7, 0.18, "A short note pinned to your desktop."},
    {WidgetKind::moon, "Moon phase", "moonphase.waxing.gibbous", 0.33, 0.33, 0.55,
        "Tonight's moon and the next full moon."},
    {WidgetKind::wordOfDay, "Word of the day", "character.book.closed", 0.92, 0.7, 0.18,
        "A new word and its meaning every day."},
    {WidgetKind::memories, "Photo memories", "photo.on.rectangle", 0.93, 0.36, 0.62,
        "A photo you took on this day in past years."},
    {WidgetKind::stocks, "Stocks", "chart.line.uptrend.xyaxis", 0.2, 0.68, 0.42,
        "Your watchlist with prices and today's move."},
    {WidgetKind::sports, "Sports scores", "sportscourt", 0.22, 0.6, 0.36, "Your team's last result and next game."},
    {WidgetKind::storage, "Computer storage", "internaldrive", 0.42, 0.48, 0.56,
        "Free space on your computer and any drives, and how it changed."},
};

constexpr bool textsFollowCatalogueOrder()
{
    for (std::size_t i = 0; i < std::size(kTexts); ++i) {
        if (kTexts[i].kind != WidgetKind(i))
            return false;
    }
    return true;
}

static_assert(std::size(kTexts) == std::size_t(WidgetKind::storage) + 1, "one catalogue row per widget kind");
static_assert(textsFollowCatalogueOrder(), "catalogue rows must follow the declaration order of WidgetKind");

const CatalogueText& textOf(WidgetKind kind)
{
    return kTexts[std::size_t(kind)];
}

WidgetSection section(const QString& title, const QString& subtitle, std::vector<WidgetKind> kinds)
{
    return WidgetSection {title, title, subtitle, std::move(kinds)};
}

} // namespace

QString WidgetKinds::title(WidgetKind kind)
{
    return QString::fromUtf8(textOf(kind).title);
}

QString WidgetKinds::icon(WidgetKind kind)
{
    return QString::fromUtf8(textOf(kind).icon);
}

QColor WidgetKinds::tint(WidgetKind kind)
{
    const CatalogueText& text = textOf(kind);
    return QColor::fromRgbF(float(text.red), float(text.green), float(text.blue));
}

QString WidgetKinds::summary(WidgetKind kind)
{
    return QString::fromUtf8(textOf(kind).summary);
}

QStringList WidgetKinds::searchTerms(WidgetKind kind)
{
    // Every kind is listed so the compiler flags a new kind without an entry.
    switch (kind) {
    case WidgetKind::clock:
        return {QStringLiteral("time"), QStringLiteral("date"), QStringLiteral("clock face"), QStringLiteral("analog"),
            QStringLiteral("24-hour"), QStringLiteral("greeting")};
    case WidgetKind::weather:
        return {QStringLiteral("temperature"), QStringLiteral("forecast")};
    case WidgetKind::meeting:
        return {QStringLiteral("calendar"), QStringLiteral("next meeting"), QStringLiteral("event")};
    case WidgetKind::rhythm:
        return {QStringLiteral("typing"), QStringLiteral("keyboard"), QStringLiteral("mouse")};
    case WidgetKind::machine:
        return {QStringLiteral("battery"), QStringLiteral("cpu"), QStringLiteral("memory"), QStringLiteral("disk"),
            QStringLiteral("wifi"), QStringLiteral("uptime")};
    case WidgetKind::revenue:
        return {QStringLiteral("stripe"), QStringLiteral("sales"), QStringLiteral("mrr"), QStringLiteral("money")};
    case WidgetKind::openai:
        return {QStringLiteral("ai"), QStringLiteral("spend"), QStringLiteral("cost"), QStringLiteral("api")};
    case WidgetKind::claude:
        return {QStringLiteral("ai"), QStringLiteral("spend"), QStringLiteral("cost"), QStringLiteral("api")};
    case WidgetKind::countdowns:
        return {QStringLiteral("events"), QStringLiteral("deadline"), QStringLiteral("launch"),
            QStringLiteral("days until")};
    case WidgetKind::progress:
        return {QStringLiteral("year"), QStringLiteral("month"), QStringLiteral("percent")};
    case WidgetKind::devices:
        return {QStringLiteral("airpods"), QStringLiteral("battery"), QStringLiteral("bluetooth")};
    case WidgetKind::analytics:
        return {QStringLiteral("plausible"), QStringLiteral("visitors")};
    case WidgetKind::coingecko:
        return {QStringLiteral("bitcoin"), QStringLiteral("crypto"), QStringLiteral("btc"), QStringLiteral("eth")};
    case WidgetKind::currency:
        return {QStringLiteral("exchange"), QStringLiteral("fx"), QStringLiteral("rate")};
    case WidgetKind::sun:
        return {QStringLiteral("sunset"), QStringLiteral("sunrise"), QStringLiteral("golden hour")};
    case WidgetKind::airQuality:
        return {QStringLiteral("aqi"), QStringLiteral("pollution")};
    case WidgetKind::nowPlaying:
        return {QStringLiteral("music"), QStringLiteral("spotify"), QStringLiteral("apple music"),
            QStringLiteral("song"), QStringLiteral("media"), QStringLiteral("youtube"), QStringLiteral("youtube music"),
            QStringLiteral("browser")};
    case WidgetKind::timers:
        return {QStringLiteral("countdown"), QStringLiteral("kitchen timer"), QStringLiteral("alarm")};
    case WidgetKind::clipboard:
        return {
            QStringLiteral("copy"), QStringLiteral("paste"), QStringLiteral("history"), QStringLiteral("pasteboard")};
    case WidgetKind::fileShelf:
        return {QStringLiteral("files"), QStringLiteral("drop"), QStringLiteral("drag"), QStringLiteral("shelf")};
    case WidgetKind::focus:
        return {QStringLiteral("pomodoro"), QStringLiteral("timer"), QStringLiteral("deep work"),
            QStringLiteral("concentrate")};
    case WidgetKind::water:
        return {QStringLiteral("hydration"), QStringLiteral("drink"), QStringLiteral("reminder")};
    case WidgetKind::screenTime:
        return {QStringLiteral("usage"), QStringLiteral("app limits"), QStringLiteral("time spent")};
    case WidgetKind::mood:
        return {QStringLiteral("journal"), QStringLiteral("gratitude"), QStringLiteral("check-in"),
            QStringLiteral("feelings")};
    case WidgetKind::agenda:
        return {
            QStringLiteral("calendar"), QStringLiteral("schedule"), QStringLiteral("events"), QStringLiteral("today")};
    case WidgetKind::hourly:
        return {QStringLiteral("rain"), QStringLiteral("forecast"), QStringLiteral("umbrella"),
            QStringLiteral("hourly weather")};
    case WidgetKind::worldClocks:
        return {QStringLiteral("time zones"), QStringLiteral("cities"), QStringLiteral("timezone")};
    case WidgetKind::birthdays:
        return {QStringLiteral("contacts"), QStringLiteral("birthday")};
    case WidgetKind::stickyNote:
        return {QStringLiteral("note"), QStringLiteral("memo"), QStringLiteral("post-it")};
    case WidgetKind::moon:
        return {QStringLiteral("full moon"), QStringLiteral("lunar")};
    case WidgetKind::wordOfDay:
        return {QStringLiteral("vocabulary"), QStringLiteral("dictionary"), QStringLiteral("learn")};
    case WidgetKind::memories:
        return {QStringLiteral("photos"), QStringLiteral("on this day"), QStringLiteral("pictures")};
    case WidgetKind::stocks:
        return {
            QStringLiteral("market"), QStringLiteral("shares"), QStringLiteral("ticker"), QStringLiteral("watchlist")};
    case WidgetKind::sports:
        return {QStringLiteral("football"), QStringLiteral("soccer"), QStringLiteral("nba"), QStringLiteral("nfl"),
            QStringLiteral("score"), QStringLiteral("team")};
    case WidgetKind::storage:
        return {QStringLiteral("disk"), QStringLiteral("space"), QStringLiteral("free space"), QStringLiteral("drive"),
            QStringLiteral("ssd"), QStringLiteral("external"), QStringLiteral("usb"), QStringLiteral("eject"),
            QStringLiteral("gb")};
    case WidgetKind::currentApp:
    case WidgetKind::topApp:
    case WidgetKind::appRanking:
    case WidgetKind::desktop:
    case WidgetKind::github:
    case WidgetKind::githubGraph:
    case WidgetKind::customAPIs:
    case WidgetKind::chartmogul:
    case WidgetKind::lemonsqueezy:
    case WidgetKind::dodo:
    case WidgetKind::quote:
    case WidgetKind::reminders:
    case WidgetKind::trustmrr:
    case WidgetKind::ahrefs:
    case WidgetKind::hackernews:
    case WidgetKind::reddit:
    case WidgetKind::producthunt:
    case WidgetKind::bluesky:
    case WidgetKind::gumroad:
    case WidgetKind::polar:
    case WidgetKind::vercel:
    case WidgetKind::netlify:
    case WidgetKind::rss:
    case WidgetKind::onThisDay:
    case WidgetKind::nasa:
    case WidgetKind::iss:
        return {};
    }
    return {};
}

const std::vector<WidgetSection>& WidgetKinds::settingsSections()
{
    // Seven kinds sit in no section on purpose (githubGraph, openai, claude,
    // analytics, vercel, netlify, nasa): they get no row in the widget list
    // but stay valid everywhere else.
    static const std::vector<WidgetSection> sections = {
        section(QStringLiteral("Essentials"), QStringLiteral("Time, weather, and your schedule"),
            {WidgetKind::clock, WidgetKind::weather, WidgetKind::hourly, WidgetKind::sun, WidgetKind::moon,
                WidgetKind::airQuality, WidgetKind::meeting, WidgetKind::agenda}),
        section(QStringLiteral("Everyday"), QStringLiteral("Little things worth a glance"),
            {WidgetKind::worldClocks, WidgetKind::birthdays, WidgetKind::stickyNote, WidgetKind::wordOfDay,
                WidgetKind::memories}),
        section(QStringLiteral("Wellbeing"), QStringLiteral("Focus, water, breaks and how you feel"),
            {WidgetKind::focus, WidgetKind::water, WidgetKind::screenTime, WidgetKind::mood}),
        section(QStringLiteral("Music & notch tools"), QStringLiteral("Best kept in the notch"),
            {WidgetKind::nowPlaying, WidgetKind::timers, WidgetKind::clipboard, WidgetKind::fileShelf}),
        section(QStringLiteral("Markets & sports"), QStringLiteral("Your watchlist and your team"),
            {WidgetKind::stocks, WidgetKind::sports}),
        section(QStringLiteral("Focus & apps"), QStringLiteral("What you're doing and where your time goes"),
            {WidgetKind::currentApp, WidgetKind::topApp, WidgetKind::appRanking, WidgetKind::rhythm,
                WidgetKind::desktop}),
        section(QStringLiteral("System"), QStringLiteral("Your computer and connected devices"),
            {WidgetKind::machine, WidgetKind::storage, WidgetKind::devices, WidgetKind::progress}),
        section(QStringLiteral("Calendar & tasks"), QStringLiteral("Reminders and countdowns"),
            {WidgetKind::reminders, WidgetKind::countdowns}),
        section(QStringLiteral("Inspiration"), QStringLiteral("A daily quote, history fact, or the ISS"),
            {WidgetKind::quote, WidgetKind::onThisDay, WidgetKind::iss}),
        section(QStringLiteral("Revenue"), QStringLiteral("Business metrics from your integrations"),
            {WidgetKind::revenue, WidgetKind::chartmogul, WidgetKind::lemonsqueezy, WidgetKind::dodo,
                WidgetKind::gumroad, WidgetKind::polar, WidgetKind::trustmrr}),
        section(QStringLiteral("Developer"), QStringLiteral("GitHub, feeds, and custom endpoints"),
            {WidgetKind::github, WidgetKind::rss, WidgetKind::customAPIs}),
        section(QStringLiteral("Followers & quick stats"),
            QStringLiteral("Domain rating, crypto, currency, and follower counts"),
            {WidgetKind::ahrefs, WidgetKind::coingecko, WidgetKind::currency, WidgetKind::hackernews,
                WidgetKind::reddit, WidgetKind::producthunt, WidgetKind::bluesky}),
    };
    return sections;
}
