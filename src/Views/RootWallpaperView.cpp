#include "Views/RootWallpaperView.h"

#include "App/AppState.h"
#include "App/BackgroundMode.h"
#include "App/PreferencesStore.h"

#include <QPainter>

namespace {
const QColor kDefaultBackground(0x0D, 0x0F, 0x1F);
}

RootWallpaperView::RootWallpaperView(AppState& state, PreferencesStore& prefs, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_prefs(prefs)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    // Repaint only when what is painted changes.
    connect(&m_prefs, &PreferencesStore::backgroundModeChanged, this, qOverload<>(&QWidget::update));
    connect(&m_prefs, &PreferencesStore::backgroundHexChanged, this, qOverload<>(&QWidget::update));
}

void RootWallpaperView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    if (m_prefs.backgroundMode() == BackgroundMode::transparent) {
        painter.fillRect(rect(), Qt::transparent);
        return;
    }
    QColor colour = QColor::fromString(m_prefs.backgroundHex().value_or(QString()));
    if (!colour.isValid())
        colour = kDefaultBackground;
    colour.setAlpha(255);
    painter.fillRect(rect(), colour);
}
