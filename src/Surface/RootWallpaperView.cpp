/*
 * Stacks the layers of a desktop window and keeps them in step with the settings, the model and
 * the providers. A change signal triggers the coalescer, which runs reevaluate: it resolves the
 * palette, lets decide pick what to show, and hands both to apply. There m_shown, the last
 * decision carried out, settles whether the background is kept, updated in place or rebuilt; while
 * it is empty, as on the first pass, the background is built. Each apply ends by restoring the
 * stacking order and then the geometries.
 */
#include "Surface/RootWallpaperView.h"

#include "Core/BackgroundMode.h"
#include "Platform/Coalescer.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/AmbientBackgroundView.h"
#include "Surface/CustomWallpaperScrim.h"
#include "Surface/WidgetColumnLayer.h"
#include "Surface/WidgetViewFactory.h"

#include <algorithm>
#include <cmath>

RootWallpaperView::RootWallpaperView(AppState& state, PreferencesStore& prefs, WidgetViewFactory& factory,
    BackgroundProviders& providers, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_providers(providers)
    , m_widgets(new WidgetColumnLayer(state, prefs, factory, this))
    , m_reevaluate(new Coalescer([this] { reevaluate(); }, this))
{
    // Nothing of its own is painted: "transparent" leaves the window clear.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(&m_state, &AppState::changed, m_reevaluate, &Coalescer::trigger);
    connect(&m_prefs, &PreferencesStore::changed, m_reevaluate, &Coalescer::trigger);
    connect(&m_providers, &BackgroundProviders::changed, m_reevaluate, &Coalescer::trigger);
    // The first pass runs directly and not through the coalescer, so the layers exist when the
    // constructor returns.
    reevaluate();
}

// Bounds of 1000 by 800 at the origin with a leading dock inset of 100.4 give left 148, top 28,
// width 1000 - 148 - 48 = 804 and height 744. Where the insets exceed the bounds, the size stops
// at zero instead of going negative.
QRect RootWallpaperView::widgetArea(const QRect& bounds, const EdgeInsets& dock)
{
    const int left = kHorizontalInset + int(std::lround(dock.leading));
    const int right = kHorizontalInset + int(std::lround(dock.trailing));
    const int top = kVerticalInset + int(std::lround(dock.top));
    const int bottom = kVerticalInset + int(std::lround(dock.bottom));
    return QRect(bounds.left() + left, bounds.top() + top, std::max(bounds.width() - left - right, 0),
        std::max(bounds.height() - top - bottom, 0));
}

void RootWallpaperView::setSceneView(QWidget* view)
{
    replaceBackground(view);
    // A view of the caller's stands until the next change of what to show.
    m_shown.reset();
}

void RootWallpaperView::replaceBackground(QWidget* view)
{
    // Passing the current view has to stop here, or the delete below would destroy the very view
    // being installed.
    if (m_background == view)
        return;
    delete m_background;
    m_background = view;
    if (m_background) {
        m_background->setParent(this);
        m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_background->setGeometry(rect());
        // Giving a widget a parent hides it, so show must come after setParent.
        m_background->show();
    }
    stackLayers();
}

void RootWallpaperView::stackLayers()
{
    // Bottom to top: background, scrim, overlay, widgets. Qt repaints a
    // raised layer in full even where it changes no order, and this runs on
    // every change of state: a restack that is not needed would redraw the
    // whole screen every few seconds.
    QList<QWidget*> wanted;
    for (QWidget* layer : {m_background, m_scrim, m_overlay, static_cast<QWidget*>(m_widgets)}) {
        if (layer)
            wanted.append(layer);
    }
    // Qt keeps child widgets in stacking order within children(), and raise and lower move them
    // there, so comparing the two lists reveals a layer out of place.
    QList<QWidget*> stacked;
    for (QObject* child : children()) {
        if (auto* widget = qobject_cast<QWidget*>(child); widget && wanted.contains(widget))
            stacked.append(widget);
    }
    if (stacked == wanted)
        return;
    // The background goes to the bottom, then the others are raised from low to high; whichever is
    // raised last ends on top, so the order of these calls matters.
    if (m_background)
        m_background->lower();
    if (m_scrim)
        m_scrim->raise();
    if (m_overlay)
        m_overlay->raise();
    m_widgets->raise();
}

// The widgets get the palette on each pass, even when the decision turns out unchanged.
void RootWallpaperView::reevaluate()
{
    const Palette palette = Palette::resolve(m_prefs, m_state, m_providers);
    m_widgets->setPalette(palette);
    apply(decide(m_prefs, m_state, m_providers), palette);
}

// Works from its arguments alone and touches no view. Fields that a mode does not set keep their
// defaults, so that two decisions for the same picture compare equal in apply.
RootWallpaperView::Decision RootWallpaperView::decide(
    const PreferencesStore& prefs, const AppState& state, const BackgroundProviders& providers)
{
    using Layer = Decision::Layer;
    Decision decision;
    const bool motion = prefs.liveWallpaperMotion();
    switch (prefs.backgroundMode()) {
    case BackgroundMode::transparent:
        decision.layer = Layer::none;
        break;
    case BackgroundMode::solid:
    case BackgroundMode::automatic:
        decision.layer = Layer::ambient;
        break;
    case BackgroundMode::live:
        decision.layer = Layer::scene;
        decision.scene = providers.scene(prefs, state);
        decision.animated = motion;
        break;
    case BackgroundMode::custom:
        if (const auto active = providers.activeCustomWallpaper(prefs)) {
            decision.layer = Layer::custom;
            decision.custom = active;
            // Only an SVG the user wants animated moves, and only with motion on.
            decision.animated
                = active->kind == CustomWallpaperInfo::Kind::svg && active->animated.value_or(false) && motion;
            decision.scrim = true;
        } else {
            // Nothing imported or chosen: the Jellyfish scene, without scrim.
            decision.layer = Layer::scene;
            decision.scene = LiveWallpaperID::jellies;
            decision.animated = motion;
        }
        break;
    }
    // Without a scene view, a scene shows as the ambient picture in its palette.
    if (decision.layer == Layer::scene && !providers.hasSceneViews())
        decision = Decision {Layer::ambient, LiveWallpaperID::jellies, false, std::nullopt, false};
    // The fallback above also resets scene and motion, which makes it equal to the decision for
    // "solid". Without scene views, picking another scene or switching between "live" and "solid"
    // therefore keeps the ambient view and only changes its palette.
    return decision;
}

void RootWallpaperView::apply(const Decision& decision, const Palette& palette)
{
    using Layer = Decision::Layer;
    const bool sceneToScene = m_shown && m_shown->layer == Layer::scene && decision.layer == Layer::scene;
    // The provider is asked only when one scene decision follows a different one. If it returns
    // false, the next branch still sees a difference and builds a new view.
    if (sceneToScene && !(*m_shown == decision)
        && m_providers.updateSceneView(m_background, decision.scene, decision.animated)) {
        // The playing view takes the new scene (cross-fading) or motion
        // setting (fading to or from its still frame); its clock goes on.
        m_shown = decision;
    } else if (!m_shown || !(*m_shown == decision)) {
        // A view that stays null leaves the window without a background layer, since
        // replaceBackground deletes the old one either way.
        QWidget* view = nullptr;
        switch (decision.layer) {
        case Layer::none:
            view = m_providers.makeDesktopPictureView(this);
            break;
        case Layer::ambient:
            view = new AmbientBackgroundView(palette);
            break;
        case Layer::scene:
            view = m_providers.makeSceneView(decision.scene, decision.animated, this);
            break;
        case Layer::custom:
            // The dereference relies on decide, which chooses the custom layer only together with
            // a value in custom.
            view = m_providers.makeCustomView(*decision.custom, decision.animated, this);
            break;
        }
        replaceBackground(view);
        m_shown = decision;
    } else if (auto* ambient = qobject_cast<AmbientBackgroundView*>(m_background)) {
        // The decision is the same, so the view stays and just takes the new colours.
        ambient->setPalette(palette);
    }

    if (decision.scrim && !m_scrim) {
        m_scrim = new CustomWallpaperScrim(this);
        m_scrim->show();
    } else if (!decision.scrim && m_scrim) {
        // The pointer is cleared with the delete because stackLayers and updateGeometries test it
        // below.
        delete m_scrim;
        m_scrim = nullptr;
    }
    // A provider that returns no overlay is asked again on each pass, so one offered later still
    // appears. Once made, the overlay is kept.
    if (!m_overlay) {
        m_overlay = m_providers.makeOverlay(m_state, this);
        if (m_overlay) {
            m_overlay->setParent(this);
            m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_overlay->show();
        }
    }
    // Layers created above may sit on top of the widgets and have no proper size yet, so both
    // calls run even when the background was kept.
    stackLayers();
    updateGeometries();
}

void RootWallpaperView::updateGeometries()
{
    if (m_background)
        m_background->setGeometry(rect());
    if (m_scrim)
        m_scrim->setGeometry(rect());
    if (m_overlay)
        m_overlay->setGeometry(rect());
    // Changed dock insets reach the widget layer here, as apply ends with this call.
    m_widgets->setArea(widgetArea(rect(), m_state.dockInsets()));
}

// A new size moves the layers but needs no new decision.
void RootWallpaperView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGeometries();
}
