#pragma once

#include "Ui/DrawnContentView.h"
#include "Ui/Palette.h"

#include <optional>

class AppState;
class PreferencesStore;

// One line on where the space station is, after a globe symbol. Draws
// nothing while no position is known.
class IssWidget : public DrawnContentView
{
    Q_OBJECT
public:
    IssWidget(const Palette& palette, const AppState& state, const PreferencesStore& prefs, QWidget* parent = nullptr);

    // The line shown now; absent without a position.
    static std::optional<QString> text(const AppState& state, const PreferencesStore& prefs);
    const std::optional<QString>& text() const { return m_text; }

    static constexpr int kMaxWidth = 520;
    static constexpr int kMinHeight = 24;
    static constexpr int kSymbolColumn = 22;
    static constexpr int kSpacing = 10;

protected:
    int preferredWidth() const override;
    Drawing draw(int width) const override;

private:
    void refresh();

    Palette m_palette;
    const AppState& m_state;
    const PreferencesStore& m_prefs;
    std::optional<QString> m_text;
};
