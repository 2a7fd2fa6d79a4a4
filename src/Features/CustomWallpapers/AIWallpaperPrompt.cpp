/*
 * Builds the wallpaper prompt and hands it to a chat service. text() is the single source of the
 * wording: open() puts it on the clipboard, and chatUrl() encodes the same text into the address,
 * so both routes carry the same request. There is no state between calls, and the clipboard,
 * browser opener and analytics are passed in by the caller.
 */
#include "Features/CustomWallpapers/AIWallpaperPrompt.h"

#include "State/Analytics.h"

#include <QClipboard>
#include <QUrl>

// These strings are the values reported to analytics, so changing one splits the counts of that
// service.
QString AIWallpaperPrompt::serviceText(Service service)
{
    return service == Service::claude ? QStringLiteral("claude") : QStringLiteral("chatgpt");
}

QString AIWallpaperPrompt::text(const QString& description)
{
    // Trimming comes first, so a description of spaces or line breaks also gets the default idea.
    QString idea = description.trimmed();
    if (idea.isEmpty())
        idea = QStringLiteral("something calm and beautiful");
    // These rules are requests to the chat, and nothing here checks the drawing that comes back.
    // Each entry becomes one line of the prompt, so an entry should not contain a line break.
    const QStringList rules {
        QStringLiteral("- One self-contained .svg file with viewBox=\"0 0 1920 1200\" (16:10) and "
                       "preserveAspectRatio=\"xMidYMid slice\", so it fills any screen."),
        QStringLiteral("- Vector shapes and gradients only. No <script>, no JavaScript, no external images, fonts or "
                       "links, and no text."),
        QStringLiteral(
            "- Gentle, seamlessly looping motion made with CSS @keyframes or SMIL inside the SVG: slow loops "
            "of 10 to 60 seconds that animate only transform and opacity. Nothing should flash or move "
            "quickly. If the idea suits a still image better, a static design is fine."),
        QStringLiteral("- It must stay light to animate full screen: no blur or other filters (no feGaussianBlur), no "
                       "masks and no clip-paths on anything that moves. Make soft glows with radial gradients instead, "
                       "and animate only a few large groups."),
        QStringLiteral("- My widgets sit on the left side in white text, so keep the left 45% calm, fairly dark and "
                       "low in detail, and put the focal point on the right or top right."),
        QStringLiteral("- Keep it light: under 300 KB and roughly 150 shapes at most."),
        QStringLiteral("- Give me the complete file to download, named \"kivo-wallpaper.svg\", not just a code "
                       "snippet."),
    };
    QString prompt = QStringLiteral("Please design a desktop wallpaper for my computer as a single animated SVG file.")
        + QStringLiteral("\n\nWhat I'd like: ") + idea + QStringLiteral("\n\nPlease follow all of these:");
    for (const QString& rule : rules)
        prompt += QLatin1Char('\n') + rule;
    prompt += QStringLiteral("\n\nI'll add it to Kivo under Settings, Wallpaper, Your wallpapers.");
    return prompt;
}

// Puts the whole prompt into one query value. The characters &, +, = and # are not in the list of
// exceptions and get encoded, so an idea such as "sun & sea" travels as "sun%20%26%20sea" and does
// not start a second parameter.
QString AIWallpaperPrompt::chatUrl(Service service, const QString& description)
{
    // RFC 3986 query characters stay, except the ones that would end or
    // split the value; everything else is percent-encoded as UTF-8.
    const QByteArray encoded = QUrl::toPercentEncoding(text(description), QByteArrayLiteral("!$'()*,;:@/"));
    const QString base = service == Service::chatgpt ? QStringLiteral("https://chatgpt.com/?q=")
                                                     : QStringLiteral("https://claude.ai/new?q=");
    return base + QString::fromLatin1(encoded);
}

void AIWallpaperPrompt::open(Service service, const QString& description, QClipboard* clipboard,
    const std::function<bool(const QString& url)>& openUrl, Analytics& analytics)
{
    // The clipboard is filled before the browser opens, so the prompt is ready to paste when the
    // chat appears. A null clipboard skips only this step.
    if (clipboard)
        clipboard->setText(text(description));
    const QString url = chatUrl(service, description);
    // An empty opener or an address that fails strict parsing skips the browser, and the opener's
    // result is not used.
    if (openUrl && QUrl(url, QUrl::StrictMode).isValid())
        openUrl(url);
    // Reported whether or not a browser opened, so the event counts requests. It carries the
    // service name and not the user's description.
    analytics.track(QStringLiteral("ai_wallpaper_prompt"), {{QStringLiteral("service"), serviceText(service)}});
}
