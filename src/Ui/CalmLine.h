#pragma once

#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <functional>
#include <optional>

class AppState;
class Coalescer;
class PreferencesStore;

// One line of prose with a thin leading symbol: the look of the sentence
// widgets (weather, meeting, current app, sun, air quality, ...).
class CalmLine : public WidgetView
{
    Q_OBJECT
public:
    struct Content {
        QString text;
        QString fallbackSymbol;
        std::optional<QString> symbol; // drawn instead of the fallback when present
        bool operator==(const Content&) const = default;
    };

    explicit CalmLine(const Palette& palette, QWidget* parent = nullptr);

    const Content& content() const { return m_content; }
    // The symbol name actually drawn.
    QString drawnSymbol() const { return m_content.symbol.value_or(m_content.fallbackSymbol); }
    // Sets the content; emits contentChanged() only when it differs.
    void setContent(const Content& content);

    // Keeps the line current: source is asked again, at most once per
    // event-loop turn, whenever the model or the settings change.
    void follow(AppState& state, PreferencesStore& prefs, std::function<Content()> source);

    static QFont textFont();
    static constexpr int kHeight = 24;
    static constexpr int kSymbolWidth = 22;
    static constexpr int kGap = 10;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Palette m_palette;
    Content m_content;
    std::function<Content()> m_source;
    Coalescer* m_refresh = nullptr;
};
