/*
 * Paints one scene at the wall clock's moment. The first paint builds the renderer, later ones
 * reuse it while the widget's size holds, and the clock is read anew at each paint.
 */
#include "Wallpapers/Engine/SceneStillView.h"

#include "Platform/Clock.h"
#include "Render/LayerRenderer.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <QPainter>

namespace {

// The still frames of the scenes lie past their settling time; so do these.
constexpr double kSettled = 1000.0;

} // namespace

SceneStillView::SceneStillView(LiveWallpaperID scene, Clock& clock, QWidget* parent)
    : QWidget(parent)
    , m_scene(scene)
    , m_clock(clock)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Defined here because the header only forward-declares LayerRenderer, which unique_ptr must see
// whole to delete.
SceneStillView::~SceneStillView() = default;

double SceneStillView::sceneTimeAt(const QDateTime& moment)
{
    // 06:00:00.500 is 21600500 ms, giving 1000 + 21600.5 = 22600.5; at midnight the time falls
    // back to 1000.
    return kSettled + moment.time().msecsSinceStartOfDay() / 1000.0;
}

void SceneStillView::paintEvent(QPaintEvent*)
{
    if (!m_renderer || m_builtSize != size()) {
        m_renderer = std::make_unique<LayerRenderer>(
            WallpaperScenes::build(m_scene, QSizeF(size()), std::max(1.0, devicePixelRatioF())));
        m_builtSize = size();
    }
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    m_renderer->render(painter, sceneTimeAt(m_clock.now()));
}
