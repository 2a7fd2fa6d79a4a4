#pragma once

#include "Core/PetKind.h"

#include <QColor>
#include <QWidget>
#include <functional>
#include <vector>

class PreferencesStore;
class QPushButton;

// The pet page: a cat and a dog, moving, to pick from (the pet comes onto
// the desktop at once), and a quiet button that sends it away.
class OnboardingPetPage : public QWidget
{
    Q_OBJECT
public:
    // Builds a moving portrait of the pet in the accent; null leaves the
    // card without a picture.
    using PortraitFactory = std::function<QWidget*(PetKind kind, const QColor& accent, QWidget* parent)>;

    OnboardingPetPage(
        const QColor& tint, PreferencesStore& prefs, PortraitFactory makePortrait, QWidget* parent = nullptr);

    QWidget* card(PetKind kind) const;
    QPushButton* offButton() const { return m_off; }
    bool isSelected(PetKind kind) const;

private:
    void refresh();

    QColor m_tint;
    PreferencesStore& m_prefs;
    std::vector<std::pair<PetKind, QWidget*>> m_cards;
    QPushButton* m_off;
};
