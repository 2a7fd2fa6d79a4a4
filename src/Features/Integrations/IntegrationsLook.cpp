/*
 * Builds the tab's widgets and colours from free functions that keep no state of their own. Each
 * call makes a new widget, owned by the parent it is given or, without one, by the caller until it
 * is placed in a layout. The composed helpers rest on the plain ones: a secret field is a
 * monospaced text field with its echo turned off, and a labelled block is a column with two
 * entries.
 */
#include "Features/Integrations/IntegrationsLook.h"

#include "Render/Fonts.h"
#include "Surface/Settings/SettingsStyle.h"
#include "Surface/Settings/SettingsText.h"
#include "Ui/ColorHelpers.h"

#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

QColor IntegrationsLook::indigo()
{
    return QColor(88, 86, 214);
}

QColor IntegrationsLook::green(double opacity)
{
    return ColorHelpers::withAlpha(QColor(52, 199, 89), opacity);
}

QColor IntegrationsLook::red(double opacity)
{
    return ColorHelpers::withAlpha(QColor(255, 59, 48), opacity);
}

QColor IntegrationsLook::orange(double opacity)
{
    return ColorHelpers::withAlpha(QColor(255, 149, 0), opacity);
}

// The style sheet takes its colours as text: indigo becomes "#5856d6", and the pressed shade is
// the same colour darkened by a factor of 1.2. The disabled shade needs the form with alpha in
// front, because the plain name leaves the alpha out and the button would not look dimmed.
QPushButton* IntegrationsLook::primaryButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFont(SettingsStyle::font(13, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    // Dimmed rather than greyed while disabled, so the page keeps its colour.
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                                         " padding: 5px 14px; }"
                                         "QPushButton:pressed { background: %2; }"
                                         "QPushButton:disabled { background: %3; color: rgba(255,255,255,150); }")
                              .arg(indigo().name(), indigo().darker(120).name(),
                                  ColorHelpers::withAlpha(indigo(), 0.4).name(QColor::HexArgb)));
    return button;
}

QPushButton* IntegrationsLook::borderedButton(const QString& text, bool destructive, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFont(SettingsStyle::font(13, QFont::Medium));
    button->setCursor(Qt::PointingHandCursor);
    // Only the text colour is changed, on a copy of the button's palette that is then set back;
    // border and background are left to the widget style.
    if (destructive) {
        QPalette palette = button->palette();
        palette.setColor(QPalette::ButtonText, red());
        button->setPalette(palette);
    }
    return button;
}

QLineEdit* IntegrationsLook::textField(const QString& placeholder, bool monospaced, QWidget* parent)
{
    auto* field = new QLineEdit(parent);
    field->setPlaceholderText(placeholder);
    // Both fonts are 12 px, so monospaced and ordinary fields line up when they stand in one form.
    field->setFont(monospaced ? Fonts::font(12, QFont::Normal, Fonts::Design::monospaced) : SettingsStyle::font(12));
    field->setMinimumWidth(180);
    return field;
}

QLineEdit* IntegrationsLook::secretField(const QString& placeholder, QWidget* parent)
{
    QLineEdit* field = textField(placeholder, true, parent);
    // Typed keys are never echoed, and no input method sees them.
    field->setEchoMode(QLineEdit::Password);
    // Has to follow setEchoMode, which sets this attribute itself and would turn input methods on
    // again.
    field->setAttribute(Qt::WA_InputMethodEnabled, false);
    return field;
}

QVBoxLayout* IntegrationsLook::column(QWidget* widget, int spacing)
{
    // Passing the widget installs the layout on it and hands over ownership. The widget must not
    // have a layout yet, as Qt would refuse a second one.
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QWidget* IntegrationsLook::labelled(const QString& label, QWidget* field, QWidget* parent)
{
    auto* block = new QWidget(parent);
    // Adding the label and the field to this layout makes the block their parent, so the field may
    // arrive without one and is deleted together with the block.
    QVBoxLayout* layout = column(block, 3);
    layout->addWidget(new SettingsText(label, 11, QFont::Medium, SettingsStyle::Tone::secondary));
    layout->addWidget(field);
    return block;
}
