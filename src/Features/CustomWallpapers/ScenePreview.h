#pragma once

#include "Wallpapers/Engine/LiveWallpaperView.h"

#include <QWidget>

// A live or still picture of one scene with rounded corners. It takes no
// pointer events: hover and clicks belong to the card or hero around it.
class ScenePreview : public QWidget
{
    Q_OBJECT
public:
    ScenePreview(LiveWallpaperID scene, bool animated, double corner, LiveWallpaperView::Environment environment,
        QWidget* parent = nullptr);

    LiveWallpaperView* view() const { return m_view; }
    void setScene(LiveWallpaperID scene);
    void setAnimated(bool animated);
    // Drawn faded (the hero while live scenes are off).
    void setMuted(bool muted);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    LiveWallpaperView* m_view;
    double m_corner;
    bool m_muted = false;
};
