/*
 * Turns a symbol name into a tinted picture of a bundled SVG icon. The name is looked up in a hash
 * built once from a hand-written list of rows, with a generic icon standing in for names the list
 * lacks. The resulting resource path is rendered into a square image, recoloured and kept in a
 * cache shared by all callers. Painting works out how many device pixels the icon will cover, asks
 * for an image of that size and draws it into the target rectangle. The compiled-in resources have
 * to be registered before the first SVG is opened, so rendering does that first.
 */
#include "Render/Icons.h"

#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace {

// The ":/" prefix makes Qt look in the resources compiled into the program instead of on disk.
// File names are appended directly, so the closing slash has to stay.
const QString kFolder = QStringLiteral(":/icons/symbols/");
// Only a file name, without the folder, because it takes the place of a table value and gets the
// same prefix.
const QString kGeneric = QStringLiteral("kivo-generic-symbolic.svg");

} // namespace

// Outside any namespace: Q_INIT_RESOURCE declares the resource's loader.
static bool loadIconResources()
{
    // The argument has to match the name the resource collection was compiled under, since the
    // macro builds the name of the function it calls from it. A mismatch shows up as an undefined
    // symbol when linking.
    Q_INIT_RESOURCE(kivo);
    // The result carries no information. It exists so that a static variable can be initialised
    // from this call.
    return true;
}

// The icons live in the static core library; this keeps them linked in.
static void ensureResources()
{
    // A function-local static is initialised once, on the first pass through this line, even when
    // several threads arrive together. Later calls only check that it has been done, so calling
    // this for each image costs next to nothing.
    static const bool loaded = loadIconResources();
    // The variable matters only for the side effect of its initialisation, and without this the
    // compiler could warn that it is never read.
    Q_UNUSED(loaded);
}

