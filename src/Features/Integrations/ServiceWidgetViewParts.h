#pragma once

#include "Features/Integrations/ServiceWidgetTexts.h"
#include "Ui/Palette.h"

class QVBoxLayout;
class QWidget;

// Small layout parts the web-service widgets build their blocks from.
namespace ServiceWidgetViewParts {

// A leading-aligned vertical stack with no margins and the given gap.
QVBoxLayout* column(QWidget* host, int spacing);
// Adds a widget at the stack's leading edge, at its own width.
void addLeading(QVBoxLayout* column, QWidget* widget);
// The two-column chip grid of the given chips.
QWidget* chipGrid(const QList<ServiceWidgetTexts::Chip>& chips, const Palette& palette, QWidget* parent);

} // namespace ServiceWidgetViewParts
