#include "Catalogue/WidgetKindInfo.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr PresetSlot no {};

constexpr PresetSlot desk(int order)
{
    return {WidgetPlacement::always, order};
}

constexpr PresetSlot notch(int order)
{
    return {WidgetPlacement::notch, order};
}

constexpr unsigned kOneSize = WidgetKindInfo::kOneSize;

// One row per kind, in the order widgets are laid out (the clock last): the
// rows are the render order. Nothing starts in the notch, so a fresh install
// runs no notch panel.
// The persona slots and highlights run student, creative, developer,
// founder, calm; desk(n) and notch(n) are the kind's position in that
// persona's desktop or notch list.
// clang-format off
constexpr WidgetKindInfo kKinds[] = {
    {WidgetKind::memories, "memories", "Photo memories", "photo.on.rectangle", {0.93, 0.36, 0.62},
        "A photo you took on this day in past years.",
        "photos|on this day|pictures",
        WidgetSectionId::Everyday, 4, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {no, desk(2), no, no, no}, .highlights = {-1, 0, -1, -1, -1}, .everydayOrder = 13,
            .everydayScale = 0.7, .shortTitle = "Memories"}},
    {WidgetKind::nasa, "nasa", "Picture of the day", "moon.stars", {0.33, 0.33, 0.55},
        "NASA's astronomy picture of the day.",
        "",
        WidgetSectionId::none, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {}},
    {WidgetKind::wordOfDay, "wordOfDay", "Word of the day", "character.book.closed", {0.92, 0.7, 0.18},
        "A new word and its meaning every day.",
        "vocabulary|dictionary|learn",
        WidgetSectionId::Everyday, 3, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {desk(6), no, no, no, no}, .everydayOrder = 12}},
    {WidgetKind::stickyNote, "stickyNote", "Sticky note", "note.text", {0.92, 0.7, 0.18},
        "A short note pinned to your desktop.",
        "note|memo|post-it",
        WidgetSectionId::Everyday, 2, WidgetPlacement::off, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard, .personas = {no, desk(6), no, no, no}, .everydayOrder = 10,
            .everydayScale = 0.7}},
    {WidgetKind::quote, "quote", "Quote of the day", "quote.bubble", {0.92, 0.7, 0.18},
        "A short quote to start the day.",
        "",
        WidgetSectionId::Inspiration, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {}},
    {WidgetKind::onThisDay, "onThisDay", "On this day in history", "book.closed", {0.92, 0.7, 0.18},
        "Something that happened on this date in history.",
        "",
        WidgetSectionId::Inspiration, 1, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, desk(5), no, no, no}, .highlights = {-1, 2, -1, -1, -1}, .shortTitle = "On this day"}},
    {WidgetKind::iss, "iss", "Space station", "globe.americas", {0.33, 0.33, 0.55},
        "Where the International Space Station is now.",
        "",
        WidgetSectionId::Inspiration, 2, WidgetPlacement::always, WidgetSizeOption::medium,
        {}},
    {WidgetKind::revenue, "revenue", "Revenue (Stripe)", "creditcard", {0.26, 0.65, 0.48},
        "Stripe sales, MRR and customers today.",
        "stripe|sales|mrr|money",
        WidgetSectionId::Revenue, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(4), no}, .highlights = {-1, -1, -1, 0, -1}, .shortTitle = "Revenue"}},
    {WidgetKind::chartmogul, "chartmogul", "ChartMogul", "chart.line.uptrend.xyaxis", {0.26, 0.65, 0.48},
        "MRR, ARR and customers from ChartMogul.",
        "",
        WidgetSectionId::Revenue, 1, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(5), no}}},
    {WidgetKind::lemonsqueezy, "lemonsqueezy", "Lemon Squeezy", "cart", {0.26, 0.65, 0.48},
        "Revenue and customers from Lemon Squeezy.",
        "",
        WidgetSectionId::Revenue, 2, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(6), no}}},
    {WidgetKind::dodo, "dodo", "Dodo Payments", "creditcard.circle", {0.26, 0.65, 0.48},
        "Revenue and customers from Dodo Payments.",
        "",
        WidgetSectionId::Revenue, 3, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(7), no}}},
    {WidgetKind::gumroad, "gumroad", "Gumroad", "bag", {0.26, 0.65, 0.48},
        "Sales from Gumroad.",
        "",
        WidgetSectionId::Revenue, 4, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(8), no}}},
    {WidgetKind::polar, "polar", "Polar", "bolt.circle", {0.26, 0.65, 0.48},
        "Revenue from Polar.",
        "",
        WidgetSectionId::Revenue, 5, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(9), no}}},
    {WidgetKind::openai, "openai", "OpenAI spend", "brain", {0.85, 0.48, 0.32},
        "What you've spent on OpenAI this month.",
        "ai|spend|cost|api",
        WidgetSectionId::none, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(13), no}}},
    {WidgetKind::claude, "claude", "Claude spend", "sparkles", {0.85, 0.48, 0.32},
        "What you've spent on Claude this month.",
        "ai|spend|cost|api",
        WidgetSectionId::none, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(14), no}}},
    {WidgetKind::analytics, "analytics", "Site analytics", "chart.xyaxis.line", {0.95, 0.5, 0.25},
        "Visitors and pageviews from Plausible.",
        "plausible|visitors",
        WidgetSectionId::none, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(11), no}, .highlights = {-1, -1, -1, 2, -1}, .shortTitle = "Analytics"}},
    {WidgetKind::vercel, "vercel", "Vercel", "triangle", {0.3, 0.32, 0.38},
        "Your latest Vercel deployments.",
        "",
        WidgetSectionId::none, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(25), no}}},
    {WidgetKind::netlify, "netlify", "Netlify", "globe", {0.3, 0.32, 0.38},
        "Your latest Netlify deploys.",
        "",
        WidgetSectionId::none, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(26), no}}},
    {WidgetKind::trustmrr, "trustmrr", "TrustMRR", "building.2", {0.26, 0.65, 0.48},
        "Verified revenue from TrustMRR.",
        "",
        WidgetSectionId::Revenue, 6, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .personas = {no, no, no, desk(10), no}}},
    {WidgetKind::ahrefs, "ahrefs", "Domain Rating", "link", {0.95, 0.5, 0.25},
        "Your site's Domain Rating.",
        "",
        WidgetSectionId::FollowersAndStats, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(18), no}}},
    {WidgetKind::coingecko, "coingecko", "Crypto price", "bitcoinsign.circle", {0.2, 0.68, 0.42},
        "Crypto prices and today's change.",
        "bitcoin|crypto|btc|eth",
        WidgetSectionId::FollowersAndStats, 1, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(19), no}}},
    {WidgetKind::hackernews, "hackernews", "Hacker News", "flame", {0.95, 0.5, 0.25},
        "Your Hacker News karma.",
        "",
        WidgetSectionId::FollowersAndStats, 3, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(23), no}}},
    {WidgetKind::reddit, "reddit", "Reddit", "bubble.left.and.bubble.right", {0.95, 0.5, 0.25},
        "Your Reddit karma.",
        "",
        WidgetSectionId::FollowersAndStats, 4, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(24), no}}},
    {WidgetKind::producthunt, "producthunt", "Product Hunt", "p.circle", {0.95, 0.5, 0.25},
        "Your Product Hunt followers and votes.",
        "",
        WidgetSectionId::FollowersAndStats, 5, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(21), no}}},
    {WidgetKind::bluesky, "bluesky", "Bluesky", "cloud", {0.95, 0.5, 0.25},
        "Your Bluesky followers.",
        "",
        WidgetSectionId::FollowersAndStats, 6, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(22), no}}},
    {WidgetKind::currency, "currency", "Exchange rate", "arrow.left.arrow.right", {0.2, 0.68, 0.42},
        "A live exchange rate.",
        "exchange|fx|rate",
        WidgetSectionId::FollowersAndStats, 2, WidgetPlacement::always, WidgetSizeOption::medium,
        {.sizes = kOneSize, .card = true, .personas = {no, no, no, desk(20), no}}},
    {WidgetKind::github, "github", "GitHub", "chevron.left.forwardslash.chevron.right", {0.3, 0.32, 0.38},
        "Stars, followers and open pull requests.",
        "",
        WidgetSectionId::Developer, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, desk(7), desk(12), no}, .highlights = {-1, -1, 1, 3, -1}}},
    {WidgetKind::githubGraph, "githubGraph", "GitHub contributions", "square.grid.3x3.fill", {0.3, 0.32, 0.38},
        "Your GitHub contribution graph.",
        "",
        WidgetSectionId::none, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, desk(8), no, no}}},
    {WidgetKind::rss, "rss", "RSS feed", "dot.radiowaves.up.forward", {0.3, 0.32, 0.38},
        "The latest posts from a feed.",
        "",
        WidgetSectionId::Developer, 1, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(17), no}}},
    {WidgetKind::customAPIs, "customAPIs", "Custom integrations", "puzzlepiece.extension", {0.3, 0.32, 0.38},
        "Any number from any API you connect.",
        "",
        WidgetSectionId::Developer, 2, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, no, desk(16), no}}},
    {WidgetKind::reminders, "reminders", "Reminders", "checklist", {0.95, 0.33, 0.3},
        "Reminders due today and overdue.",
        "",
        WidgetSectionId::CalendarAndTasks, 0, WidgetPlacement::off, WidgetSizeOption::medium,
        {}},
    {WidgetKind::countdowns, "countdowns", "Event countdowns", "calendar.badge.clock", {0.36, 0.42, 0.95},
        "Days until launches, trips and deadlines you add.",
        "events|deadline|launch|days until",
        WidgetSectionId::CalendarAndTasks, 1, WidgetPlacement::always, WidgetSizeOption::medium,
        {.options = OptionsPanel::wide, .personas = {no, no, no, desk(15), no}}},
    {WidgetKind::appRanking, "appRanking", "App usage ranking", "chart.bar", {0.45, 0.36, 0.85},
        "Where your time went today, app by app.",
        "",
        WidgetSectionId::FocusAndApps, 2, WidgetPlacement::always, WidgetSizeOption::medium,
        {}},
    {WidgetKind::rhythm, "rhythm", "Your rhythm", "waveform.path.ecg", {0.45, 0.36, 0.85},
        "Typing pace, app switches and mouse travel.",
        "typing|keyboard|mouse",
        WidgetSectionId::FocusAndApps, 3, WidgetPlacement::always, WidgetSizeOption::small,
        {.personas = {no, no, desk(5), no, no}, .highlights = {-1, -1, 3, -1, -1}}},
    {WidgetKind::desktop, "desktop", "Desktop tidiness", "menubar.dock.rectangle", {0.42, 0.48, 0.56},
        "How tidy your Desktop folder is.",
        "",
        WidgetSectionId::FocusAndApps, 4, WidgetPlacement::off, WidgetSizeOption::medium,
        {}},
    {WidgetKind::machine, "machine", "Machine stats", "cpu", {0.42, 0.48, 0.56},
        "Battery, CPU, memory, disk, Wi-Fi and uptime.",
        "battery|cpu|memory|disk|wifi|uptime",
        WidgetSectionId::System, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {no, no, desk(6), no, no}, .highlights = {-1, -1, 2, -1, -1}, .everydayOrder = 14,
            .everydayLabel = "Your computer's vitals", .everydayScale = 0.55}},
    {WidgetKind::storage, "storage", "Computer storage", "internaldrive", {0.42, 0.48, 0.56},
        "Free space on your computer and any drives, and how it changed.",
        "disk|space|free space|drive|ssd|external|usb|eject|gb",
        WidgetSectionId::System, 1, WidgetPlacement::off, WidgetSizeOption::medium,
        {.everydayOrder = 15}},
    {WidgetKind::devices, "devices", "Device batteries", "airpodspro", {0.42, 0.48, 0.56},
        "Battery levels of AirPods, mouse and keyboard.",
        "airpods|battery|bluetooth",
        WidgetSectionId::System, 2, WidgetPlacement::always, WidgetSizeOption::medium,
        {}},
    {WidgetKind::progress, "progress", "Month & year progress", "chart.bar.fill", {0.36, 0.42, 0.95},
        "How much of the month and year has passed.",
        "year|month|percent",
        WidgetSectionId::System, 3, WidgetPlacement::always, WidgetSizeOption::medium,
        {.personas = {desk(7), no, no, no, no}, .everydayOrder = 16, .everydayLabel = "Month & year"}},
    {WidgetKind::stocks, "stocks", "Stocks", "chart.line.uptrend.xyaxis", {0.2, 0.68, 0.42},
        "Your watchlist with prices and today's move.",
        "market|shares|ticker|watchlist",
        WidgetSectionId::MarketsAndSports, 0, WidgetPlacement::off, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard}},
    {WidgetKind::sports, "sports", "Sports scores", "sportscourt", {0.22, 0.6, 0.36},
        "Your team's last result and next game.",
        "football|soccer|nba|nfl|score|team",
        WidgetSectionId::MarketsAndSports, 1, WidgetPlacement::off, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard}},
    {WidgetKind::birthdays, "birthdays", "Birthdays", "gift", {0.93, 0.36, 0.62},
        "Birthdays coming up in the next 30 days.",
        "contacts|birthday",
        WidgetSectionId::Everyday, 1, WidgetPlacement::off, WidgetSizeOption::medium,
        {.everydayOrder = 9, .everydayScale = 0.7}},
    {WidgetKind::screenTime, "screenTime", "Screen time", "hourglass", {0.45, 0.36, 0.85},
        "Active time today and your top apps.",
        "usage|app limits|time spent",
        WidgetSectionId::Wellbeing, 2, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {no, no, no, no, desk(5)}, .highlights = {-1, -1, -1, -1, 3}, .shortTitle = "Screen time"}},
    {WidgetKind::mood, "mood", "Mood & gratitude", "face.smiling", {0.55, 0.4, 0.92},
        "Today's mood, your streak and a line of gratitude.",
        "journal|gratitude|check-in|feelings",
        WidgetSectionId::Wellbeing, 3, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {no, desk(4), no, no, desk(4)}, .highlights = {-1, 1, -1, -1, 2}, .shortTitle = "Mood"}},
    {WidgetKind::water, "water", "Water", "drop", {0.16, 0.7, 0.86},
        "Glasses today, your goal and your streak.",
        "hydration|drink|reminder",
        WidgetSectionId::Wellbeing, 1, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {desk(5), no, no, no, desk(3)}, .highlights = {2, -1, -1, -1, 1}, .everydayOrder = 8}},
    {WidgetKind::focus, "focus", "Focus timer", "scope", {0.55, 0.4, 0.92},
        "A focus timer with a calm countdown ring.",
        "pomodoro|timer|deep work|concentrate",
        WidgetSectionId::Wellbeing, 0, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {desk(4), no, desk(3), no, desk(2)}, .highlights = {1, -1, 0, -1, 0}, .everydayOrder = 7,
            .everydayLabel = "Focus timer", .shortTitle = "Focus"}},
    {WidgetKind::clipboard, "clipboard", "Clipboard history", "doc.on.clipboard", {0.4, 0.45, 0.52},
        "Things you copied recently, one click to copy again.",
        "copy|paste|history|pasteboard",
        WidgetSectionId::MusicAndNotch, 2, WidgetPlacement::off, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard, .personas = {no, no, notch(1), no, no}}},
    {WidgetKind::fileShelf, "fileShelf", "File shelf", "tray.and.arrow.down", {0.4, 0.45, 0.52},
        "Drop files on the notch to keep them handy.",
        "files|drop|drag|shelf",
        WidgetSectionId::MusicAndNotch, 3, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {no, notch(1), no, no, no}}},
    {WidgetKind::timers, "timers", "Timers", "timer", {0.4, 0.45, 0.52},
        "Countdown timers. Start one from the tray menu or the notch.",
        "countdown|kitchen timer|alarm",
        WidgetSectionId::MusicAndNotch, 1, WidgetPlacement::off, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard, .personas = {notch(1), no, notch(2), notch(2), notch(1)},
            .everydayOrder = 6, .everydayWaiting = "Appears while a timer runs", .sampleDesk = notch(1)}},
    {WidgetKind::nowPlaying, "nowPlaying", "Now playing", "music.note", {0.98, 0.28, 0.4},
        "What's playing in Music, Spotify or YouTube, with controls.",
        "music|spotify|apple music|song|media|youtube|youtube music|browser",
        WidgetSectionId::MusicAndNotch, 0, WidgetPlacement::off, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard, .personas = {notch(0), notch(0), notch(0), notch(0), notch(0)},
            .everydayOrder = 5, .everydayWaiting = "Appears while music plays", .sampleDesk = notch(0)}},
    {WidgetKind::worldClocks, "worldClocks", "World clocks", "globe", {0.36, 0.42, 0.95},
        "The time in up to four other cities.",
        "time zones|cities|timezone",
        WidgetSectionId::Everyday, 0, WidgetPlacement::off, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard, .everydayOrder = 4, .everydayScale = 0.7}},
    {WidgetKind::agenda, "agenda", "Today's agenda", "list.bullet.rectangle", {0.95, 0.33, 0.3},
        "The rest of today's events as a timeline.",
        "calendar|schedule|events|today",
        WidgetSectionId::Essentials, 7, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {desk(3), notch(2), desk(2), notch(1), no}, .highlights = {0, -1, -1, -1, -1},
            .everydayOrder = 3, .everydayLabel = "Agenda", .everydayScale = 0.55, .shortTitle = "Agenda"}},
    {WidgetKind::moon, "moon", "Moon phase", "moonphase.waxing.gibbous", {0.33, 0.33, 0.55},
        "Tonight's moon and the next full moon.",
        "full moon|lunar",
        WidgetSectionId::Essentials, 4, WidgetPlacement::off, WidgetSizeOption::medium,
        {.personas = {no, desk(3), no, no, desk(7)}, .highlights = {-1, 3, -1, -1, -1}, .everydayOrder = 11,
            .shortTitle = "Moon"}},
    {WidgetKind::hourly, "hourly", "Hourly forecast", "cloud.rain", {0.25, 0.62, 0.95},
        "The next 12 hours, with a heads-up before rain.",
        "rain|forecast|umbrella|hourly weather",
        WidgetSectionId::Essentials, 2, WidgetPlacement::off, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard, .personas = {desk(2), no, no, no, no}, .highlights = {3, -1, -1, -1, -1},
            .everydayOrder = 2, .everydayLabel = "Hourly forecast", .everydayScale = 0.55, .shortTitle = "Hourly"}},
    {WidgetKind::topApp, "topApp", "App you live in", "star", {0.45, 0.36, 0.85},
        "The app you've spent most time in today.",
        "",
        WidgetSectionId::FocusAndApps, 1, WidgetPlacement::always, WidgetSizeOption::small,
        {.glance = true, .personas = {no, no, no, desk(3), no}}},
    {WidgetKind::currentApp, "currentApp", "Current app", "app.dashed", {0.45, 0.36, 0.85},
        "The app you're using right now.",
        "",
        WidgetSectionId::FocusAndApps, 0, WidgetPlacement::always, WidgetSizeOption::small,
        {.glance = true, .personas = {no, no, desk(4), no, no}}},
    {WidgetKind::meeting, "meeting", "Next meeting", "calendar", {0.95, 0.33, 0.3},
        "Your next meeting and how soon it starts.",
        "calendar|next meeting|event",
        WidgetSectionId::Essentials, 6, WidgetPlacement::always, WidgetSizeOption::medium,
        {.glance = true, .personas = {no, no, no, desk(2), no}, .highlights = {-1, -1, -1, 1, -1},
            .shortTitle = "Meetings", .sampleDesk = desk(2)}},
    {WidgetKind::sun, "sun", "Sunset countdown", "sunset", {0.98, 0.62, 0.2},
        "Time until sunset or sunrise.",
        "sunset|sunrise|golden hour",
        WidgetSectionId::Essentials, 3, WidgetPlacement::always, WidgetSizeOption::small,
        {.glance = true, .personas = {no, no, no, no, desk(6)}}},
    {WidgetKind::airQuality, "airQuality", "Air quality", "aqi.medium", {0.25, 0.62, 0.95},
        "Air quality index outside.",
        "aqi|pollution",
        WidgetSectionId::Essentials, 5, WidgetPlacement::always, WidgetSizeOption::small,
        {.glance = true}},
    {WidgetKind::weather, "weather", "Weather", "cloud.sun", {0.25, 0.62, 0.95},
        "Temperature and conditions where you are.",
        "temperature|forecast",
        WidgetSectionId::Essentials, 1, WidgetPlacement::always, WidgetSizeOption::small,
        {.options = OptionsPanel::standard, .glance = true, .personas = {desk(1), desk(1), desk(1), desk(1), desk(1)},
            .everydayOrder = 1, .sampleDesk = desk(1)}},
    {WidgetKind::clock, "clock", "Time & date", "clock", {0.36, 0.42, 0.95},
        "The big clock, greeting and date. Pick a face in options.",
        "time|date|clock face|analog|24-hour|greeting",
        WidgetSectionId::Essentials, 0, WidgetPlacement::always, WidgetSizeOption::medium,
        {.options = OptionsPanel::standard, .personas = {desk(0), desk(0), desk(0), desk(0), desk(0)},
            .everydayOrder = 0, .everydayLabel = "Clock", .everydayScale = 0.62, .sampleDesk = desk(0)}},
};
// clang-format on

