/*
 * Draws clipboard entries as a column of rows and, in the notch, turns pointer input on them into
 * copy or remove calls on the store. The widget holds no copy of the list: painting, sizing and
 * hit tests read m_store.items() afresh, so a row index is good only until the list changes.
 * rowTop() and rowHeight() are the shared geometry, which keeps what is drawn and what is clicked
 * in line. A store signal leads to follow(), which forgets the hovered row, resizes, repaints and
 * then tells the host.
 */
#include "Features/Media/ClipboardWidget.h"

#include "Features/Media/ClipboardStore.h"
#include "Features/Media/MediaUI.h"
#include "Platform/Clock.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/PreferencesStore.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

namespace {

constexpr double kClipboardGap = 10;
constexpr double kClipRowGap = 4;
constexpr double kEmptyHeight = 30;

} // namespace

ClipboardWidget::ClipboardWidget(
    const Palette& palette, bool inNotch, ClipboardStore& store, Clock& clock, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_inNotch(inNotch)
    , m_store(store)
    , m_clock(clock)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // Without mouse tracking Qt sends move events only while a button is held, and the hovered row
    // would not follow a free pointer.
    if (m_inNotch) {
        setCursor(Qt::PointingHandCursor);
        setMouseTracking(true);
    }
    connect(&m_store, &ClipboardStore::itemsChanged, this, &ClipboardWidget::follow);
    connect(&m_store, &ClipboardStore::justCopiedChanged, this, &ClipboardWidget::follow);
}

bool ClipboardWidget::hasContent(const ClipboardStore& store, const PreferencesStore& prefs)
{
    if (!store.isEnabled())
        return false;
    // An empty history still counts in the notch, since paintEvent() has a hint to draw there;
    // elsewhere the widget needs at least one entry.
    return !store.items().isEmpty() || prefs.placement(WidgetKind::clipboard) == WidgetPlacement::notch;
}

int ClipboardWidget::shownCount() const
{
    // The rows are the first entries of the store's list. With ten saved, the notch shows 6 and
    // the desktop 3; with two saved, both show 2.
    return std::min(int(m_store.items().size()), m_inNotch ? 6 : 3);
}

QString ClipboardWidget::moreText() const
{
    // Ten entries in the notch leave 10 - 6 = 4 hidden, so the text is "4 more"; with six or fewer
    // it stays empty and paintEvent() draws nothing for it.
    const int hidden = int(m_store.items().size()) - shownCount();
    return m_inNotch && hidden > 0 ? QStringLiteral("%1 more").arg(hidden) : QString();
}

double ClipboardWidget::rowTop(int index) const
{
    // Each row takes its own height plus one gap: in the notch row 2 starts 2 * (34 + 4) = 76
    // below row 0. An index one past the last row is allowed too, and sizeHint() uses it.
    return MediaUI::kLabelHeight + kClipboardGap + index * (rowHeight() + kClipRowGap);
}

int ClipboardWidget::rowAt(const QPointF& point) const
{
    for (int i = 0; i < shownCount(); ++i) {
        // Only the height of the point counts. The bottom edge is left out, so the gap of 4
        // between two rows belongs to neither and gives -1.
        if (point.y() >= rowTop(i) && point.y() < rowTop(i) + rowHeight())
            return i;
    }
    return -1;
}

QSize ClipboardWidget::sizeHint() const
{
    const int rows = shownCount();
    // rowTop(rows) is where one more row would start, so the gap before it is taken off again.
    // Three desktop rows end 3 * 34 - 4 = 98 below the top of the first. Rounding up below keeps a
    // fractional height from cutting the last row.
    const double height = rows == 0 ? MediaUI::kLabelHeight + kClipboardGap + kEmptyHeight : rowTop(rows) - kClipRowGap;
    return QSize(m_inNotch ? kNotchWidth : kDesktopWidth, int(std::ceil(height)));
}

void ClipboardWidget::follow()
{
    // The rows moved under a still pointer: the next move says which it is.
    m_hovered = -1;
    // A layout learns of the new hint through updateGeometry(); the resize covers a widget that no
    // layout manages. The signal comes last, so a listener that asks for the size gets the new
    // one.
    updateGeometry();
    resize(sizeHint());
    update();
    Q_EMIT contentChanged();
}

QRectF ClipboardWidget::removeButtonRect(int row) const
{
    const double inset = m_inNotch ? 8 : 0;
    const double width = m_inNotch ? kNotchWidth : kDesktopWidth;
    const double top = rowTop(row);
    // In the notch this is x = 280 - 8 - 18 = 254, centred in the row's height. paintRow() works
    // out the same square from the row's right edge, so a change to the inset or the 18 must be
    // made in both.
    return QRectF(width - inset - 18, top + (rowHeight() - 18) / 2, 18, 18);
}

