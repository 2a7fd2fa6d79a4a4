#pragma once

#include "Catalogue/WidgetKind.h"

#include <ostream>

// Widget kinds print as their raw value in failure messages.
inline void PrintTo(WidgetKind kind, std::ostream* os)
{
    *os << WidgetKinds::rawValue(kind).toStdString();
}
