#include "Features/Notch/NotchModule.h"

#include "Features/Notch/NotchPanelController.h"
#include "Features/Notch/NotchPanelView.h"
#include "Features/Notch/NotchToastCenter.h"
#include "Features/Notch/NotchToastView.h"
#include "Features/Notch/NotchWindow.h"
#include "Platform/Clock.h"
#include "Platform/FileDragProbe.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PanelWindowing.h"
#include "Platform/PointerSource.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "State/AppState.h"
#include "State/NotchToast.h"
#include "State/PreferencesStore.h"
#include "Surface/NotchDropTarget.h"
#include "Surface/WidgetLayoutCatalog.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/BackgroundProviders.h"

#include <QGuiApplication>
#include <QTimer>

namespace {

NotchDropTarget* g_dropTarget = nullptr;

} // namespace

NotchToastCenter& NotchToastCenter::shared()
{
    static NotchToastCenter* center = new NotchToastCenter(Scheduler::system(), Clock::system(), Screens::system(),
        [](NotchToastModel& model, const QRect& frame) -> std::unique_ptr<NotchSurface> {
            auto* view = new NotchToastView(model);
            auto window = std::make_unique<NotchWindow>(PanelWindowing::system(), view, frame);
            window->setObjectName(QStringLiteral("NotchToastWindow"));
            window->setWindowTitle(QStringLiteral("Kivo toast"));
            // The toast's shadow: 18 across, 10 down.
            window->setShadowRoom(QMargins(20, 20, 20, 30));
            NotchWindow* raw = window.get();
            QObject::connect(view, &NotchToastView::visibleRegionChanged, raw, &NotchWindow::setVisibleRegion);
            return window;
        });
    return *center;
}

NotchModule::NotchModule(AppState& state, PreferencesStore& prefs, WidgetViewFactory& views, QObject* parent)
    : QObject(parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_views(views)
{
    // Every feature posts through the feed; the queue shows what it carries.
    connect(&NotchToast::feed(), &NotchToast::posted, this,
        [](const NotchToastItem& item) { NotchToastCenter::shared().enqueue(item); });
    // The end-to-end tests need a notice on demand; no real feature can be
    // made to post one reliably on a test desktop.
    if (qEnvironmentVariableIsSet("KIVO_E2E_TOAST"))
        QTimer::singleShot(qEnvironmentVariableIntValue("KIVO_E2E_TOAST_DELAY_MS"), this, &NotchModule::postTestToast);
}

NotchModule::~NotchModule() = default;

void NotchModule::postTestToast()
{
    // One notice a line: icon|title|detail|tint.
    const QStringList notices = qEnvironmentVariable("KIVO_E2E_TOAST").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString& notice : notices) {
        const QStringList parts = notice.split(QLatin1Char('|'));
        NotchToast::post(parts.value(0), parts.value(1),
            parts.size() > 2 ? std::optional<QString>(parts.value(2)) : std::nullopt,
            parts.size() > 3 ? std::optional<QString>(parts.value(3)) : std::nullopt);
    }
}

void NotchModule::setDropTarget(NotchDropTarget* target)
{
    g_dropTarget = target;
}

NotchDropTarget* NotchModule::dropTarget()
{
    return g_dropTarget;
}

NotchPanelController& NotchModule::panel()
{
    if (m_panel)
        return *m_panel;
    AppState& state = m_state;
    PreferencesStore& prefs = m_prefs;
    WidgetViewFactory& views = m_views;
    NotchPanelController::Services services {
        Scheduler::system(),
        Screens::system(),
        PointerSource::system(),
        FileDragProbe::system(),
        NotchToastCenter::shared(),
        NotificationCenter::defaultCenter(),
        [&state, &prefs, &views] { return !views.orderedKinds(state, prefs, WidgetSurface::notch).empty(); },
        [] { return g_dropTarget && g_dropTarget->acceptsDrops(); },
        [&state, &prefs, &views](NotchPanelModel& model, const QRect& frame) -> std::unique_ptr<NotchSurface> {
            auto* view = new NotchPanelView(
                state, prefs, BackgroundProviders::shared(), model, views, g_dropTarget, frame.size());
            auto window = std::make_unique<NotchWindow>(PanelWindowing::system(), view, frame);
            NotchWindow* raw = window.get();
            // The open panel's shadow: 26 across, 14 down.
            raw->setShadowRoom(QMargins(28, 28, 28, 42));
            // Clicks land only on the open panel's own rectangle.
            raw->setMouseArea([raw, &model] {
                return QRegion(model.openRectOnScreen().translated(-raw->geometry().topLeft()).toAlignedRect());
            });
            QObject::connect(view, &NotchPanelView::visibleRegionChanged, raw, &NotchWindow::setVisibleRegion);
            return window;
        },
    };
    m_panel = std::make_unique<NotchPanelController>(std::move(services));
    // The notch hangs from the work area's top: a top panel that appears,
    // moves or goes moves it, though no screen changed.
    connect(&Screens::system(), &Screens::workAreaChanged, m_panel.get(), &NotchPanelController::screensChanged);
    m_panel->setApplicationActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, m_panel.get(),
        [panel = m_panel.get()](
            Qt::ApplicationState state) { panel->setApplicationActive(state == Qt::ApplicationActive); });
    return *m_panel;
}

void NotchModule::startPanel()
{
    panel().start();
}

void NotchModule::stopPanel()
{
    panel().stop();
}

void NotchModule::screensChanged()
{
    panel().screensChanged();
}
