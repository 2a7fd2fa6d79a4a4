/*
 * Lays the shelved files out as a grid of tiles and, in the notch, turns a press into either
 * opening a file or dragging it out. tileRect() is the shared geometry for the size, the hit test
 * and the painting. The three mouse handlers work through m_pressed: a press sets it, and the
 * start of a drag or the release clears it, so one press does not do both. When the items change,
 * follow() sizes the widget anew; new pictures need only a repaint.
 */
#include "Features/Media/FileShelfWidget.h"

#include "Features/Media/FileShelfStore.h"
#include "Features/Media/MediaUI.h"
#include "Features/Media/NotchPillButton.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/PreferencesStore.h"

#include <QApplication>
#include <QDrag>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>

namespace {

constexpr double kShelfGap = 10;
constexpr double kTileWidth = 64;
constexpr double kTileHeight = 62;
constexpr double kPicture = 40;
constexpr double kHintHeight = 64;

} // namespace

FileShelfWidget::FileShelfWidget(
    const Palette& palette, bool inNotch, FileShelfStore& store, int columns, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_store(store)
    , m_columns(std::max(columns, 1))
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_inNotch) {
        // Created in the notch alone, so code that uses m_clear elsewhere has to check it first.
        m_clear = new NotchPillButton(QStringLiteral("Clear"), m_palette, this);
        m_clear->setToolTip(QStringLiteral("Take everything off the shelf (the files stay where they are)"));
        connect(m_clear, &QAbstractButton::clicked, this, [this] { m_store.clear(); });
    }
    connect(&m_store, &FileShelfStore::itemsChanged, this, &FileShelfWidget::follow);
    connect(&m_store, &FileShelfStore::thumbnailsChanged, this, [this] {
        update();
        Q_EMIT contentChanged();
    });
    // Sets the first size and the button's place, since the store may not signal for a while.
    follow();
}

bool FileShelfWidget::hasContent(const FileShelfStore& store, const PreferencesStore& prefs)
{
    return !store.items().isEmpty() || prefs.placement(WidgetKind::fileShelf) == WidgetPlacement::notch;
}

QMimeData* FileShelfWidget::dragData(const FileShelfStore& store, const ShelfItem& item)
{
    auto* data = new QMimeData;
    // A file that is gone leaves the data without any URL. The caller owns the result;
    // mouseMoveEvent() hands it to the drag.
    if (const std::optional<QString> path = store.pathFor(item))
        data->setUrls({QUrl::fromLocalFile(*path)});
    return data;
}

// Hides QWidget::width() inside this class: calls here get the grid's computed width, not the
// widget's current one. Four columns give 4 * 64 + 3 * 10 = 286.
double FileShelfWidget::width() const
{
    return m_columns * kTileWidth + (m_columns - 1) * kShelfGap;
}

QRectF FileShelfWidget::tileRect(int index) const
{
    // The constructor keeps m_columns at 1 or more, so the division holds. With 4 columns, index 5
    // is row 1, column 1, at x = 64 + 10 = 74.
    const int row = index / m_columns;
    const int column = index % m_columns;
    return QRectF(column * (kTileWidth + kShelfGap),
        MediaUI::kLabelHeight + kShelfGap + row * (kTileHeight + kShelfGap), kTileWidth, kTileHeight);
}

int FileShelfWidget::tileAt(const QPointF& point) const
{
    for (int i = 0; i < m_store.items().size(); ++i) {
        if (tileRect(i).contains(point))
            return i;
    }
    return -1;
}

QSize FileShelfWidget::sizeHint() const
{
    const int count = int(m_store.items().size());
    // The last tile sets the height even when its row is not full: 5 tiles in 4 columns end 62 +
    // 10 + 62 = 134 below the top of the first.
    const double height = count == 0 ? MediaUI::kLabelHeight + kShelfGap + kHintHeight : tileRect(count - 1).bottom();
    return QSize(int(width()), int(std::ceil(height)));
}

