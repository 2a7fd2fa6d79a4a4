#pragma once

#include "Features/Pet/PetServices.h"

#include <QWidget>
#include <optional>
#include <vector>

class Analytics;
class PetChoiceCard;
class CompactSegments;
class SettingsToggleRow;
struct SettingsPaneContext;

// The Desktop Pet tab of the settings window: the pet on or off, the animal,
// the style and the size with live previews, the displays and desktops it
// shows on, and a note on what it costs. Every control writes straight into
// the preferences; the pet windows pick the change up from there.
class PetSettingsPane : public QWidget
{
    Q_OBJECT
public:
    PetSettingsPane(const PetServices& services, Analytics& analytics, const SettingsPaneContext& context,
        QWidget* parent = nullptr);

    SettingsToggleRow* enableRow() const { return m_enable; }
    const std::vector<PetChoiceCard*>& animalCards() const { return m_animals; }
    const std::vector<PetChoiceCard*>& styleCards() const { return m_styles; }
    CompactSegments* sizeControl() const { return m_size; }

private:
    void refresh();
    void setHoveredKind(std::optional<int> index, bool entered);

    PetServices m_services;
    Analytics& m_analytics;
    SettingsToggleRow* m_enable = nullptr;
    std::vector<PetChoiceCard*> m_animals;
    std::vector<PetChoiceCard*> m_styles;
    CompactSegments* m_size = nullptr;
    std::optional<int> m_hoveredKind;
};