constexpr std::size_t kKindCount = std::size_t(WidgetKind::storage) + 1;

// Where each kind's row is, by the kind's declaration order; a kind without
// a row, or with two, stops the build.
constexpr std::array<std::size_t, kKindCount> rowIndex()
{
    std::array<std::size_t, kKindCount> index {};
    for (std::size_t i = 0; i < kKindCount; ++i)
        index[i] = kKindCount;
    for (std::size_t row = 0; row < std::size(kKinds); ++row)
        index[std::size_t(kKinds[row].kind)] = row;
    return index;
}

constexpr bool everyKindHasOneRow()
{
    if (std::size(kKinds) != kKindCount)
        return false;
    for (const std::size_t row : rowIndex()) {
        if (row == kKindCount)
            return false;
    }
    return true;
}

static_assert(everyKindHasOneRow(), "one catalogue row per widget kind");
constexpr std::array<std::size_t, kKindCount> kRowOf = rowIndex();

constexpr WidgetKindInfo::Section kSections[] = {
    {"Essentials", "Time, weather, and your schedule"}, // Essentials
    {"Everyday", "Little things worth a glance"}, // Everyday
    {"Wellbeing", "Focus, water, breaks and how you feel"}, // Wellbeing
    {"Music & notch tools", "Best kept in the notch"}, // MusicAndNotch
    {"Markets & sports", "Your watchlist and your team"}, // MarketsAndSports
    {"Focus & apps", "What you're doing and where your time goes"}, // FocusAndApps
    {"System", "Your computer and connected devices"}, // System
    {"Calendar & tasks", "Reminders and countdowns"}, // CalendarAndTasks
    {"Inspiration", "A daily quote, history fact, or the ISS"}, // Inspiration
    {"Revenue", "Business metrics from your integrations"}, // Revenue
    {"Developer", "GitHub, feeds, and custom endpoints"}, // Developer
    {"Followers & quick stats", "Domain rating, crypto, currency, and follower counts"}, // FollowersAndStats
};

