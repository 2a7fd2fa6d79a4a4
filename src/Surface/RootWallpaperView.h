#pragma once

#include "Models/EdgeInsets.h"
#include "Ui/BackgroundProviders.h"

#include <QWidget>
#include <optional>

class AppState;
class Coalescer;
class PreferencesStore;
class WidgetColumnLayer;
class WidgetViewFactory;

// The whole content of one desktop window, three layers bottom to top:
//   1. the background of the chosen mode: a live scene, an imported wallpaper
//      under a scrim, the still ambient picture ("solid", "auto"), or nothing
//      at all ("transparent", so the desktop's own wallpaper shows through;
//      where windows cannot be see-through, a view painting that wallpaper);
//   2. the bedtime wind-down overlay, when the wellbeing subsystem provides it;
//   3. the widget area, inset 48 points left and right and 28 at the top and
//      bottom, and further by the room the panels take.
//
// The live scene and the imported wallpaper come from BackgroundProviders:
// while no scene view is provided, live mode shows the ambient picture in the
// scene's palette. Everything re-evaluates at most once per event-loop turn
// after the model, the settings or a provider changes, and a background is
// replaced only when what it shows changed.
class RootWallpaperView : public QWidget
{
    Q_OBJECT
public:
    RootWallpaperView(AppState& state, PreferencesStore& prefs, WidgetViewFactory& factory,
        BackgroundProviders& providers, QWidget* parent = nullptr);

    // Replaces the background layer with a view of the caller's (ownership
    // taken; null removes it). The view fills the window under the overlay
    // and the widgets. Re-evaluation replaces it again when the mode or the
    // scene changes.
    void setSceneView(QWidget* view);
    QWidget* backgroundView() const { return m_background; }
    QWidget* scrim() const { return m_scrim; }
    QWidget* overlay() const { return m_overlay; }
    WidgetColumnLayer* widgetLayer() const { return m_widgets; }

    static constexpr int kHorizontalInset = 48;
    static constexpr int kVerticalInset = 28;
    // The widget area of a window of these bounds.
    static QRect widgetArea(const QRect& bounds, const EdgeInsets& dockInsets);

    // Re-reads everything now (normally coalesced).
    void reevaluate();

    // What the background shows, decided from the settings, the model and
    // the providers alone; apply() turns it into views.
    struct Decision {
        enum class Layer { none, ambient, scene, custom };
        Layer layer = Layer::none;
        LiveWallpaperID scene = LiveWallpaperID::jellies;
        bool animated = false;
        std::optional<CustomWallpaperInfo> custom;
        // The imported wallpaper is dimmed under the widgets.
        bool scrim = false;
        bool operator==(const Decision&) const = default;
    };
    static Decision decide(const PreferencesStore& prefs, const AppState& state, const BackgroundProviders& providers);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Makes the views show a decision. A change of scene or of motion alone
    // goes to the playing live view, which cross-fades and keeps its clock;
    // anything else replaces the background view.
    void apply(const Decision& decision, const Palette& palette);
    void replaceBackground(QWidget* view);
    void stackLayers();
    void updateGeometries();

    AppState& m_state;
    PreferencesStore& m_prefs;
    BackgroundProviders& m_providers;
    QWidget* m_background = nullptr;
    QWidget* m_scrim = nullptr;
    QWidget* m_overlay = nullptr;
    WidgetColumnLayer* m_widgets;
    std::optional<Decision> m_shown;
    Coalescer* m_reevaluate;
};
