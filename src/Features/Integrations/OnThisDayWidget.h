#pragma once

#include "Ui/DrawnContentView.h"
#include "Ui/Palette.h"

#include <optional>

class AppState;

// One historical event of today's date under the caption "On this day".
// Draws nothing while no event is known.
class OnThisDayWidget : public DrawnContentView
{
    Q_OBJECT
public:
    OnThisDayWidget(const Palette& palette, const AppState& state, QWidget* parent = nullptr);

    static std::optional<QString> text(const AppState& state);
    const std::optional<QString>& text() const { return m_text; }

    static constexpr int kWidth = 520;
    static constexpr int kPadding = 6; // above and below
    static constexpr int kRowSpacing = 6;
    static constexpr int kMaxLines = 3;

protected:
    int preferredWidth() const override { return kWidth; }
    Drawing draw(int width) const override;

private:
    void refresh();

    Palette m_palette;
    const AppState& m_state;
    std::optional<QString> m_text;
};
