#include "Surface/RootWallpaperView.h"

#include "State/AppState.h"
#include "Core/BackgroundMode.h"
#include "State/PreferencesStore.h"
#include "Platform/Coalescer.h"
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
    reevaluate();
}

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
    m_backgroundKey.reset();
}

void RootWallpaperView::replaceBackground(QWidget* view)
{
    if (m_background == view)
        return;
    delete m_background;
    m_background = view;
    if (m_background) {
        m_background->setParent(this);
        m_background->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_background->setGeometry(rect());
        m_background->show();
    }
    stackLayers();
}

void RootWallpaperView::stackLayers()
{
    // Bottom to top: background, scrim, overlay, widgets.
    if (m_background)
        m_background->lower();
    if (m_scrim)
        m_scrim->raise();
    if (m_overlay)
        m_overlay->raise();
    m_widgets->raise();
}

void RootWallpaperView::reevaluate()
{
    const Palette palette = Palette::resolve(m_prefs, m_state, m_providers);
    m_widgets->setPalette(palette);

    BackgroundKey key;
    bool wantsScrim = false;
    const bool motion = m_prefs.liveWallpaperMotion();
    switch (m_prefs.backgroundMode()) {
    case BackgroundMode::transparent:
        key.layer = Layer::none;
        break;
    case BackgroundMode::solid:
    case BackgroundMode::automatic:
        key.layer = Layer::ambient;
        break;
    case BackgroundMode::live:
        key.layer = Layer::scene;
        key.scene = m_providers.scene(m_prefs, m_state);
        key.animated = motion;
        break;
    case BackgroundMode::custom:
        if (const auto active = m_providers.activeCustomWallpaper(m_prefs)) {
            key.layer = Layer::custom;
            key.custom = active;
            // Only an SVG the user wants animated moves, and only with motion on.
            key.animated = active->kind == CustomWallpaperInfo::Kind::svg && active->animated.value_or(false) && motion;
            wantsScrim = true;
        } else {
            // Nothing imported or chosen: the Jellyfish scene, without scrim.
            key.layer = Layer::scene;
            key.scene = LiveWallpaperID::jellies;
            key.animated = motion;
        }
        break;
    }
    // Without a scene view, a scene shows as the ambient picture in its palette.
    if (key.layer == Layer::scene && !m_providers.hasSceneViews())
        key = BackgroundKey {Layer::ambient, LiveWallpaperID::jellies, false, std::nullopt};

    if (!m_backgroundKey || !(*m_backgroundKey == key)) {
        QWidget* view = nullptr;
        switch (key.layer) {
        case Layer::none:
            break;
        case Layer::ambient:
            view = new AmbientBackgroundView(palette);
            break;
        case Layer::scene:
            view = m_providers.makeSceneView(key.scene, key.animated, this);
            break;
        case Layer::custom:
            view = m_providers.makeCustomView(*key.custom, key.animated, this);
            break;
        }
        replaceBackground(view);
        m_backgroundKey = key;
    } else if (auto* ambient = qobject_cast<AmbientBackgroundView*>(m_background)) {
        ambient->setPalette(palette);
    }

    if (wantsScrim && !m_scrim) {
        m_scrim = new CustomWallpaperScrim(this);
        m_scrim->show();
    } else if (!wantsScrim && m_scrim) {
        delete m_scrim;
        m_scrim = nullptr;
    }
    if (!m_overlay) {
        m_overlay = m_providers.makeOverlay(m_state, this);
        if (m_overlay) {
            m_overlay->setParent(this);
            m_overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
            m_overlay->show();
        }
    }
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
    m_widgets->setArea(widgetArea(rect(), m_state.dockInsets()));
}

void RootWallpaperView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    updateGeometries();
}
