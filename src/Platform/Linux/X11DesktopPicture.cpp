#include "Platform/Linux/X11DesktopPicture.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"

#include <QPainter>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

// Where wallpaper tools name the root's pixmap, in the order of trust: the
// first is what feh, nitrogen and the desktops write; Esetroot-era tools
// wrote only the second.
constexpr const char* PixmapProperties[] = {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"};

// No desktop is larger than this on a side; a larger "pixmap" is not a
// wallpaper and would cost too much to copy.
constexpr int MaxSide = 16384;

} // namespace

X11DesktopPicture::X11DesktopPicture(X11Connection& connection, QObject* parent)
    : DesktopPicture(parent)
    , m_connection(connection)
{
    const QByteArray name = m_connection.compositingSelection();
    m_compositorSelection = m_connection.atom(name.constData());
    m_connection.watchSelection(name.constData());
    m_compositor = readCompositor();
    connect(&m_connection, &X11Connection::rootPropertyChanged, this, &X11DesktopPicture::onRootPropertyChanged);
    connect(&m_connection, &X11Connection::selectionOwnerChanged, this, [this](unsigned long selection) {
        if (selection != m_compositorSelection)
            return;
        const bool compositor = readCompositor();
        if (compositor == m_compositor)
            return;
        m_compositor = compositor;
        emit changed();
    });
}

bool X11DesktopPicture::readCompositor() const
{
    return XGetSelectionOwner(m_connection.display(), m_compositorSelection) != None;
}

void X11DesktopPicture::onRootPropertyChanged(unsigned long atom)
{
    for (const char* name : PixmapProperties) {
        // Tools may draw into the same pixmap and publish it again: every
        // write counts, not only a new pixmap id.
        if (atom == m_connection.atom(name)) {
            m_loaded = false;
            m_whole = QImage();
            emit changed();
            return;
        }
    }
}

QImage X11DesktopPicture::picture(const QRect& area) const
{
    if (!m_loaded) {
        m_whole = readPixmap();
        m_loaded = true;
    }
    return tiled(m_whole, area);
}

QImage X11DesktopPicture::readPixmap() const
{
    Display* display = m_connection.display();
    for (const char* name : PixmapProperties) {
        const auto ids = m_connection.pixmaps(m_connection.root(), name);
        if (!ids || ids->isEmpty() || ids->first() == 0)
            continue;
        const Pixmap pixmap = ids->first();
        // The tool that set it may have quit and taken its pixmap along: the
        // property then names nothing, and reading it raises an error.
        X11ErrorTrap trap;
        Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        if (!XGetGeometry(display, pixmap, &root, &x, &y, &width, &height, &border, &depth) || trap.failed())
            continue;
        if (width == 0 || height == 0 || width > MaxSide || height > MaxSide)
            continue;
        XImage* image = XGetImage(display, pixmap, 0, 0, width, height, AllPlanes, ZPixmap);
        if (!image || trap.failed()) {
            if (image)
                XDestroyImage(image);
            continue;
        }
        // An image of a pixmap has no visual, so Xlib leaves its colour
        // masks empty; a pixmap of the screen's depth has the screen's.
        unsigned long red = image->red_mask;
        unsigned long green = image->green_mask;
        unsigned long blue = image->blue_mask;
        if (red == 0 && green == 0 && blue == 0 && int(depth) == DefaultDepth(display, DefaultScreen(display))) {
            const Visual* visual = DefaultVisual(display, DefaultScreen(display));
            red = visual->red_mask;
            green = visual->green_mask;
            blue = visual->blue_mask;
        }
        QImage result = fromXImagePixels(reinterpret_cast<const uchar*>(image->data), image->width, image->height,
            image->bytes_per_line, image->bits_per_pixel, red, green, blue);
        XDestroyImage(image);
        if (!result.isNull())
            return result;
    }
    return {};
}

QImage X11DesktopPicture::fromXImagePixels(const uchar* data, int width, int height, int bytesPerLine, int bitsPerPixel,
    unsigned long redMask, unsigned long greenMask, unsigned long blueMask)
{
    if (!data || width <= 0 || height <= 0)
        return {};
    QImage::Format format = QImage::Format_Invalid;
    int bytesPerPixel = 0;
    if (bitsPerPixel == 32 && redMask == 0xff0000 && greenMask == 0xff00 && blueMask == 0xff) {
        format = QImage::Format_RGB32;
        bytesPerPixel = 4;
    } else if (bitsPerPixel == 16 && redMask == 0xf800 && greenMask == 0x07e0 && blueMask == 0x001f) {
        format = QImage::Format_RGB16;
        bytesPerPixel = 2;
    }
    if (format == QImage::Format_Invalid || bytesPerLine < width * bytesPerPixel)
        return {};
    // Copied: the X image's buffer goes when it is destroyed.
    const QImage view(data, width, height, bytesPerLine, format);
    QImage result = format == QImage::Format_RGB32 ? view.copy() : view.convertToFormat(QImage::Format_RGB32);
    if (result.isNull())
        return {};
    // A depth-24 pixmap leaves the top byte undefined (mostly zero), and a
    // copy onto a window with alpha would take that byte as its alpha.
    for (int row = 0; row < result.height(); ++row) {
        auto* line = reinterpret_cast<quint32*>(result.scanLine(row));
        for (int column = 0; column < result.width(); ++column)
            line[column] |= 0xff000000u;
    }
    return result;
}

QImage X11DesktopPicture::tiled(const QImage& whole, const QRect& area)
{
    if (whole.isNull() || area.isEmpty())
        return {};
    if (QRect(QPoint(0, 0), whole.size()).contains(area))
        return whole.copy(area);
    QImage result(area.size(), QImage::Format_RGB32);
    QPainter painter(&result);
    // A brush tiles from the painter's origin; shifted, its tiles start at
    // the desktop's corner rather than the area's.
    QBrush brush(whole);
    brush.setTransform(QTransform::fromTranslate(-area.x(), -area.y()));
    painter.fillRect(result.rect(), brush);
    return result;
}
