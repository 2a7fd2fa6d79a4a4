// One live wallpaper per screen in a desktop-level window, reporting on
// stdout what the e2e tests watch:
//   "screen N STATE"   when screen N's clock changes (running, paused, still)
//   "frames N COUNT"   every 250 ms, the frames painted on screen N so far
// Usage: tool_wallpaper_window [SCENE]
#include "Platform/Clock.h"
#include "Platform/DesktopWindowing.h"
#include "Platform/DisplayActivity.h"
#include "Platform/ReduceMotion.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowCoverage.h"
#include "Render/RendererChoice.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <cstring>

namespace {

const char* stateName(LiveWallpaperView::ClockState state)
{
    switch (state) {
    case LiveWallpaperView::ClockState::running:
        return "running";
    case LiveWallpaperView::ClockState::paused:
        return "paused";
    case LiveWallpaperView::ClockState::still:
        return "still";
    }
    return "?";
}

} // namespace

int main(int argc, char** argv)
{
    // The renderer is probed in a copy of the program, as Kivo does.
    if (argc == 2 && std::strcmp(argv[1], RendererChoice::probeArgument) == 0)
        return RendererChoice::runProbe(argc, argv);
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const LiveWallpaperID scene = args.size() > 1
        ? fromRawValue<LiveWallpaperID>(args[1]).value_or(LiveWallpaperID::tide)
        : LiveWallpaperID::tide;

    // The compositor the program would pick (KIVO_RENDERER forces one).
    const bool sceneGraph = RendererChoice::decide().sceneGraph;
    const LiveWallpaperView::Environment environment {&WindowCoverage::system(), &DisplayActivity::system(),
        &ReduceMotion::system(), &Clock::system(), &Scheduler::system(), {}, {}, [sceneGraph] { return sceneGraph; }};
    std::vector<std::unique_ptr<QWidget>> windows;
    std::vector<LiveWallpaperView*> views;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (int i = 0; i < screens.size(); ++i) {
        auto window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        auto* view = new LiveWallpaperView(scene, true, environment);
        layout->addWidget(view);
        QObject::connect(view, &LiveWallpaperView::clockStateChanged, [i](LiveWallpaperView::ClockState state) {
            std::printf("screen %d %s\n", i, stateName(state));
            std::fflush(stdout);
        });
        DesktopWindowing::system().makeDesktopWindow(window.get(), screens[i]->geometry());
        window->show();
        views.push_back(view);
        windows.push_back(std::move(window));
    }

    QTimer report;
    QObject::connect(&report, &QTimer::timeout, [&views] {
        for (size_t i = 0; i < views.size(); ++i)
            std::printf("frames %zu %d\n", i, views[i]->framesPainted());
        std::fflush(stdout);
    });
    report.start(250);
    return app.exec();
}
