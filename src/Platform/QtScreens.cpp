#include "Platform/QtScreens.h"

#include "Platform/Coalescer.h"
#include "Platform/ScreenIdentifiers.h"
#include "Platform/ScreenInsets.h"

#include <QGuiApplication>

QtScreens::QtScreens(QObject* parent)
    : Screens(parent)
    , m_screensSignal(new Coalescer([this] { announceScreens(); }, this))
    , m_workAreaCheck(new Coalescer([this] { recheckWorkArea(); }, this))
{
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) {
        watch(screen);
        screensInvalidated();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] { screensInvalidated(); });
    connect(qGuiApp, &QGuiApplication::primaryScreenChanged, this, [this] { screensInvalidated(); });
    for (QScreen* screen : QGuiApplication::screens())
        watch(screen);
    adoptCurrentInsets();
}

QtScreens::~QtScreens() = default;

void QtScreens::watch(QScreen* screen)
{
    connect(screen, &QScreen::geometryChanged, this, [this] { screensInvalidated(); });
    connect(screen, &QScreen::availableGeometryChanged, this, [this] { workAreaInvalidated(); });
}

QList<ScreenInfo> QtScreens::screens() const
{
    if (m_dirty) {
        m_cache = build();
        m_dirty = false;
    }
    return m_cache;
}

QList<ScreenInfo> QtScreens::build() const
{
    const QList<QScreen*> qscreens = QGuiApplication::screens();
    QList<ScreenIdentifiers::Source> sources;
    for (QScreen* screen : qscreens)
        sources.append({screen->name(), QByteArray()});
    const QStringList ids = ScreenIdentifiers::assign(sources);

    QList<ScreenInfo> list;
    for (qsizetype i = 0; i < qscreens.size(); ++i) {
        QScreen* screen = qscreens[i];
        ScreenInfo info;
        info.id = ids[i];
        info.name = screen->name();
        info.geometry = screen->geometry();
        info.insets = ScreenInsets::fromWorkArea(info.geometry, screen->availableGeometry());
        info.workArea = ScreenInsets::shrink(info.geometry, info.insets);
        info.isPrimary = screen == QGuiApplication::primaryScreen();
        info.screen = screen;
        list.append(info);
    }
    return list;
}

void QtScreens::screensInvalidated()
{
    m_dirty = true;
    m_screensSignal->trigger();
}

void QtScreens::workAreaInvalidated()
{
    m_dirty = true;
    m_workAreaCheck->trigger();
}

QList<QMargins> QtScreens::currentInsets() const
{
    QList<QMargins> insets;
    for (const ScreenInfo& screen : screens())
        insets.append(screen.insets);
    return insets;
}

void QtScreens::adoptCurrentInsets()
{
    m_dirty = true;
    m_announcedInsets = currentInsets();
}

void QtScreens::announceScreens()
{
    m_announcedInsets = currentInsets();
    emit screensChanged();
}

void QtScreens::recheckWorkArea()
{
    const QList<QMargins> insets = currentInsets();
    if (insets == m_announcedInsets)
        return;
    m_announcedInsets = insets;
    // A pending screens signal tells receivers to read everything anew.
    if (!m_screensSignal->isPending())
        emit workAreaChanged();
}
