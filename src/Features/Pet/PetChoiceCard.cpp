/*
 * Assembles a card from a pet portrait, a title, an optional check mark and a description, and
 * paints the frame and the preview's backdrop beneath them. showPet, setSelected and setHovered
 * store their state, then refresh both halves: update() for the card's own painting and
 * refreshPortrait for the child view. The pointer is only reported, through hoverChanged;
 * m_hovered changes when setHovered is called, so whoever listens decides which card counts as
 * hovered.
 */
#include "Features/Pet/PetChoiceCard.h"

#include "Features/Pet/PetPortraitView.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"
#include "Ui/Palette.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

PetChoiceCard::PetChoiceCard(
    const QString& name, const QString& description, Look look, Clock& clock, PetRandom& random, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(9, 9, 9, 9);
    layout->setSpacing(7);
    // The card paints the preview's backdrop under it.
    m_preview = new QWidget(this);
    m_preview->setFixedHeight(look.previewHeight);
    // Lets clicks and hovering over the preview reach the button; the attribute covers the
    // portrait inside as well.
    m_preview->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* previewLayout = new QVBoxLayout(m_preview);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    m_portrait = new PetPortraitView(clock, random, m_preview);
    previewLayout->addWidget(m_portrait);
    layout->addWidget(m_preview);

    auto* titleRow = new QHBoxLayout;
    titleRow->setSpacing(4);
    // The title and the check mark start without a parent; addLayout below gives them to the card
    // when the row joins its layout.
    auto* title = new SettingsText(name, look.checkMark ? 13 : 12.5, QFont::DemiBold);
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    titleRow->addWidget(title);
    titleRow->addStretch(1);
    // Without a check mark m_check stays null, which is why setSelected tests it.
    if (look.checkMark) {
        m_check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 13, SettingsStyle::Tone::accent);
        m_check->setAttribute(Qt::WA_TransparentForMouseEvents);
        // Hidden explicitly, so that showing the card does not show the mark too; this matches
        // m_selected, which starts false.
        m_check->hide();
        titleRow->addWidget(m_check);
    }
    layout->addLayout(titleRow);
    auto* detail = new SettingsText(description, 10.5, QFont::Light, SettingsStyle::Tone::secondary);
    detail->setWrapping(true);
    detail->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Room for two lines whatever the text, so the cards line up.
    detail->setMinimumHeight(2 * detail->fontMetrics().lineSpacing());
    detail->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(detail);
}

QSize PetChoiceCard::sizeHint() const
{
    return layout() ? layout()->sizeHint() : QAbstractButton::sizeHint();
}

void PetChoiceCard::showPet(PetKind kind, PetStyle style, const Palette& palette)
{
    m_kind = kind;
    m_style = style;
    // The three colours are copied, so the palette need not outlive this call.
    m_top = palette.top;
    m_bottom = palette.bottom;
    m_accent = palette.accent;
    update();
    refreshPortrait();
}

void PetChoiceCard::refreshPortrait()
{
    // Selected or hovered is enough for the last argument, so a chosen card does not change when
    // the pointer leaves it.
    m_portrait->showPet(m_kind, m_style, m_accent, m_look.petHeight, m_selected || m_hovered);
}

void PetChoiceCard::setSelected(bool selected)
{
    // Setting the same value again stops here, so the portrait is not handed its pet anew for
    // nothing.
    if (m_selected == selected)
        return;
    m_selected = selected;
    if (m_check)
        m_check->setVisible(selected);
    refreshPortrait();
    update();
}

void PetChoiceCard::setHovered(bool hovered)
{
    if (m_hovered == hovered)
        return;
    m_hovered = hovered;
    refreshPortrait();
    update();
}

void PetChoiceCard::enterEvent(QEnterEvent* event)
{
    QAbstractButton::enterEvent(event);
    Q_EMIT hoverChanged(true);
}

void PetChoiceCard::leaveEvent(QEvent* event)
{
    QAbstractButton::leaveEvent(event);
    Q_EMIT hoverChanged(false);
}

// Qt paints a widget before its children, so the portrait and the texts end up on top of all this.
void PetChoiceCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Here palette() is the widget's own Qt palette, not the Palette that showPet receives.
    const QColor primary = SettingsStyle::tone(palette(), SettingsStyle::Tone::primary);
    QColor fill = primary;
    // Selection wins over hovering when both hold.
    fill.setAlphaF(m_selected ? 0.075f : (m_hovered ? 0.06f : 0.04f));
    // The inset is half of the 1.5 pen used when selected, so the thickest border just reaches the
    // widget's edge without being cut.
    const QRectF frame = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(frame, 14, 14);
    QColor border = m_selected ? m_accent : primary;
    border.setAlphaF(m_selected ? 0.75f : 0.07f);
    painter.setPen(QPen(border, m_selected ? 1.5 : 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 14, 14);

    // The preview shows the pet on the wallpaper's colours, with a faint
    // accent strip for the ground it stands on.
    const QRectF preview = m_preview->geometry();
    QPainterPath clip;
    clip.addRoundedRect(preview, 10, 10);
    // The clip stays on until the painter ends, so the card's fill and border have to be drawn
    // before it.
    painter.setClipPath(clip);
    QLinearGradient backdrop(preview.topLeft(), preview.bottomLeft());
    backdrop.setColorAt(0, m_top);
    backdrop.setColorAt(1, m_bottom);
    painter.fillRect(preview, backdrop);
    // Both stops of the strip use the accent and differ only in opacity, so the ground fades in
    // downward over the backdrop.
    QColor clear = m_accent;
    clear.setAlphaF(0);
    QColor ground = m_accent;
    ground.setAlphaF(0.1f);
    const QRectF strip(preview.left(), preview.bottom() - 18, preview.width(), 18);
    QLinearGradient groundFill(strip.topLeft(), strip.bottomLeft());
    groundFill.setColorAt(0, clear);
    groundFill.setColorAt(1, ground);
    painter.fillRect(strip, groundFill);
}
