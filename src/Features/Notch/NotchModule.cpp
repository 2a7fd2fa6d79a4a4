/*
 * Connects the notch feature to the program: the toast queue at registration, the panel controller
 * on first use. registerWith must run first, as panel() needs both the context it keeps and the
 * toast centre it builds. Posted notices travel from the shared feed into the queue, and both the
 * queue and the controller are given a function that builds their windows. startPanel, stopPanel
 * and screensChanged go through panel(), so whichever comes first creates the controller.
 */
#include "Features/Notch/NotchModule.h"

#include "Features/Notch/NotchPanelController.h"
#include "Features/Notch/NotchPanelView.h"
#include "Features/Notch/NotchToastCenter.h"
#include "Features/Notch/NotchToastView.h"
#include "Features/Notch/NotchWindow.h"
#include "Platform/FileDragProbe.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PanelWindowing.h"
#include "Platform/PointerSource.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "State/AppState.h"
#include "State/NotchToast.h"
#include "State/PreferencesStore.h"
#include "Surface/FeatureContext.h"
#include "Surface/NotchDropTarget.h"
#include "Surface/WidgetLayoutCatalog.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/BackgroundProviders.h"

#include <QGuiApplication>
#include <QTimer>

NotchModule::NotchModule(Services services, QObject* parent)
    : QObject(parent)
    , m_services(services)
{
}

void NotchModule::registerWith(FeatureContext& context)
{
    // Kept as a bare pointer and read again when the panel is made, so the context must still
    // exist then.
    m_context = &context;
    PanelWindowing& windowing = m_services.windowing;
    // The window function is kept beyond this call. It captures a reference to the windowing
    // service itself, not to a local copy, so the service must outlive the toast centre.
    m_toasts = std::make_unique<NotchToastCenter>(context.scheduler, context.clock, context.screens,
        [&windowing](NotchToastModel& model, const QRect& frame) -> std::unique_ptr<NotchSurface> {
            auto* view = new NotchToastView(model);
            auto window = std::make_unique<NotchWindow>(windowing, view, frame);
            window->setObjectName(QStringLiteral("NotchToastWindow"));
            window->setWindowTitle(QStringLiteral("Kivo toast"));
            // The toast's shadow: 18 across, 10 down.
            window->setShadowRoom(QMargins(20, 20, 20, 30));
            NotchWindow* raw = window.get();
            QObject::connect(view, &NotchToastView::visibleRegionChanged, raw, &NotchWindow::setVisibleRegion);
            return window;
        });
    // Every feature posts through the feed; the queue shows what it carries.
    NotchToastCenter* toasts = m_toasts.get();
    connect(&NotchToast::feed(), &NotchToast::posted, this,
        [toasts](const NotchToastItem& item) { toasts->enqueue(item); });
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
    // "timer|Done" posts a notice with neither detail nor tint. "timer|Done||orange" has a detail,
    // though an empty one, because the third part is there.
    for (const QString& notice : notices) {
        const QStringList parts = notice.split(QLatin1Char('|'));
        NotchToast::post(parts.value(0), parts.value(1),
            parts.size() > 2 ? std::optional<QString>(parts.value(2)) : std::nullopt,
            parts.size() > 3 ? std::optional<QString>(parts.value(3)) : std::nullopt);
    }
}

NotchPanelController& NotchModule::panel()
{
    if (m_panel)
        return *m_panel;
    Q_ASSERT(m_context);
    FeatureContext& context = *m_context;
    // These locals are references to longer-lived objects, so the lambdas below may capture them
    // by reference and still be called after this function has returned.
    AppState& state = context.state;
    PreferencesStore& prefs = context.prefs;
    WidgetViewFactory& views = context.views;
    NotchDropSlot& drops = context.notchDrops;
    BackgroundProviders& backgrounds = m_services.backgrounds;
    PanelWindowing& windowing = m_services.windowing;
    // The entries are matched by position, so their order has to follow the Services declaration.
    NotchPanelController::Services services {
        context.scheduler,
        context.screens,
        m_services.pointer,
        m_services.drags,
        *m_toasts,
        context.center,
        [&state, &prefs, &views] { return !views.orderedKinds(state, prefs, WidgetSurface::notch).empty(); },
        [&drops] { return drops.target && drops.target->acceptsDrops(); },
        [&state, &prefs, &views, &drops, &backgrounds, &windowing](
            NotchPanelModel& model, const QRect& frame) -> std::unique_ptr<NotchSurface> {
            // The drop target is taken as it stands when the surface is built, whereas the
            // acceptsDrops check above looks it up on every call and allows for there being none.
            auto* view = new NotchPanelView(state, prefs, backgrounds, model, views, drops.target, frame.size());
            auto window = std::make_unique<NotchWindow>(windowing, view, frame);
            NotchWindow* raw = window.get();
            // The open panel's shadow: 26 across, 14 down.
            raw->setShadowRoom(QMargins(28, 28, 28, 42));
            // Clicks land only on the open panel's own rectangle.
            raw->setMouseArea([raw, &model] {
                // The open rectangle is in screen coordinates and the region in the window's own,
                // so the window's corner is subtracted: a panel at (700, 30) in a window at (600,
                // 0) becomes (100, 30). toAlignedRect rounds outwards, so partly covered pixels
                // still take clicks.
                return QRegion(model.openRectOnScreen().translated(-raw->geometry().topLeft()).toAlignedRect());
            });
            QObject::connect(view, &NotchPanelView::visibleRegionChanged, raw, &NotchWindow::setVisibleRegion);
            return window;
        },
    };
    m_panel = std::make_unique<NotchPanelController>(std::move(services));
    // The notch hangs from the work area's top: a top panel that appears,
    // moves or goes moves it, though no screen changed.
    connect(&context.screens, &Screens::workAreaChanged, m_panel.get(), &NotchPanelController::screensChanged);
    // The signal reports only later changes, so the present state is handed over first.
    m_panel->setApplicationActive(QGuiApplication::applicationState() == Qt::ApplicationActive);
    // The controller is the receiver, so the connection ends when it is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, m_panel.get(),
        [panel = m_panel.get()](
            Qt::ApplicationState appState) { panel->setApplicationActive(appState == Qt::ApplicationActive); });
    return *m_panel;
}

void NotchModule::startPanel()
{
    panel().start();
}

void NotchModule::stopPanel()
{
    // Creates the controller if there is none yet; hasPanel tells a caller beforehand.
    panel().stop();
}

void NotchModule::screensChanged()
{
    panel().screensChanged();
}