static_assert(std::size(kSections) == std::size_t(WidgetSectionId::none), "one title per section");

} // namespace

const WidgetKindInfo& WidgetKindInfo::of(WidgetKind kind)
{
    return kKinds[kRowOf[std::size_t(kind)]];
}

std::span<const WidgetKindInfo> WidgetKindInfo::all()
{
    return kKinds;
}

const WidgetKindInfo::Section& WidgetKindInfo::sectionText(WidgetSectionId id)
{
    return kSections[std::size_t(id)];
}

std::vector<WidgetSizeOption> WidgetKindInfo::sizes() const
{
    std::vector<WidgetSizeOption> offered;
    for (const WidgetSizeOption size : allCasesOf<WidgetSizeOption>()) {
        if (offersSize(size))
            offered.push_back(size);
    }
    return offered;
}

namespace {

// The kinds whose slot (read by slotOf) holds placement, by the slot's order.
template <typename SlotOf> std::vector<WidgetKind> kindsInOrder(SlotOf slotOf, WidgetPlacement placement)
{
    std::vector<std::pair<int, WidgetKind>> placed;
    for (const WidgetKindInfo& info : kKinds) {
        const PresetSlot slot = slotOf(info);
        if (slot.placement == placement)
            placed.emplace_back(slot.order, info.kind);
    }
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<WidgetKind> kinds;
    for (const auto& entry : placed)
        kinds.push_back(entry.second);
    return kinds;
}

} // namespace

std::vector<WidgetKind> WidgetKindInfo::personaKinds(Persona persona, WidgetPlacement placement)
{
    return kindsInOrder(
        [persona](const WidgetKindInfo& info) { return info.traits.personas[std::size_t(persona)]; }, placement);
}

std::vector<WidgetKind> WidgetKindInfo::sampleDeskKinds(WidgetPlacement placement)
{
    return kindsInOrder([](const WidgetKindInfo& info) { return info.traits.sampleDesk; }, placement);
}

std::vector<WidgetKind> WidgetKindInfo::personaHighlights(Persona persona)
{
    return kindsInOrder(
        [persona](const WidgetKindInfo& info) {
            const int order = info.traits.highlights[std::size_t(persona)];
            return order < 0 ? no : desk(order);
        },
        WidgetPlacement::always);
}

std::vector<WidgetKind> WidgetKindInfo::everydayKinds()
{
    return kindsInOrder(
        [](const WidgetKindInfo& info) { return info.traits.everydayOrder < 0 ? no : desk(info.traits.everydayOrder); },
        WidgetPlacement::always);
}
