#pragma once

#include "Catalogue/WidgetKind.h"
#include "Ui/Palette.h"

#include <QImage>
#include <QWidget>
#include <functional>

class AppState;
class PreferencesStore;
class WallpaperContentView;
class WidgetViewFactory;

// The everyday page's preview card: the real desktop widget of one kind,
// with the real data, over the current wallpaper's colours, scaled down to
// fit the card. The widget lives in a hidden view tree that is drawn into
// an image (as the desktop does) whenever it changes; a kind with nothing to
// show yet gets its icon and a line saying when it appears.
class EverydayPreview : public QWidget
{
    Q_OBJECT
public:
    struct Services {
        AppState& state;
        PreferencesStore& prefs;
        WidgetViewFactory& views;
        // The colours of the wallpaper the desktop shows now.
        std::function<Palette()> palette;
    };

    static double previewScale(WidgetKind kind);
    static QString waitingText(WidgetKind kind);

    explicit EverydayPreview(Services services, QWidget* parent = nullptr);
    ~EverydayPreview() override;

    WidgetKind kind() const { return m_kind; }
    void showKind(WidgetKind kind);
    // Whether the real widget is drawn (else the waiting tile).
    bool showsWidget() const { return m_showsWidget; }
    int renderCount() const { return m_renders; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool hasContent() const;
    void rebuild();
    void renderWidget();

    Services m_services;
    WidgetKind m_kind = WidgetKind::clock;
    Palette m_palette;
    WallpaperContentView* m_content = nullptr;
    QImage m_image;
    bool m_showsWidget = false;
    int m_renders = 0;
};
