/*
 * Sets up a fixed-size top-level window around one content widget and sends each way of closing
 * through closeEvent(). The callback runs there while the window is still whole; Qt deletes the
 * window afterwards.
 */
#include "Features/Onboarding/OnboardingWindow.h"

#include "Features/Onboarding/OnboardingTexts.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QVBoxLayout>

OnboardingWindow::OnboardingWindow(bool tourOnly, std::function<void(QWidget*)> onClosed)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_onClosed(std::move(onClosed))
{
    // The window must therefore be created with new, and its owner must drop its pointer once told
    // of the close.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("onboardingWindow"));
    setWindowTitle(OnboardingTexts::welcomeTitle(tourOnly));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    setFixedSize(520, 640);
    // Comes after setFixedSize(), since it uses size(). In an available area of 1920 by 1040 the
    // window lands at (700, 200).
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void OnboardingWindow::setContent(QWidget* content)
{
    content->setParent(this);
    layout()->addWidget(content);
}

void OnboardingWindow::closeEvent(QCloseEvent* event)
{
    if (m_onClosed)
        m_onClosed(this);
    event->accept();
}

void OnboardingWindow::keyPressEvent(QKeyEvent* event)
{
    // Escape does what the close button does: the tour counts as seen, the
    // wizard comes back next time.
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