void FileShelfWidget::follow()
{
    if (m_clear) {
        m_clear->setVisible(!m_store.items().isEmpty());
        // Sized before it is moved, because the move uses the button's new width to line it up
        // with the grid's right edge. Three more above and below the label keep it centred on that
        // line.
        m_clear->resize(m_clear->sizeHint().width(), int(MediaUI::kLabelHeight + 6));
        m_clear->move(int(width()) - m_clear->width(), -3);
    }
    updateGeometry();
    resize(sizeHint());
    update();
    Q_EMIT contentChanged();
}

void FileShelfWidget::mousePressEvent(QMouseEvent* event)
{
    // Outside the notch, for other buttons and between tiles this is -1, which keeps the move and
    // release handlers from acting.
    m_pressed = m_inNotch && event->button() == Qt::LeftButton ? tileAt(event->position()) : -1;
    m_pressPoint = event->position();
}

void FileShelfWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Below the platform's drag distance a small tremor still counts as a click.
    if (m_pressed < 0 || (event->position() - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
        return;
    // The item is copied and the press forgotten before exec(), which can process events while the
    // drag lasts: the shelf may change, and a release must not open the file as well.
    const ShelfItem item = m_store.items().at(m_pressed);
    m_pressed = -1;
    auto* drag = new QDrag(this);
    drag->setMimeData(dragData(m_store, item));
    // Only copying is offered, so a drop target is not asked to move the file away from its place.
    drag->exec(Qt::CopyAction);
}

void FileShelfWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Letting go over another tile or a gap cancels the click.
    if (m_pressed >= 0 && tileAt(event->position()) == m_pressed)
        m_store.open(m_store.items().at(m_pressed));
    m_pressed = -1;
}

void FileShelfWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    MediaUI::paintLabel(painter, QPointF(0, 0), QStringLiteral("Shelf"), m_palette);
    const QList<ShelfItem>& items = m_store.items();
    if (items.isEmpty()) {
        // The icon and both lines end at 44 + 16 = 60 below this top, within the 64 that
        // sizeHint() sets aside.
        const double top = MediaUI::kLabelHeight + kShelfGap;
        Icons::paint(painter, QRectF(width() / 2 - 10, top, 20, 20), QStringLiteral("tray.and.arrow.down"),
            MediaUI::faded(m_palette.accent, 0.9));
        painter.setFont(Fonts::font(13, QFont::Medium, Fonts::Design::rounded));
        painter.setPen(m_palette.textAt(0.75));
        painter.drawText(QRectF(0, top + 24, width(), 18), Qt::AlignCenter, QStringLiteral("Drop files here"));
        painter.setFont(Fonts::font(11, QFont::Normal, Fonts::Design::rounded));
        painter.setPen(m_palette.textAt(0.4));
        painter.drawText(
            QRectF(0, top + 44, width(), 16), Qt::AlignCenter, QStringLiteral("Park them, then drag them anywhere"));
        return;
    }
    const QFont nameFont = Fonts::font(10.5, QFont::Medium, Fonts::Design::rounded);
    painter.setFont(nameFont);
    for (int i = 0; i < items.size(); ++i) {
        const QRectF tile = tileRect(i);
        const QRectF picture(tile.center().x() - kPicture / 2, tile.top(), kPicture, kPicture);
        const QImage thumbnail = m_store.thumbnail(items.at(i));
        if (!thumbnail.isNull()) {
            // The whole picture is shown, unlike a filled tile: 100 x 50 becomes 40 x 20, centred
            // in the square.
            const QSizeF fitted = QSizeF(thumbnail.size()).scaled(picture.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(picture.center().x() - fitted.width() / 2,
                                  picture.center().y() - fitted.height() / 2, fitted.width(), fitted.height()),
                thumbnail);
        } else {
            Icons::paint(painter, picture.adjusted(9, 9, -9, -9), QStringLiteral("doc"), m_palette.textAt(0.6, true));
        }
        painter.setPen(MediaUI::faded(m_palette.text, 0.8));
        // The name ends at 40 + 4 + 16 = 60 of the tile's 62. Shortening it in the middle keeps
        // the file's ending readable.
        painter.drawText(QRectF(tile.left(), picture.bottom() + 4, tile.width(), 16), Qt::AlignHCenter | Qt::AlignTop,
            QFontMetricsF(nameFont).elidedText(items.at(i).name, Qt::ElideMiddle, tile.width()));
    }
}
