#pragma once

#include <QColor>
#include <QString>

class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The controls the integrations tab draws beyond the settings kit: its
// indigo primary button, bordered buttons, rounded text fields with a small
// label above, and the fixed greens and reds of its status texts.
namespace IntegrationsLook {

QColor indigo();
QColor green(double opacity = 1.0);
QColor red(double opacity = 1.0);
QColor orange(double opacity = 1.0);

// The filled, indigo action of a page ("Save & connect", "Add integration").
QPushButton* primaryButton(const QString& text, QWidget* parent = nullptr);
// A bordered secondary action; destructive ones draw their text in red.
QPushButton* borderedButton(const QString& text, bool destructive = false, QWidget* parent = nullptr);

// A rounded-border field at 12 px; monospaced for keys, addresses and ids.
// A secret field never shows what is typed.
QLineEdit* textField(const QString& placeholder, bool monospaced, QWidget* parent = nullptr);
QLineEdit* secretField(const QString& placeholder, QWidget* parent = nullptr);

// A vertical layout on widget without margins: the pages' columns.
QVBoxLayout* column(QWidget* widget, int spacing);

// A field under its small secondary label, 3 px apart.
QWidget* labelled(const QString& label, QWidget* field, QWidget* parent = nullptr);

} // namespace IntegrationsLook
