#include "Features/Pet/PetRootView.h"

#include "Platform/DesktopWindowing.h"

#include "State/PreferencesStore.h"

#include <QPainter>

PetRootView::PetRootView(PreferencesStore& prefs, QWidget* parent)
    : QWidget(parent)
    , m_prefs(prefs)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setProperty(DesktopWindowing::OverlayOnlyProperty, true);
    connect(&m_prefs, &PreferencesStore::petEnabledChanged, this, qOverload<>(&QWidget::update));
}

void PetRootView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
}
