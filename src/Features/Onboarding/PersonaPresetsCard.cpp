/*
 * Shows a row of persona buttons with a detail line below. The card holds the applied and the
 * hovered persona; the buttons read both while painting and report enter, leave and click back to
 * it. A click goes through choose(), which asks, applies and then marks the persona. Changes of
 * either persona or of the palette end in refresh(), which updates the detail line and repaints
 * the buttons.
 */
#include "Features/Onboarding/PersonaPresetsCard.h"

#include "Render/Icons.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"
#include "Ui/ColorHelpers.h"

#include <QAbstractButton>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// Judges by the window colour itself, so it also follows a custom palette.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

// The persona's tint, darkened on light backgrounds so it stays readable.
QColor iconColor(Persona persona, const QPalette& palette)
{
    const QColor tint = Personas::tint(persona);
    if (isDark(palette))
        return tint;
    // Every channel is scaled to 72 percent, which darkens the tint without shifting its hue: 0.50
    // becomes 0.36.
    const double keep = 1.0 - 0.28;
    return QColor::fromRgbF(float(tint.redF() * keep), float(tint.greenF() * keep), float(tint.blueF() * keep));
}

// Keeps no applied or hovered state of its own; it asks the card on each paint, so the card must
// repaint it when either changes.
class PersonaButton : public QAbstractButton
{
public:
    PersonaButton(Persona persona, PersonaPresetsCard* card)
        : QAbstractButton(card)
        , m_persona(persona)
        , m_card(card)
    {
        setCursor(Qt::PointingHandCursor);
        // Lets Tab reach the button as well as a click; paintEvent() draws a ring for the focus.
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setToolTip(Personas::blurb(persona));
        setAccessibleName(PersonaPresetsCard::buttonLabel(persona));
        setObjectName(QStringLiteral("personaPreset.") + rawValue(persona));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // Top margin, circle, gap, label and bottom margin: 72 in all. paintEvent() uses the same
        // numbers, with the circle from 9 to 41 and the label from 47 to 63, so change both
        // together.
        setFixedHeight(9 + 32 + 6 + 16 + 9);
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        QAbstractButton::enterEvent(event);
        m_card->hover(m_persona, true);
    }
    void leaveEvent(QEvent* event) override
    {
        QAbstractButton::leaveEvent(event);
        m_card->hover(m_persona, false);
    }
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPalette& pal = palette();
        const bool applied = m_card->applied() == m_persona;
        const bool hovered = m_card->hovered() == m_persona;
        const QColor tint = Personas::tint(m_persona);
        const QColor icon = iconColor(m_persona, pal);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        painter.setPen(Qt::NoPen);
        // Applied wins over hovered: the pointer does not change the fill of the applied button.
        if (applied)
            painter.setBrush(ColorHelpers::withAlpha(tint, 0.1));
        else if (hovered)
            painter.setBrush(SettingsStyle::primary(pal, 0.05));
        else
            painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, 10, 10);
        // One ring serves two states, and applied wins here too: a focused button that is also
        // applied gets the persona's colour, not the accent.
        if (applied || hasFocus()) {
            painter.setPen(QPen(applied ? ColorHelpers::withAlpha(icon, 0.5) : SettingsStyle::accent(pal, 0.6), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
        }
        const QRectF circle(width() / 2.0 - 16, 9, 32, 32);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ColorHelpers::withAlpha(tint, applied ? 0.3 : (isDark(pal) ? 0.14 : 0.2)));
        painter.drawEllipse(circle);
        // The insets leave 32 - 2 * 9.5 = 13 pixels for the icon.
        Icons::paint(painter, circle.adjusted(9.5, 9.5, -9.5, -9.5), Personas::icon(m_persona), icon);
        painter.setFont(SettingsStyle::font(11, applied ? QFont::DemiBold : QFont::Medium));
        painter.setPen(applied ? SettingsStyle::primary(pal) : SettingsStyle::secondary(pal));
        painter.drawText(QRectF(0, circle.bottom() + 6, width(), 16), Qt::AlignHCenter | Qt::AlignVCenter,
            PersonaPresetsCard::buttonLabel(m_persona));
    }

private:
    Persona m_persona;
    PersonaPresetsCard* m_card;
};

} // namespace

QString PersonaPresetsCard::confirmationTitle(Persona persona)
{
    return QStringLiteral("Switch to the ") + Personas::title(persona) + QStringLiteral(" setup?");
}

// The wallpaper and the pet's state are read from the persona's definition, so the text follows
// when that changes.
QString PersonaPresetsCard::confirmationMessage(Persona persona)
{
    return QStringLiteral("This replaces the widgets on your desktop and in the notch, and sets the ")
        + title(Personas::scene(persona)) + QStringLiteral(" wallpaper with the pet ")
        + (Personas::showsPet(persona) ? QStringLiteral("on") : QStringLiteral("off"))
        + QStringLiteral(". Your integrations and data stay as they are.");
}

