#pragma once

#include <QString>
#include <functional>

class Analytics;
class QClipboard;

// The prompt that asks an AI chat for a light, looping SVG wallpaper, and
// the act of handing it to a chat in the browser.
class AIWallpaperPrompt
{
public:
    enum class Service { claude, chatgpt };
    static QString serviceText(Service service);

    // The full prompt around the user's description ("something calm and
    // beautiful" when it is blank).
    static QString text(const QString& description);
    // The chat's address with the prompt as its one "q" value.
    static QString chatUrl(Service service, const QString& description);

    // Copies the prompt (so it can be pasted should the chat open empty),
    // opens the chat, and reports "ai_wallpaper_prompt".
    static void open(Service service, const QString& description, QClipboard* clipboard,
        const std::function<bool(const QString& url)>& openUrl, Analytics& analytics);
};