// Builds the list on the first call and returns the same one from then on, so the reference can be
// kept while the program runs. A vector keeps a repeated symbol visible as two rows, which the
// hash made from it cannot show.
const std::vector<std::pair<QString, QString>>& Icons::rows()
{
    // Each row pairs a symbol with a file name inside kFolder. Names are matched whole, so a
    // ".fill" variant needs a row of its own and may even lead elsewhere: "leaf.fill" and "leaf"
    // have different files, while "pawprint.fill" and "pawprint" share one. Because files are
    // shared, the list cannot be turned round to find a symbol from its file. A new row needs a
    // file that is really bundled: the generic icon replaces unknown symbols, not files that fail
    // to load, and those come out as a blank image.
    static const std::vector<std::pair<QString, QString>> written = {
        // The settings window: tabs, search entries, controls and widget rows.
        {QStringLiteral("square.grid.2x2.fill"), QStringLiteral("view-grid-symbolic.svg")},
        {QStringLiteral("square.grid.2x2"), QStringLiteral("view-grid-symbolic.svg")},
        {QStringLiteral("photo.fill"), QStringLiteral("image-x-generic-symbolic.svg")},
        {QStringLiteral("pawprint.fill"), QStringLiteral("kivo-paw-symbolic.svg")},
        {QStringLiteral("pawprint"), QStringLiteral("kivo-paw-symbolic.svg")},
        {QStringLiteral("leaf.fill"), QStringLiteral("kivo-leaf-symbolic.svg")},
        {QStringLiteral("puzzlepiece.extension.fill"), QStringLiteral("application-x-addon-symbolic.svg")},
        {QStringLiteral("gearshape.fill"), QStringLiteral("emblem-system-symbolic.svg")},
        {QStringLiteral("hand.raised.fill"), QStringLiteral("preferences-system-privacy-symbolic.svg")},
        {QStringLiteral("info"), QStringLiteral("help-about-symbolic.svg")},
        {QStringLiteral("rectangle.topthird.inset.filled"), QStringLiteral("focus-top-bar-symbolic.svg")},
        {QStringLiteral("person.crop.circle.badge.checkmark"), QStringLiteral("avatar-default-symbolic.svg")},
        {QStringLiteral("photo.on.rectangle.angled"), QStringLiteral("preferences-desktop-wallpaper-symbolic.svg")},
        {QStringLiteral("cloud.sun.rain"), QStringLiteral("weather-showers-scattered-symbolic.svg")},
        {QStringLiteral("play.circle"), QStringLiteral("media-playback-start-symbolic.svg")},
        {QStringLiteral("square.on.square"), QStringLiteral("edit-copy-symbolic.svg")},
        {QStringLiteral("paintbrush"), QStringLiteral("applications-graphics-symbolic.svg")},
        {QStringLiteral("arrow.up.left.and.arrow.down.right"), QStringLiteral("view-fullscreen-symbolic.svg")},
        {QStringLiteral("display.2"), QStringLiteral("video-joined-displays-symbolic.svg")},
        {QStringLiteral("figure.walk"), QStringLiteral("kivo-walk-symbolic.svg")},
        {QStringLiteral("drop.fill"), QStringLiteral("kivo-drop-symbolic.svg")},
        {QStringLiteral("moon.zzz"), QStringLiteral("weather-clear-night-symbolic.svg")},
        {QStringLiteral("wind"), QStringLiteral("weather-windy-symbolic.svg")},
        {QStringLiteral("power"), QStringLiteral("system-shutdown-symbolic.svg")},
        {QStringLiteral("clock.fill"), QStringLiteral("preferences-system-time-symbolic.svg")},
        {QStringLiteral("ruler"), QStringLiteral("kivo-ruler-symbolic.svg")},
        {QStringLiteral("ruler.fill"), QStringLiteral("kivo-ruler-symbolic.svg")},
        {QStringLiteral("number"), QStringLiteral("kivo-number-symbolic.svg")},
        {QStringLiteral("square.stack.3d.up"), QStringLiteral("preferences-desktop-multitasking-symbolic.svg")},
        {QStringLiteral("squares.below.rectangle"), QStringLiteral("preferences-desktop-multitasking-symbolic.svg")},
        {QStringLiteral("eye.slash"), QStringLiteral("view-conceal-symbolic.svg")},
        {QStringLiteral("eye.slash.fill"), QStringLiteral("view-conceal-symbolic.svg")},
        {QStringLiteral("location"), QStringLiteral("location-services-active-symbolic.svg")},
        {QStringLiteral("location.fill"), QStringLiteral("location-services-active-symbolic.svg")},
        {QStringLiteral("arrow.down.circle"), QStringLiteral("kivo-arrow-down-circle-symbolic.svg")},
        {QStringLiteral("lifepreserver"), QStringLiteral("kivo-lifebuoy-symbolic.svg")},
        {QStringLiteral("lifepreserver.fill"), QStringLiteral("kivo-lifebuoy-symbolic.svg")},
        {QStringLiteral("xmark.circle.fill"), QStringLiteral("window-close-symbolic.svg")},
        {QStringLiteral("return"), QStringLiteral("mail-reply-sender-symbolic.svg")},
        {QStringLiteral("largecircle.fill.circle"), QStringLiteral("radio-checked-symbolic.svg")},
        {QStringLiteral("checkmark.square.fill"), QStringLiteral("checkbox-checked-symbolic.svg")},
        {QStringLiteral("square"), QStringLiteral("checkbox-symbolic.svg")},
        {QStringLiteral("arrow.triangle.2.circlepath"), QStringLiteral("view-refresh-symbolic.svg")},
        {QStringLiteral("info.circle"), QStringLiteral("help-about-symbolic.svg")},
        {QStringLiteral("slider.horizontal.3"), QStringLiteral("kivo-sliders-symbolic.svg")},
        {QStringLiteral("checkmark.circle.fill"), QStringLiteral("emblem-ok-symbolic.svg")},
        // Calm lines and their fallbacks.
        {QStringLiteral("calendar"), QStringLiteral("x-office-calendar-symbolic.svg")},
        {QStringLiteral("app.dashed"), QStringLiteral("application-x-executable-symbolic.svg")},
        {QStringLiteral("cloud.sun"), QStringLiteral("weather-few-clouds-symbolic.svg")},
        {QStringLiteral("sunset"), QStringLiteral("daytime-sunset-symbolic.svg")},
        {QStringLiteral("sunrise"), QStringLiteral("daytime-sunrise-symbolic.svg")},
        {QStringLiteral("location.slash"), QStringLiteral("location-services-disabled-symbolic.svg")},
        {QStringLiteral("aqi.medium"), QStringLiteral("weather-fog-symbolic.svg")},
        // Widgets of the system data, services and storage.
        {QStringLiteral("person.badge.plus"), QStringLiteral("contact-new-symbolic.svg")},
        {QStringLiteral("repeat"), QStringLiteral("media-playlist-repeat-symbolic.svg")},
        {QStringLiteral("person.2"), QStringLiteral("system-users-symbolic.svg")},
        {QStringLiteral("hourglass"), QStringLiteral("kivo-hourglass-symbolic.svg")},
        {QStringLiteral("sun.max"), QStringLiteral("weather-clear-symbolic.svg")},
        {QStringLiteral("star"), QStringLiteral("starred-symbolic.svg")},
        {QStringLiteral("shippingbox"), QStringLiteral("package-x-generic-symbolic.svg")},
        {QStringLiteral("gearshape"), QStringLiteral("emblem-system-symbolic.svg")},
        {QStringLiteral("eject.fill"), QStringLiteral("media-eject-symbolic.svg")},
        {QStringLiteral("network"), QStringLiteral("network-wired-symbolic.svg")},
        {QStringLiteral("externaldrive"), QStringLiteral("drive-harddisk-usb-symbolic.svg")},
        {QStringLiteral("internaldrive"), QStringLiteral("drive-harddisk-symbolic.svg")},
        {QStringLiteral("line.3.horizontal"), QStringLiteral("open-menu-symbolic.svg")},
        {QStringLiteral("eye"), QStringLiteral("view-reveal-symbolic.svg")},
        {QStringLiteral("puzzlepiece.extension"), QStringLiteral("application-x-addon-symbolic.svg")},
        {QStringLiteral("globe.americas"), QStringLiteral("web-browser-symbolic.svg")},
        {QStringLiteral("link"), QStringLiteral("insert-link-symbolic.svg")},
        {QStringLiteral("arrow.left.arrow.right"), QStringLiteral("object-flip-horizontal-symbolic.svg")},
        {QStringLiteral("cursorarrow.motionlines"), QStringLiteral("input-mouse-symbolic.svg")},
        {QStringLiteral("clock.arrow.circlepath"), QStringLiteral("document-open-recent-symbolic.svg")},
        {QStringLiteral("camera.viewfinder"), QStringLiteral("camera-photo-symbolic.svg")},
        {QStringLiteral("photo"), QStringLiteral("image-x-generic-symbolic.svg")},
        {QStringLiteral("doc.text"), QStringLiteral("text-x-generic-symbolic.svg")},
        {QStringLiteral("archivebox"), QStringLiteral("package-x-generic-symbolic.svg")},
        {QStringLiteral("play.rectangle"), QStringLiteral("video-x-generic-symbolic.svg")},
        {QStringLiteral("folder"), QStringLiteral("folder-symbolic.svg")},
        {QStringLiteral("doc"), QStringLiteral("text-x-generic-symbolic.svg")},
        {QStringLiteral("battery.100"), QStringLiteral("battery-full-symbolic.svg")},
        {QStringLiteral("cpu"), QStringLiteral("kivo-chip-symbolic.svg")},
        {QStringLiteral("memorychip"), QStringLiteral("kivo-memory-symbolic.svg")},
        {QStringLiteral("wifi"), QStringLiteral("network-wireless-signal-excellent-symbolic.svg")},
        {QStringLiteral("powercord"), QStringLiteral("ac-adapter-symbolic.svg")},
        {QStringLiteral("checklist"), QStringLiteral("view-list-bullet-symbolic.svg")},
        {QStringLiteral("circle"), QStringLiteral("radio-symbolic.svg")},
        {QStringLiteral("calendar.badge.clock"), QStringLiteral("appointment-soon-symbolic.svg")},
        {QStringLiteral("rectangle.and.hand.point.up.left"), QStringLiteral("input-touchpad-symbolic.svg")},
        // Weather descriptions.
        {QStringLiteral("sun.max.fill"), QStringLiteral("weather-clear-symbolic.svg")},
        {QStringLiteral("moon.stars.fill"), QStringLiteral("weather-clear-night-symbolic.svg")},
        {QStringLiteral("cloud.sun.fill"), QStringLiteral("weather-few-clouds-symbolic.svg")},
        {QStringLiteral("cloud.moon.fill"), QStringLiteral("weather-few-clouds-night-symbolic.svg")},
        {QStringLiteral("cloud.fill"), QStringLiteral("weather-overcast-symbolic.svg")},
        {QStringLiteral("cloud.fog.fill"), QStringLiteral("weather-fog-symbolic.svg")},
        {QStringLiteral("cloud.drizzle.fill"), QStringLiteral("weather-showers-scattered-symbolic.svg")},
        {QStringLiteral("cloud.rain.fill"), QStringLiteral("weather-showers-symbolic.svg")},
        {QStringLiteral("cloud.heavyrain.fill"), QStringLiteral("weather-showers-symbolic.svg")},
        {QStringLiteral("cloud.snow.fill"), QStringLiteral("weather-snow-symbolic.svg")},
        {QStringLiteral("cloud.bolt.fill"), QStringLiteral("weather-storm-symbolic.svg")},
        {QStringLiteral("cloud.bolt.rain.fill"), QStringLiteral("weather-storm-symbolic.svg")},
        // Accessories.
        {QStringLiteral("airpodspro"), QStringLiteral("audio-headphones-symbolic.svg")},
        {QStringLiteral("magicmouse"), QStringLiteral("input-mouse-symbolic.svg")},
        {QStringLiteral("keyboard"), QStringLiteral("input-keyboard-symbolic.svg")},
        {QStringLiteral("pencil"), QStringLiteral("document-edit-symbolic.svg")},
        {QStringLiteral("battery.75"), QStringLiteral("battery-level-80-symbolic.svg")},
        // Widget kinds in the catalogue.
        {QStringLiteral("clock"), QStringLiteral("preferences-system-time-symbolic.svg")},
        {QStringLiteral("chart.bar"), QStringLiteral("kivo-chart-bar-symbolic.svg")},
        {QStringLiteral("waveform.path.ecg"), QStringLiteral("kivo-pulse-symbolic.svg")},
        {QStringLiteral("menubar.dock.rectangle"), QStringLiteral("user-desktop-symbolic.svg")},
        {QStringLiteral("creditcard"), QStringLiteral("kivo-card-symbolic.svg")},
        {QStringLiteral("chevron.left.forwardslash.chevron.right"), QStringLiteral("kivo-code-symbolic.svg")},
        {QStringLiteral("square.grid.3x3.fill"), QStringLiteral("view-app-grid-symbolic.svg")},
        {QStringLiteral("chart.line.uptrend.xyaxis"), QStringLiteral("kivo-chart-line-symbolic.svg")},
        {QStringLiteral("cart"), QStringLiteral("kivo-cart-symbolic.svg")},
        {QStringLiteral("creditcard.circle"), QStringLiteral("kivo-card-symbolic.svg")},
        {QStringLiteral("brain"), QStringLiteral("kivo-brain-symbolic.svg")},
        {QStringLiteral("quote.bubble"), QStringLiteral("kivo-quote-symbolic.svg")},
        {QStringLiteral("chart.bar.fill"), QStringLiteral("kivo-chart-bar-symbolic.svg")},
        {QStringLiteral("chart.xyaxis.line"), QStringLiteral("kivo-chart-line-symbolic.svg")},
        {QStringLiteral("building.2"), QStringLiteral("kivo-buildings-symbolic.svg")},
        {QStringLiteral("bitcoinsign.circle"), QStringLiteral("kivo-coin-symbolic.svg")},
        {QStringLiteral("bubble.left.and.bubble.right"), QStringLiteral("kivo-bubbles-symbolic.svg")},
        {QStringLiteral("p.circle"), QStringLiteral("kivo-p-circle-symbolic.svg")},
        {QStringLiteral("cloud"), QStringLiteral("weather-overcast-symbolic.svg")},
        {QStringLiteral("bag"), QStringLiteral("kivo-bag-symbolic.svg")},
        {QStringLiteral("bolt.circle"), QStringLiteral("thunderbolt-symbolic.svg")},
        {QStringLiteral("triangle"), QStringLiteral("kivo-triangle-symbolic.svg")},
        {QStringLiteral("globe"), QStringLiteral("web-browser-symbolic.svg")},
        {QStringLiteral("dot.radiowaves.up.forward"), QStringLiteral("application-rss+xml-symbolic.svg")},
        {QStringLiteral("book.closed"), QStringLiteral("accessories-dictionary-symbolic.svg")},
        {QStringLiteral("moon.stars"), QStringLiteral("weather-clear-night-symbolic.svg")},
        {QStringLiteral("music.note"), QStringLiteral("emblem-music-symbolic.svg")},
        {QStringLiteral("timer"), QStringLiteral("alarm-symbolic.svg")},
        {QStringLiteral("xmark"), QStringLiteral("window-close-symbolic.svg")},
        {QStringLiteral("play.fill"), QStringLiteral("media-playback-start-symbolic.svg")},
        {QStringLiteral("pause.fill"), QStringLiteral("media-playback-pause-symbolic.svg")},
        {QStringLiteral("forward.fill"), QStringLiteral("media-skip-forward-symbolic.svg")},
        {QStringLiteral("backward.fill"), QStringLiteral("media-skip-backward-symbolic.svg")},
        {QStringLiteral("text.alignleft"), QStringLiteral("format-justify-left-symbolic.svg")},
        {QStringLiteral("doc.on.doc"), QStringLiteral("edit-copy-symbolic.svg")},
        {QStringLiteral("checkmark"), QStringLiteral("object-select-symbolic.svg")},
        {QStringLiteral("doc.on.clipboard"), QStringLiteral("edit-paste-symbolic.svg")},
        {QStringLiteral("tray.and.arrow.down"), QStringLiteral("folder-download-symbolic.svg")},
        {QStringLiteral("scope"), QStringLiteral("find-location-symbolic.svg")},
        {QStringLiteral("drop"), QStringLiteral("kivo-drop-symbolic.svg")},
        {QStringLiteral("face.smiling"), QStringLiteral("face-smile-symbolic.svg")},
        {QStringLiteral("list.bullet.rectangle"), QStringLiteral("view-list-bullet-symbolic.svg")},
        {QStringLiteral("cloud.rain"), QStringLiteral("weather-showers-symbolic.svg")},
        {QStringLiteral("note.text"), QStringLiteral("accessories-text-editor-symbolic.svg")},
        {QStringLiteral("moonphase.waxing.gibbous"), QStringLiteral("weather-clear-night-symbolic.svg")},
        {QStringLiteral("character.book.closed"), QStringLiteral("accessories-dictionary-symbolic.svg")},
        {QStringLiteral("photo.on.rectangle"), QStringLiteral("emblem-photos-symbolic.svg")},
        {QStringLiteral("sportscourt"), QStringLiteral("emoji-activities-symbolic.svg")},
        // The notch panel's header and toasts.
        {QStringLiteral("battery.0"), QStringLiteral("battery-level-0-symbolic.svg")},
        {QStringLiteral("battery.25"), QStringLiteral("battery-level-20-symbolic.svg")},
        {QStringLiteral("battery.50"), QStringLiteral("battery-level-50-symbolic.svg")},
        {QStringLiteral("battery.100.bolt"), QStringLiteral("battery-level-100-charged-symbolic.svg")},
        {QStringLiteral("powerplug"), QStringLiteral("ac-adapter-symbolic.svg")},
        {QStringLiteral("eject"), QStringLiteral("media-eject-symbolic.svg")},
        // The wizard and the persona presets.
        {QStringLiteral("lock.fill"), QStringLiteral("system-lock-screen-symbolic.svg")},
        {QStringLiteral("graduationcap.fill"), QStringLiteral("kivo-graduation-cap-symbolic.svg")},
        {QStringLiteral("paintbrush.pointed.fill"), QStringLiteral("applications-graphics-symbolic.svg")},
        {QStringLiteral("menubar.arrow.up.rectangle"), QStringLiteral("kivo-menubar-symbolic.svg")},
        // Everyday widgets.
        {QStringLiteral("gift"), QStringLiteral("kivo-gift-symbolic.svg")},
        {QStringLiteral("gift.fill"), QStringLiteral("kivo-gift-symbolic.svg")},
        {QStringLiteral("sparkles"), QStringLiteral("kivo-sparkles-symbolic.svg")},
        {QStringLiteral("sparkles.rectangle.stack"), QStringLiteral("emblem-photos-symbolic.svg")},
        {QStringLiteral("flame"), QStringLiteral("kivo-flame-symbolic.svg")},
        {QStringLiteral("leaf"), QStringLiteral("emoji-nature-symbolic.svg")},
        {QStringLiteral("flag"), QStringLiteral("emoji-flags-symbolic.svg")},
        {QStringLiteral("paintpalette"), QStringLiteral("preferences-color-symbolic.svg")},
        {QStringLiteral("checkmark.circle"), QStringLiteral("emblem-ok-symbolic.svg")},
        {QStringLiteral("sun.horizon"), QStringLiteral("daytime-sunrise-symbolic.svg")},
        {QStringLiteral("exclamationmark.triangle"), QStringLiteral("dialog-warning-symbolic.svg")},
        {QStringLiteral("cloud.snow"), QStringLiteral("weather-snow-symbolic.svg")},
        {QStringLiteral("sunrise.fill"), QStringLiteral("daytime-sunrise-symbolic.svg")},
        {QStringLiteral("sunset.fill"), QStringLiteral("daytime-sunset-symbolic.svg")},
        {QStringLiteral("square.and.pencil"), QStringLiteral("accessories-text-editor-symbolic.svg")},
        {QStringLiteral("magnifyingglass"), QStringLiteral("edit-find-symbolic.svg")},
        {QStringLiteral("chevron.up"), QStringLiteral("go-up-symbolic.svg")},
        {QStringLiteral("chevron.down"), QStringLiteral("go-down-symbolic.svg")},
        {QStringLiteral("chevron.left"), QStringLiteral("go-previous-symbolic.svg")},
        {QStringLiteral("chevron.right"), QStringLiteral("go-next-symbolic.svg")},
        {QStringLiteral("lock.keyhole"), QStringLiteral("system-lock-screen-symbolic.svg")},
        {QStringLiteral("checkmark.seal"), QStringLiteral("emblem-ok-symbolic.svg")},
        {QStringLiteral("arrow.up.right.square"), QStringLiteral("kivo-open-external-symbolic.svg")},
        {QStringLiteral("terminal"), QStringLiteral("utilities-terminal-symbolic.svg")},
        {QStringLiteral("square.and.arrow.up"), QStringLiteral("share-symbolic.svg")},
        {QStringLiteral("heart.fill"), QStringLiteral("heart-symbolic.svg")},
        {QStringLiteral("minus.circle.fill"), QStringLiteral("list-remove-symbolic.svg")},
        {QStringLiteral("plus.circle"), QStringLiteral("list-add-symbolic.svg")},
        {QStringLiteral("plus"), QStringLiteral("list-add-symbolic.svg")},
        {QStringLiteral("minus.circle"), QStringLiteral("list-remove-symbolic.svg")},
        {QStringLiteral("stop.fill"), QStringLiteral("media-playback-stop-symbolic.svg")},
        {QStringLiteral("bell"), QStringLiteral("preferences-system-notifications-symbolic.svg")},
        {QStringLiteral("circle.dotted"), QStringLiteral("kivo-circle-dotted-symbolic.svg")},
    };
    return written;
}