void ClipboardWidget::setHovered(int row)
{
    // Pointer moves come in quick succession; only a change of row is worth a repaint.
    if (row == m_hovered)
        return;
    m_hovered = row;
    update();
}

void ClipboardWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_inNotch)
        setHovered(rowAt(event->position()));
}

void ClipboardWidget::leaveEvent(QEvent* event)
{
    WidgetView::leaveEvent(event);
    setHovered(-1);
}

void ClipboardWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_inNotch || event->button() != Qt::LeftButton)
        return;
    const int row = rowAt(event->position());
    if (row < 0)
        return;
    // The entry is copied out of the list, so it stays valid while the store changes that list
    // during the call.
    const ClipItem item = m_store.items().at(row);
    // The remove button shows only on the hovered row, and not while the
    // row says "Copied".
    const bool onRemove
        = row == m_hovered && m_store.justCopied() != item.id && removeButtonRect(row).contains(event->position());
    if (onRemove)
        m_store.remove(item);
    else
        m_store.copy(item);
}

QMenu* ClipboardWidget::contextMenu(int row, QWidget* parent)
{
    // Covers a point between rows, which rowAt() reports as -1, and a row past those shown. The
    // caller must expect null.
    if (!m_inNotch || row < 0 || row >= shownCount())
        return nullptr;
    // The menu acts on the entry it was opened for, wherever the list has
    // moved it since.
    const QUuid id = m_store.items().at(row).id;
    auto* menu = new QMenu(parent);
    // The id is captured by value and looked up when the action fires. If the entry has left the
    // list by then, nothing happens. The loop returns right after the call, because copying or
    // removing can change the list it walks.
    const auto act = [this, id](bool copy) {
        for (const ClipItem& item : m_store.items()) {
            if (item.id != id)
                continue;
            if (copy)
                m_store.copy(item);
            else
                m_store.remove(item);
            return;
        }
    };
    // Naming this widget as the context drops the connection when the widget is destroyed, so the
    // captured pointer is not used after that.
    connect(menu->addAction(QStringLiteral("Copy")), &QAction::triggered, this, [act] { act(true); });
    connect(menu->addAction(QStringLiteral("Remove")), &QAction::triggered, this, [act] { act(false); });
    return menu;
}

void ClipboardWidget::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = contextMenu(rowAt(event->pos()), this);
    if (!menu)
        return;
    // popup() returns while the menu is still open, so the menu has to outlive this function and
    // delete itself on closing. Otherwise each right click would leave one more child on the
    // widget.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

bool ClipboardWidget::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip && m_inNotch) {
        auto* help = static_cast<QHelpEvent*>(event);
        const int row = rowAt(help->pos());
        if (row < 0) {
            // Between rows there is nothing to explain, and a tip left over from a row would
            // otherwise linger.
            QToolTip::hideText();
        } else {
            const bool onRemove = row == m_hovered && removeButtonRect(row).contains(help->pos());
            QToolTip::showText(help->globalPos(), onRemove ? QStringLiteral("Remove") : QStringLiteral("Copy again"),
                this, removeButtonRect(row).toAlignedRect());
        }
        return true;
    }
    return WidgetView::event(event);
}

