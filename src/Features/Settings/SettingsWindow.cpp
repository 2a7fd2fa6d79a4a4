/*
 * Wraps the settings view in a top-level window, tells the view when the window is shown, and
 * counts paint activity.
 */
#include "Features/Settings/SettingsWindow.h"

#include "Features/Settings/SettingsView.h"

#include <QEvent>
#include <QShortcut>
#include <QShowEvent>
#include <QVBoxLayout>

// Qt::Window keeps this a window of its own even when it has a parent. The view is created without
// a parent and gets one when the layout takes it.
SettingsWindow::SettingsWindow(SettingsServices& services, const SettingsPaneRegistry& registry, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_view(new SettingsView(services, registry))
{
    setWindowTitle(QStringLiteral("Kivo"));
    setObjectName(QStringLiteral("settingsWindow"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    resize(980, 680);

    auto* find = new QShortcut(QKeySequence::Find, this);
    find->setContext(Qt::WindowShortcut);
    connect(find, &QShortcut::activated, m_view, &SettingsView::focusSearch);
}

void SettingsWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Each time the window comes on screen (not when the desktop merely
    // maps it back, e.g. after a desktop switch).
    if (!event->spontaneous())
        m_view->appear();
}

// Update requests count as well as paints, so one repaint can add two. The event is then handled
// as usual.
bool SettingsWindow::event(QEvent* event)
{
    if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint)
        ++m_paints;
    return QWidget::event(event);
}