// Gives the rows as a hash, so that a lookup does not have to walk the whole list. It is filled on
// the first call and constant afterwards, and isMapped() and resourcePath() both read it, so they
// agree on which names are known.
const QHash<QString, QString>& Icons::table()
{
    // The lambda is called on the spot, which lets the hash be filled in a loop and still be
    // const. As the initialiser of a static it runs just once.
    static const QHash<QString, QString> symbols = [] {
        QHash<QString, QString> made;
        // Inserting a key that is already there replaces its value, so of two rows for one symbol
        // the later wins and the hash ends up smaller than the list.
        for (const auto& [symbol, file] : rows())
            made.insert(symbol, file);
        return made;
    }();
    return symbols;
}

// Tells a name with its own row from one that would get the generic icon, which the path from
// resourcePath() does not say directly. The match is exact and case-sensitive: "folder" is mapped,
// "folder.fill" is not. It looks at the table alone and does not check that the file can be
// opened.
bool Icons::isMapped(const QString& symbolName)
{
    return table().contains(symbolName);
}

// Produces a path for whatever name it is given, the empty one included. "calendar" becomes
// ":/icons/symbols/x-office-calendar-symbolic.svg", and "folder.fill", which has no row, becomes
// ":/icons/symbols/kivo-generic-symbolic.svg".
QString Icons::resourcePath(const QString& symbolName)
{
    return kFolder + table().value(symbolName, kGeneric);
}

