#pragma once

#include "Core/PetKind.h"
#include "Core/PetStyle.h"

#include <QAbstractButton>

class Clock;
class PetPortraitView;
class PetRandom;
class SettingsText;
struct Palette;

// One choice of the pet pane: a preview of the pet on the wallpaper's
// colours, a name and a line of description. The preview moves only while
// the card is chosen or under the pointer, so at most a few move at once.
class PetChoiceCard : public QAbstractButton
{
    Q_OBJECT
public:
    struct Look {
        int previewHeight = 100;
        double petHeight = 60;
        bool checkMark = true;
    };

    PetChoiceCard(const QString& name, const QString& description, Look look, Clock& clock, PetRandom& random,
        QWidget* parent = nullptr);

    void showPet(PetKind kind, PetStyle style, const Palette& palette);
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void setHovered(bool hovered);
    bool isHovered() const { return m_hovered; }
    PetPortraitView* portrait() const { return m_portrait; }

Q_SIGNALS:
    void hoverChanged(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    QSize sizeHint() const override;

private:
    void refreshPortrait();

    Look m_look;
    QWidget* m_preview = nullptr;
    PetPortraitView* m_portrait = nullptr;
    QWidget* m_check = nullptr;
    bool m_selected = false;
    bool m_hovered = false;
    PetKind m_kind = PetKind::cat;
    PetStyle m_style = PetStyle::natural;
    QColor m_top;
    QColor m_bottom;
    QColor m_accent;
};
