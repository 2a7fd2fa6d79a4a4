#pragma once

#include <QWidget>

class AppState;
class PreferencesStore;

// The content of one wallpaper window: the background chosen in the
// settings, beneath the widget column. Transparent mode paints nothing, so the
// desktop's own wallpaper shows through; the other modes paint the chosen
// background colour.
class RootWallpaperView : public QWidget
{
    Q_OBJECT
public:
    RootWallpaperView(AppState& state, PreferencesStore& prefs, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppState& m_state;
    PreferencesStore& m_prefs;
};