// Looks for a finished image in the cache first and renders the SVG only on a miss. Rendering has
// two passes on a transparent square: the icon is drawn in its own colours, then the wanted colour
// is poured into whatever was covered. A size of zero or less gives a null image. The images
// returned share their pixels with the cache until someone modifies a copy, so returning one is
// cheap and changing it leaves the cached one as it was.
QImage Icons::image(const QString& symbolName, int pixels, const QColor& colour)
{
    // This has to come before the renderer opens a ":/" path, as a resource that is not registered
    // yet cannot be found.
    ensureResources();
    if (pixels <= 0)
        return QImage();
    // The separators keep different requests from running together: size 1 with colour 23456789
    // and size 12 with colour 3456789 would both end in "123456789" without them. The colour goes
    // in as hexadecimal with its alpha, so two opacities of one colour are separate entries. The
    // key uses the symbol and not the file, so two symbols that share a file are rendered and
    // stored separately.
    const QString key = symbolName + u'|' + QString::number(pixels) + u'|' + QString::number(colour.rgba(), 16);
    static QHash<QString, QImage> cache;
    // The hit is returned as a copy of the QImage handle, so it stays valid when the cache is
    // emptied later.
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    QImage result(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined contents. The tinting pass below goes by the alpha already in the
    // image, so leftover values would show up as coloured noise around the icon.
    result.fill(Qt::transparent);
    QSvgRenderer renderer(resourcePath(symbolName));
    // If the file cannot be loaded, both passes are skipped and the square stays transparent. That
    // blank image is cached like any other, so the load is not tried again until the entry is
    // dropped.
    if (renderer.isValid()) {
        // The painter lives only inside this block, so it has finished with the image before the
        // image is copied into the cache.
        QPainter painter(&result);
        painter.setRenderHint(QPainter::Antialiasing);
        // Held as a floating-point size so that scaling does not round the shorter side to whole
        // pixels.
        QSizeF size = renderer.defaultSize();
        // A size with a side of zero or less has no aspect ratio to keep, so the icon is given the
        // full square.
        if (size.isEmpty())
            size = QSizeF(pixels, pixels);
        // Grows or shrinks the size until it just fits the square. An icon of 16 by 12 in 33
        // pixels becomes 33 by 24.75.
        size.scale(pixels, pixels, Qt::KeepAspectRatio);
        // Half of the space left over goes on each side: for 33 by 24.75 in 33 pixels the icon
        // starts at x 0 and y 4.125.
        renderer.render(
            &painter, QRectF((pixels - size.width()) / 2, (pixels - size.height()) / 2, size.width(), size.height()));
        // The icons are drawn in one colour; keep their shape, take ours.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        // SourceIn multiplies the colour by the alpha already in each pixel: a colour of alpha 0.5
        // over an edge pixel of alpha 0.8 leaves 0.4, and untouched pixels stay transparent. The
        // mode may be set only after the icon is rendered, because on the still empty square it
        // would make the icon itself vanish.
        painter.fillRect(result.rect(), colour);
    }
    // A handful of symbols in a few sizes and colours: the cache stays small,
    // but a runaway caller must not grow it without bound.
    if (cache.size() > 512)
        cache.clear();
    // The size check comes before this insert, so the cache can reach 513 images. The next new
    // image finds 513, empties the cache and is then the only one in it.
    cache.insert(key, result);
    return result;
}

// Asks image() for a picture with about as many pixels as the icon will cover on the device, so
// that it stays sharp under zoom and on high-density screens, then draws it into a centred square.
// The painter's opacity, clip and transform apply to that drawing as usual.
void Icons::paint(QPainter& painter, const QRectF& rect, const QString& symbolName, const QColor& colour)
{
    // The icon image is square, so the shorter side decides. An empty or inverted rectangle gives
    // zero or less and nothing is drawn.
    const double side = std::min(rect.width(), rect.height());
    if (side <= 0)
        return;
    const QTransform& transform = painter.worldTransform();
    // A painter that is not active has no device to ask, so the ratio falls back to 1.
    const double deviceScale = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // The determinant is the factor by which the transform changes areas, so its root is the scale
    // of a length. A rotation leaves it at 1, mirroring only flips the sign that abs() removes,
    // and uneven scaling is averaged: 4 by 1 counts as 2.
    const double scale = std::sqrt(std::abs(transform.determinant())) * deviceScale;
    // A side of 16 under a zoom of 2 on a screen with ratio 2 needs 64 pixels. Rounding up means
    // the image is slightly shrunk rather than enlarged, and the minimum of 1 keeps a transform
    // that collapses to nothing from asking for size 0. Whole sizes also let nearby scales share a
    // cache entry, though an icon animated through many sizes adds one for each.
    const int pixels = std::max(1, int(std::ceil(side * scale)));
    const QImage icon = image(symbolName, pixels, colour);
    // Given in the painter's own units, not in device pixels. For a rectangle at 10, 10 that is 40
    // wide and 24 high, the centre is 30, 22 and the square starts at 18, 10 with a side of 24.
    const QRectF target(rect.center().x() - side / 2, rect.center().y() - side / 2, side, side);
    painter.save();
    // The image rarely meets the device pixels exactly, for example when 15.625 was rounded up to
    // 16 or the painter is rotated, so it is resampled smoothly. The surrounding save and restore
    // keep this hint from affecting what the caller draws next.
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, icon);
    painter.restore();
}
