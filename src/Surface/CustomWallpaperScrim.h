#pragma once

#include <QWidget>

// The darkening over an imported wallpaper, so the widgets stay legible: black
// at 0.38 at the left edge fading to clear at 55 % of the width.
class CustomWallpaperScrim : public QWidget
{
    Q_OBJECT
public:
    explicit CustomWallpaperScrim(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
