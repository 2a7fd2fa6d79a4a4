#include "Platform/Linux/X11Screens.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"
#include "Platform/ScreenIdentifiers.h"
#include "Platform/ScreenInsets.h"

#include <QGuiApplication>
#include <QHash>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace {

struct Output {
    QRect geometry; // device pixels
    QByteArray edid;
};

// The outputs that show something, by name.
QHash<QString, Output> readOutputs(X11Connection& connection)
{
    QHash<QString, Output> outputs;
    Display* display = connection.display();
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase))
        return outputs;
    X11ErrorTrap trap;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, connection.root());
    if (!resources)
        return outputs;
    const Atom edidAtom = connection.atom("EDID");
    for (int i = 0; i < resources->noutput; ++i) {
        XRROutputInfo* info = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        if (!info)
            continue;
        Output output;
        if (info->crtc) {
            if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, info->crtc)) {
                output.geometry = QRect(crtc->x, crtc->y, int(crtc->width), int(crtc->height));
                XRRFreeCrtcInfo(crtc);
            }
        }
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // 256 longs = 1 KiB, the base block and several extension blocks.
        if (XRRGetOutputProperty(display, resources->outputs[i], edidAtom, 0, 256, False, False, AnyPropertyType, &type,
                &format, &count, &after, &data)
                == Success
            && data && format == 8 && type == XA_INTEGER) {
            output.edid = QByteArray(reinterpret_cast<const char*>(data), qsizetype(count));
        }
        if (data)
            XFree(data);
        outputs.insert(QString::fromUtf8(info->name, info->nameLen), output);
        XRRFreeOutputInfo(info);
    }
    XRRFreeScreenResources(resources);
    return outputs;
}

// The work area of the desktop being shown.
std::optional<QRect> readWorkArea(X11Connection& connection)
{
    const auto values = connection.cardinals(connection.root(), "_NET_WORKAREA");
    if (!values || values->size() < 4)
        return std::nullopt;
    const auto current = connection.cardinals(connection.root(), "_NET_CURRENT_DESKTOP");
    qsizetype desktop = current && !current->isEmpty() ? qsizetype(current->first()) : 0;
    if ((desktop + 1) * 4 > values->size())
        desktop = 0;
    const qsizetype at = desktop * 4;
    return QRect(int(values->at(at)), int(values->at(at + 1)), int(values->at(at + 2)), int(values->at(at + 3)));
}

QList<PanelStrut> readStruts(X11Connection& connection, const QSize& root)
{
    QList<PanelStrut> struts;
    const auto clients = connection.windows(connection.root(), "_NET_CLIENT_LIST");
    if (!clients)
        return struts;
    for (X11Connection::XId client : *clients) {
        // The partial form wins: it says which stretch of the edge is taken.
        if (const auto partial = connection.cardinals(client, "_NET_WM_STRUT_PARTIAL")) {
            if (const auto strut = PanelStrut::fromPartial(*partial)) {
                struts.append(*strut);
                continue;
            }
        }
        if (const auto full = connection.cardinals(client, "_NET_WM_STRUT")) {
            if (const auto strut = PanelStrut::fromFull(*full, root))
                struts.append(*strut);
        }
    }
    return struts;
}

} // namespace

X11Screens::X11Screens(X11Connection& connection, QObject* parent)
    : QtScreens(parent)
    , m_connection(connection)
{
    connect(&m_connection, &X11Connection::rootPropertyChanged, this, [this](unsigned long atom) {
        // The window manager rewrites the work area whenever a panel's strut
        // changes; the current desktop picks another entry of it.
        if (atom == m_connection.atom("_NET_WORKAREA") || atom == m_connection.atom("_NET_CURRENT_DESKTOP")
            || atom == m_connection.atom("_NET_CLIENT_LIST"))
            workAreaInvalidated();
    });
    adoptCurrentInsets();
}

QList<ScreenInfo> X11Screens::build() const
{
    const QList<QScreen*> qscreens = QGuiApplication::screens();
    const QHash<QString, Output> outputs = readOutputs(m_connection);
    const QSize root = m_connection.rootSize();
    const std::optional<QRect> workArea = readWorkArea(m_connection);
    const QList<PanelStrut> struts = readStruts(m_connection, root);

    QList<ScreenIdentifiers::Source> sources;
    for (QScreen* screen : qscreens)
        sources.append({screen->name(), outputs.value(screen->name()).edid});
    const QStringList ids = ScreenIdentifiers::assign(sources);

    QList<ScreenInfo> list;
    for (qsizetype i = 0; i < qscreens.size(); ++i) {
        QScreen* screen = qscreens[i];
        const qreal ratio = screen->devicePixelRatio();
        QRect native = outputs.value(screen->name()).geometry;
        if (native.isEmpty()) {
            // No RandR output of that name (a fake screen, an old server):
            // Qt's own geometry scaled back to device pixels.
            const QRect logical = screen->geometry();
            native = QRect(QPoint(qRound(logical.x() * ratio), qRound(logical.y() * ratio)),
                QSize(qRound(logical.width() * ratio), qRound(logical.height() * ratio)));
        }
        const QMargins nativeInsets = ScreenInsets::combine(native, int(qscreens.size()), workArea, root, struts);

        ScreenInfo info;
        info.id = ids[i];
        info.name = screen->name();
        info.geometry = screen->geometry();
        info.insets = ScreenInsets::toLogical(nativeInsets, ratio);
        info.workArea = ScreenInsets::shrink(info.geometry, info.insets);
        info.isPrimary = screen == QGuiApplication::primaryScreen();
        info.screen = screen;
        list.append(info);
    }
    return list;
}
