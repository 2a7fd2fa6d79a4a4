#pragma once

#include <QList>
#include <QString>

class QWidget;

// Marks the controls and cards that the settings search can lead to. A
// marked widget is found by its id (the scroll target of a jump) and ringed
// by the detail area's flash overlay while the navigator highlights that id.
// Several widgets may carry one id; they flash together.
namespace SettingsAnchor {

void mark(QWidget* widget, const QString& id);
// The id a widget carries; empty when unmarked.
QString of(const QWidget* widget);
// Every visible-or-not widget under root (root included) carrying id, in
// tree order.
QList<QWidget*> find(QWidget* root, const QString& id);
// Every id placed under root, in tree order, without repeats.
QList<QString> all(QWidget* root);

} // namespace SettingsAnchor
