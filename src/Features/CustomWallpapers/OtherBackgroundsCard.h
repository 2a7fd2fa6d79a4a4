#pragma once

#include <QWidget>

class ModeTile;
class PreferencesStore;
class QHBoxLayout;
class QPushButton;
class SettingsText;

// The Wallpaper pane's "Other backgrounds": a solid colour, a colour that
// follows the time of day, or transparent (the desktop's own picture shows
// through); in the solid mode also the colour presets and a free colour.
// It follows the preferences as they change, from wherever.
class OtherBackgroundsCard : public QWidget
{
    Q_OBJECT
public:
    explicit OtherBackgroundsCard(PreferencesStore& prefs, QWidget* parent = nullptr);

    QString description() const;
    // The colour the picker starts from: the stored one, else a deep blue.
    QColor pickerColor() const;
    // What picking a colour does: the colour first, then the solid mode.
    void pickColor(const QColor& color);
    QList<ModeTile*> tiles() const { return m_tiles; }
    bool showsColorControls() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void rebuildPresets();

    PreferencesStore& m_prefs;
    SettingsText* m_description;
    QList<ModeTile*> m_tiles;
    QWidget* m_solid;
    QHBoxLayout* m_presets;
};
