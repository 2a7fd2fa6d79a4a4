#include "Platform/Linux/X11ClipboardReader.h"

#include <QDeadlineTimer>
#include <cstdlib>
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/Xlib.h>
#include <xcb/xcb.h>

namespace {

// How long the owner may take to answer one request or send one piece.
constexpr int kAnswerMs = 3000;

// One connection with an unmapped window that receives the answers.
class Session
{
public:
    explicit Session(const QByteArray& name)
        : m_display(XOpenDisplay(name.constData()))
    {
        if (!m_display)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), -10, -10, 1, 1, 0, 0, 0);
        // Property changes announce each piece of an incremental answer;
        // asked for before the request so the first one is never missed.
        XSelectInput(m_display, m_window, PropertyChangeMask);
        m_property = XInternAtom(m_display, "_KIVO_CLIPBOARD", False);
    }
    ~Session()
    {
        if (!m_display)
            return;
        XDestroyWindow(m_display, m_window);
        XCloseDisplay(m_display);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    bool isOpen() const { return m_display; }

    QStringList formats()
    {
        if (!request(XInternAtom(m_display, "TARGETS", False)))
            return {};
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        Atom type = None;
        // A few hundred formats at most; a longer list is not a clipboard's.
        if (XGetWindowProperty(
                m_display, m_window, m_property, 0, 1024, True, AnyPropertyType, &type, &format, &count, &after, &data)
            != Success)
            return {};
        QList<xcb_atom_t> atoms;
        // A list too long for one answer comes in chunks (INCR), which no
        // clipboard's list of formats needs.
        if (data && format == 32 && type != XInternAtom(m_display, "INCR", False)) {
            // Xlib hands 32-bit items over as longs.
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            for (unsigned long i = 0; i < count; ++i)
                atoms.append(xcb_atom_t(items[i]));
        }
        if (data)
            XFree(data);
        return names(atoms);
    }

    std::optional<QByteArray> read(const QString& format, qint64 maxBytes)
    {
        const Atom incremental = XInternAtom(m_display, "INCR", False);
        if (!request(XInternAtom(m_display, format.toLatin1().constData(), False)))
            return std::nullopt;
        XEvent event;
        Atom type = None;
        QByteArray whole;
        if (!take(type, whole, maxBytes))
            return std::nullopt;
        if (type != incremental)
            return whole;
        // The owner sends the pieces one by one, each after we deleted the
        // one before (take() does); an empty piece ends the answer.
        QByteArray pieces;
        for (;;) {
            const auto newPiece = [&](const XEvent& e) {
                return e.type == PropertyNotify && e.xproperty.atom == m_property
                    && e.xproperty.state == PropertyNewValue;
            };
            if (!next(event, newPiece))
                return std::nullopt;
            QByteArray piece;
            if (!take(type, piece, maxBytes - pieces.size()))
                return std::nullopt;
            if (piece.isEmpty())
                return pieces;
            pieces += piece;
        }
    }

private:
    // Asks the owner to convert the clipboard to target into our property;
    // false when it does not, or not in time.
    bool request(Atom target)
    {
        XConvertSelection(
            m_display, XInternAtom(m_display, "CLIPBOARD", False), target, m_property, m_window, CurrentTime);
        XFlush(m_display);
        XEvent event;
        if (!next(event, [&](const XEvent& e) { return e.type == SelectionNotify; }))
            return false;
        return event.xselection.property != None;
    }

    // The atoms' names, asked for all at once. Through XCB, whose errors
    // come back with the reply: an atom the owner made up would otherwise
    // reach Xlib's error handler, which is the whole process's and, on this
    // thread, would end it.
    QStringList names(const QList<xcb_atom_t>& atoms)
    {
        xcb_connection_t* connection = XGetXCBConnection(m_display);
        QList<xcb_get_atom_name_cookie_t> cookies;
        for (const xcb_atom_t atom : atoms)
            cookies.append(xcb_get_atom_name(connection, atom));
        QStringList list;
        for (const xcb_get_atom_name_cookie_t& cookie : cookies) {
            xcb_generic_error_t* error = nullptr;
            xcb_get_atom_name_reply_t* reply = xcb_get_atom_name_reply(connection, cookie, &error);
            if (reply) {
                list.append(QString::fromLatin1(xcb_get_atom_name_name(reply), xcb_get_atom_name_name_length(reply)));
                free(reply);
            }
            free(error);
        }
        return list;
    }

    // Reads and deletes our property; false when it is larger than allowed.
    bool take(Atom& type, QByteArray& bytes, qint64 maxBytes)
    {
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        // The length is in 32-bit units: the whole allowance at once.
        const long units = long(std::max<qint64>(maxBytes, 0) / 4 + 1);
        if (XGetWindowProperty(
                m_display, m_window, m_property, 0, units, True, AnyPropertyType, &type, &format, &count, &after, &data)
            != Success)
            return false;
        const qint64 unit = format == 32 ? qint64(sizeof(long)) : format / 8;
        const bool fits = after == 0 && qint64(count) * std::max<qint64>(unit, 1) <= std::max<qint64>(maxBytes, 0);
        if (data && fits && format == 8)
            bytes = QByteArray(reinterpret_cast<const char*>(data), int(count));
        if (data)
            XFree(data);
        // An incremental answer starts with a small property of type INCR
        // (its size estimate), which is not content and leaves bytes empty.
        return fits;
    }

    // The next event that matches, within the owner's allowance.
    template <typename Match> bool next(XEvent& event, Match match)
    {
        const QDeadlineTimer deadline(kAnswerMs);
        for (;;) {
            while (XPending(m_display)) {
                XNextEvent(m_display, &event);
                if (match(event))
                    return true;
            }
            const qint64 left = deadline.remainingTime();
            if (left <= 0)
                return false;
            pollfd fd {ConnectionNumber(m_display), POLLIN, 0};
            if (::poll(&fd, 1, int(left)) < 0 && errno != EINTR)
                return false;
        }
    }

    Display* m_display = nullptr;
    Window m_window = 0;
    Atom m_property = None;
};

} // namespace

X11ClipboardReader::X11ClipboardReader(QByteArray displayName)
    : m_displayName(std::move(displayName))
{
}

bool X11ClipboardReader::isAvailable() const
{
    return !m_displayName.isEmpty();
}

std::optional<QByteArray> X11ClipboardReader::read(const QString& format, qint64 maxBytes) const
{
    if (!isAvailable())
        return std::nullopt;
    Session session(m_displayName);
    if (!session.isOpen())
        return std::nullopt;
    return session.read(format, maxBytes);
}

QStringList X11ClipboardReader::formats() const
{
    if (!isAvailable())
        return {};
    Session session(m_displayName);
    if (!session.isOpen())
        return {};
    return session.formats();
}
