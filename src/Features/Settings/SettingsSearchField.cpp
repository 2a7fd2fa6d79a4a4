/*
 * Draws a rounded card around an icon, a frameless line edit and a clear button, and reports the
 * text. Typing, setText(), Escape and the clear button all end in the line edit's textChanged,
 * whose handler toggles the button and passes the text on. An event filter on the line edit
 * catches Escape and the focus changes that the card's accent ring depends on.
 */
#include "Features/Settings/SettingsSearchField.h"

#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SymbolView.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

SettingsSearchField::SettingsSearchField(const QString& placeholder, const Look& look, QWidget* parent)
    : QWidget(parent)
    , m_look(look)
    , m_glass(new SymbolView(QStringLiteral("magnifyingglass"), 12, SettingsStyle::Tone::secondary))
    , m_edit(new QLineEdit)
    , m_clear(new SymbolButton(QStringLiteral("xmark.circle.fill"), 12, 16))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(look.horizontalPadding, 6, look.horizontalPadding, 6);
    layout->setSpacing(6);
    layout->addWidget(m_glass, 0, Qt::AlignVCenter);

    m_edit->setPlaceholderText(placeholder);
    m_edit->setFrame(false);
    m_edit->setFont(SettingsStyle::font(look.fontSize));
    m_edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
    m_edit->setAccessibleName(placeholder);
    m_edit->installEventFilter(this);
    layout->addWidget(m_edit, 1);

    m_clear->setToolTip(QStringLiteral("Clear"));
    m_clear->setAccessibleName(QStringLiteral("Clear search"));
    // Hidden explicitly because textChanged does not fire for the empty starting text, so nothing
    // else would hide the button before the first edit.
    m_clear->setVisible(false);
    layout->addWidget(m_clear, 0, Qt::AlignVCenter);

    connect(m_edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clear->setVisible(!text.isEmpty());
        Q_EMIT textChanged(text);
    });
    connect(m_edit, &QLineEdit::returnPressed, this, &SettingsSearchField::submitted);
    connect(m_clear, &SymbolButton::clicked, this, [this] { m_edit->clear(); });
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString SettingsSearchField::text() const
{
    return m_edit->text();
}

void SettingsSearchField::setText(const QString& text)
{
    m_edit->setText(text);
}

void SettingsSearchField::focusField()
{
    m_edit->setFocus(Qt::ShortcutFocusReason);
    // Selecting the old query lets the next typed key replace it.
    m_edit->selectAll();
}

bool SettingsSearchField::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_edit) {
        // Returning true swallows Escape even when the field is already empty, so the key does not
        // travel on to the parent widgets.
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_edit->clear();
            return true;
        }
        // The ring is painted by this widget, not by the line edit, so a focus change there has to
        // request a repaint here.
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
            update();
    }
    return QWidget::eventFilter(watched, event);
}

void SettingsSearchField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    SettingsStyle::paintCard(painter, QRectF(rect()), palette(), m_look.radius, m_look.fill);
    if (m_look.focusRing && m_edit->hasFocus()) {
        // The inset is half the 1.5 pen width, which keeps the stroke inside the widget. The
        // radius shrinks by the same amount, from 7 to 6.25 with the default look.
        painter.setPen(QPen(SettingsStyle::accent(palette(), 0.6), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), m_look.radius - 0.75, m_look.radius - 0.75);
    }
}
