#pragma once

#include "Features/CustomWallpapers/CustomWallpaper.h"

#include <QAbstractButton>

class CustomWallpaperView;
class SettingsText;
class SymbolView;

// One imported wallpaper in the library grid: its still picture (never
// playing here), a play badge when the user has it animate, its name, and
// an accent ring with a check mark while it is the desktop's background.
class CustomWallpaperCard : public QAbstractButton
{
    Q_OBJECT
public:
    CustomWallpaperCard(
        const CustomWallpaper& wallpaper, CustomWallpaperView* thumbnail, bool active, QWidget* parent = nullptr);

    const CustomWallpaper& wallpaper() const { return m_wallpaper; }
    bool isActive() const { return m_active; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    CustomWallpaper m_wallpaper;
    bool m_active;
    CustomWallpaperView* m_thumbnail;
    SymbolView* m_badge = nullptr;
    SettingsText* m_name;
    SymbolView* m_check = nullptr;
};
