#pragma once

#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

class AppState;
class QVBoxLayout;

// Every value of the user's custom endpoints, "label: value", in one chip
// grid under the caption "Your integrations". An endpoint whose latest fetch
// failed adds nothing. Empty while there is no value to show.
class CustomAPIsWidget : public WidgetView
{
    Q_OBJECT
public:
    CustomAPIsWidget(const Palette& palette, const AppState& state, QWidget* parent = nullptr);

    const QList<ServiceWidgetTexts::Chip>& chips() const { return m_chips; }

    static constexpr int kRowSpacing = 10;

private:
    void refresh();
    void rebuild();

    Palette m_palette;
    const AppState& m_state;
    QList<ServiceWidgetTexts::Chip> m_chips;
    QVBoxLayout* m_column;
};