// Paints one row from both ends inwards: the picture on the left, the trailing part measured on
// the right, and the preview text in what is left between them.
void ClipboardWidget::paintRow(QPainter& painter, const ClipItem& item, const QRectF& row, bool hovered)
{
    if (m_inNotch) {
        QPainterPath background;
        background.addRoundedRect(row, 10, 10);
        painter.fillPath(background, MediaUI::faded(Qt::white, hovered ? 0.09 : 0.035));
    }
    const double inset = m_inNotch ? 8 : 0;
    const QRectF picture(row.left() + inset, row.center().y() - 13, 26, 26);
    // The image is null for an entry that is not a picture and where the store has no thumbnail to
    // give; both get the symbol tile below.
    const QImage thumbnail = item.kind == ClipItem::Kind::image ? m_store.thumbnail(item) : QImage();
    if (!thumbnail.isNull()) {
        QPainterPath clip;
        clip.addRoundedRect(picture, 6, 6);
        // The clip must be undone before the texts are drawn, or they would be cut to the
        // picture's square.
        painter.save();
        painter.setClipPath(clip);
        // The thumbnail fills the square and its overhang is clipped: 100 x 50 becomes 52 x 26,
        // centred, which loses 13 on the left and on the right.
        const QSizeF filled = QSizeF(thumbnail.size()).scaled(picture.size(), Qt::KeepAspectRatioByExpanding);
        painter.drawImage(QRectF(picture.center().x() - filled.width() / 2, picture.center().y() - filled.height() / 2,
                              filled.width(), filled.height()),
            thumbnail);
        painter.restore();
    } else {
        QPainterPath tile;
        tile.addRoundedRect(picture, 7, 7);
        painter.fillPath(tile, MediaUI::faded(Qt::white, 0.06));
        Icons::paint(painter, picture.adjusted(7, 7, -7, -7), item.symbol(), MediaUI::faded(m_palette.accent, 0.9));
    }

    const bool copied = m_store.justCopied() == item.id;
    // "Copied" wins over the remove button, the same rule that mouseReleaseEvent() applies to a
    // click.
    const bool removable = hovered && !copied;
    const QFont trailingFont = Fonts::font(11, copied ? QFont::DemiBold : QFont::Medium, Fonts::Design::rounded);
    const QString trailing = copied ? QStringLiteral("Copied") : MediaUI::ago(item.date, m_clock.now());
    // The 16 extra make room for the check mark, 12 wide, and a gap of 4 before the right-aligned
    // word.
    const double trailingWidth
        = removable ? 18 : QFontMetricsF(trailingFont).horizontalAdvance(trailing) + (copied ? 16 : 0);
    const double textLeft = picture.right() + 10;
    // For a hovered notch row the text starts at 8 + 26 + 10 = 44 and gets 280 - 8 - 18 - 6 - 44 =
    // 204. A long trailing text could push this below zero, hence the floor.
    const double textWidth = std::max(0.0, row.right() - inset - trailingWidth - 6 - textLeft);
    const QFont textFont = Fonts::font(13, QFont::Normal, Fonts::Design::rounded);
    painter.setFont(textFont);
    painter.setPen(MediaUI::faded(m_palette.text, 0.86));
    painter.drawText(QRectF(textLeft, row.top(), textWidth, row.height()), Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetricsF(textFont).elidedText(item.preview(), Qt::ElideRight, textWidth));

    painter.setFont(trailingFont);
    const QRectF trailingRect(row.right() - inset - trailingWidth, row.top(), trailingWidth, row.height());
    if (removable) {
        const QRectF button(trailingRect.left(), row.center().y() - 9, 18, 18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(MediaUI::faded(Qt::white, 0.1));
        painter.drawEllipse(button);
        Icons::paint(painter, button.adjusted(4.5, 4.5, -4.5, -4.5), QStringLiteral("xmark"), m_palette.textAt(0.6));
    } else if (copied) {
        const QColor green = QColor::fromRgbF(0.4f, 0.85f, 0.5f);
        Icons::paint(
            painter, QRectF(trailingRect.left(), row.center().y() - 6, 12, 12), QStringLiteral("checkmark"), green);
        painter.setPen(green);
        painter.drawText(trailingRect, Qt::AlignRight | Qt::AlignVCenter, trailing);
    } else {
        painter.setPen(m_palette.textAt(0.35));
        painter.drawText(trailingRect, Qt::AlignRight | Qt::AlignVCenter, trailing);
    }
}

void ClipboardWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const double width = m_inNotch ? kNotchWidth : kDesktopWidth;
    MediaUI::paintLabel(painter, QPointF(0, 0), QStringLiteral("Clipboard"), m_palette);
    const QString more = moreText();
    if (!more.isEmpty()) {
        painter.setFont(Fonts::font(11, QFont::Medium, Fonts::Design::rounded));
        painter.setPen(m_palette.textAt(0.35));
        painter.drawText(QRectF(0, 0, width, MediaUI::kLabelHeight), Qt::AlignRight | Qt::AlignVCenter, more);
    }
    // An empty list is drawn as a hint within the height that sizeHint() sets aside for it, so no
    // row code runs.
    if (m_store.items().isEmpty()) {
        painter.setFont(Fonts::font(13, QFont::Normal, Fonts::Design::rounded));
        painter.setPen(m_palette.textAt(0.5));
        painter.drawText(QRectF(0, MediaUI::kLabelHeight + kClipboardGap, width, kEmptyHeight),
            Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Copy something and it shows up here"));
        return;
    }
    for (int i = 0; i < shownCount(); ++i)
        paintRow(painter, m_store.items().at(i), QRectF(0, rowTop(i), width, rowHeight()), i == m_hovered);
}
