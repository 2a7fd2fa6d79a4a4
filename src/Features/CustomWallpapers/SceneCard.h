#pragma once

#include "Wallpapers/Engine/LiveWallpaperView.h"

#include <QAbstractButton>

class MoodTag;
class ScenePreview;
class SettingsText;
class SymbolView;

// One scene of the wallpaper gallery: its picture (still, or playing while
// the pointer rests on it and motion is on) with its title and mood. A
// selected card, the scene the desktop shows now, has an accent border and
// a check mark. The whole card takes clicks and reports the pointer.
class SceneCard : public QAbstractButton
{
    Q_OBJECT
public:
    SceneCard(LiveWallpaperID scene, LiveWallpaperView::Environment environment, QWidget* parent = nullptr);

    LiveWallpaperID scene() const { return m_scene; }
    bool isSelected() const { return m_selected; }
    bool isHovered() const { return m_hovered; }
    bool isAnimating() const;
    void setState(bool selected, bool hovered, bool animate);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

Q_SIGNALS:
    void pointerEntered();
    void pointerLeft();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRect pictureRect() const;

    LiveWallpaperID m_scene;
    ScenePreview* m_preview;
    SettingsText* m_title;
    MoodTag* m_mood;
    SymbolView* m_badge;
    bool m_selected = false;
    bool m_hovered = false;
};
