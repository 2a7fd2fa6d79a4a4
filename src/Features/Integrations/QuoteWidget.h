#pragma once

#include "Ui/DrawnContentView.h"
#include "Ui/Palette.h"

#include <optional>

class AppState;
class PreferencesStore;

// The quote of the day between curly quotation marks, its author below.
// Draws nothing while no quote is known.
class QuoteWidget : public DrawnContentView
{
    Q_OBJECT
public:
    struct Content {
        QString quote;
        QString author;
        bool operator==(const Content&) const = default;
    };

    QuoteWidget(const Palette& palette, const AppState& state, QWidget* parent = nullptr);

    static std::optional<Content> content(const AppState& state);
    static bool hasContent(const AppState& state, const PreferencesStore& prefs);
    const std::optional<Content>& content() const { return m_content; }

    static constexpr int kWidth = 520;
    static constexpr int kRowSpacing = 6;

protected:
    int preferredWidth() const override { return kWidth; }
    Drawing draw(int width) const override;

private:
    void refresh();

    Palette m_palette;
    const AppState& m_state;
    std::optional<Content> m_content;
};
