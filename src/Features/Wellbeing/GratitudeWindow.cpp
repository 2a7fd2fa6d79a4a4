/*
 * Keeps at most one top-level check-in window and puts a new GratitudeView in it on each show().
 * The window deletes itself on close, which clears the QPointer, so the next show() builds
 * another.
 */
#include "Features/Wellbeing/GratitudeWindow.h"

#include "Features/Wellbeing/GratitudeView.h"
#include "Platform/Screens.h"
#include "Ui/Layouts/LayoutItems.h"

#include <QPlainTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QSize kSize(420, 250);

} // namespace

GratitudeWindow::GratitudeWindow(MoodLog& log, Screens& screens)
    : m_log(log)
    , m_screens(screens)
{
}

GratitudeWindow::~GratitudeWindow()
{
    // Null after a close, and deleting null does nothing.
    delete m_window;
}

QPoint GratitudeWindow::placement(const QRect& workArea, const QSize& size)
{
    // A 1920-wide area at x 0 puts the 420-wide window at x 750.
    return QPoint(workArea.x() + (workArea.width() - size.width()) / 2, workArea.top() + 60);
}

void GratitudeWindow::show()
{
    if (!m_window) {
        auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowTitle(QStringLiteral("Today's line"));
        window->resize(kSize);
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        m_window = window;
    }
    // A fresh view each time: the field shows the saved line again.
    QWidget* window = m_window;
    QLayout* layout = window->layout();
    LayoutItems::deleteAll(layout);
    auto* view = new GratitudeView(
        m_log, [window] { window->close(); }, window);
    layout->addWidget(view);
    if (const std::optional<ScreenInfo> screen = m_screens.primary())
        window->move(placement(screen->workArea, window->size()));
    window->show();
    window->raise();
    window->activateWindow();
    QPlainTextEdit* field = view->field();
    // Waits for the event loop so that the activation can be handled first; with the field as
    // context, the call is dropped if the field is gone.
    QTimer::singleShot(0, field, [field] { field->setFocus(Qt::OtherFocusReason); });
}