// Used for both the painted text and the accessible name; the confirmation uses the full title
// instead.
QString PersonaPresetsCard::buttonLabel(Persona persona)
{
    return persona == Persona::calm ? QStringLiteral("Calm") : Personas::title(persona);
}

PersonaPresetsCard::PersonaPresetsCard(
    std::optional<Persona> applied, std::function<void(Persona)> apply, Confirm confirm, QWidget* parent)
    : QWidget(parent)
    , m_apply(std::move(apply))
    , m_confirm(std::move(confirm))
    , m_applied(applied)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Start from a persona"), this);
    title->setTextFormat(Qt::PlainText);
    title->setFont(SettingsStyle::font(13, QFont::DemiBold));
    auto* line = new SettingsText(
        QStringLiteral("A ready-made set of widgets, wallpaper and pet. You can tweak anything after."), 11.5,
        QFont::Normal, SettingsStyle::Tone::secondary, this);
    line->setWordWrap(true);
    auto* header = new QVBoxLayout;
    header->setSpacing(3);
    header->addWidget(title);
    header->addWidget(line);
    column->addLayout(header);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    // Buttons are stored in the order of allCasesOf, on which button() relies.
    for (const Persona persona : allCasesOf<Persona>()) {
        auto* button = new PersonaButton(persona, this);
        connect(button, &QAbstractButton::clicked, this, [this, persona] { choose(persona); });
        // Equal stretch factors share the row's width evenly among the buttons.
        buttons->addWidget(button, 1);
        m_buttons.push_back(button);
    }
    column->addLayout(buttons);

    m_detail = new QWidget(this);
    auto* detail = new QHBoxLayout(m_detail);
    detail->setContentsMargins(0, 0, 0, 0);
    detail->setSpacing(6);
    detail->addStretch(1);
    m_detailIcon = new SymbolView(QString(), 10, SettingsStyle::Tone::secondary, m_detail);
    detail->addWidget(m_detailIcon);
    m_detailText = new QLabel(m_detail);
    m_detailText->setTextFormat(Qt::PlainText);
    m_detailText->setFont(SettingsStyle::font(11.5));
    detail->addWidget(m_detailText);
    detail->addStretch(1);
    // The line keeps its room while hidden, so the card does not jump.
    QSizePolicy keep = m_detail->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    m_detail->setSizePolicy(keep);
    column->addWidget(m_detail);
    refresh();
}

// Indexes by the enum's numeric value, so the values must run from 0 in the order the buttons were
// added. There is no range check.
QWidget* PersonaPresetsCard::button(Persona persona) const
{
    return m_buttons[std::size_t(persona)];
}

QString PersonaPresetsCard::detailText() const
{
    // isHidden() reports whether the line itself was hidden, so the answer is right even while the
    // card is not on screen; isVisible() would be false then.
    return m_detail->isHidden() ? QString() : m_detailText->text();
}

void PersonaPresetsCard::choose(Persona persona)
{
    // Without a confirm callback the answer counts as yes. A refusal leaves the applied persona
    // and the card as they were.
    const bool accepted = !m_confirm || m_confirm(this, confirmationTitle(persona), confirmationMessage(persona));
    if (!accepted)
        return;
    // Clicking the persona that is already applied asks and applies again, which restores its
    // setup after the user has changed things.
    if (m_apply)
        m_apply(persona);
    m_applied = persona;
    refresh();
}

void PersonaPresetsCard::hover(Persona persona, bool inside)
{
    if (inside)
        m_hovered = persona;
    else if (m_hovered == persona) // a late exit of the button before keeps the new one
        m_hovered.reset();
    refresh();
}

void PersonaPresetsCard::refresh()
{
    // Hovering previews another persona: with calm applied, the line shows the hovered one's blurb
    // and returns to calm's when the pointer leaves. With neither set, the line is hidden.
    const std::optional<Persona> shown = m_hovered ? m_hovered : m_applied;
    m_detail->setVisible(shown.has_value());
    if (shown) {
        m_detailIcon->setSymbol(Personas::icon(*shown));
        m_detailIcon->setFixedColor(iconColor(*shown, palette()));
        m_detailText->setText(Personas::blurb(*shown));
        QPalette pal = m_detailText->palette();
        // Taken from the card's palette, because the label's own already carries the colour set
        // here by an earlier call.
        pal.setColor(QPalette::WindowText, SettingsStyle::secondary(palette()));
        m_detailText->setPalette(pal);
    }
    // Applied and hovered affect how a button paints, and both the old and the new one need a
    // repaint.
    for (QWidget* button : m_buttons)
        button->update();
}

void PersonaPresetsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SettingsStyle::paintCard(painter, QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), palette(), 12, 0.04, 0.07);
}

void PersonaPresetsCard::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // The detail line's icon and text store their colours, so they must be worked out again when
    // the theme changes. The label's palette set in refresh() sends its event to the label, not to
    // the card, so this does not loop.
    if (event->type() == QEvent::PaletteChange)
        refresh();
}
