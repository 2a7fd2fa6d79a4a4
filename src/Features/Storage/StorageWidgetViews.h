#pragma once

#include "Core/Registration.h"

class StorageStore;
class WidgetViewFactory;

// The storage widget in the dispatcher, on the given volume store.
namespace StorageWidgetViews {

Registration registerAll(WidgetViewFactory& factory, StorageStore& store);

} // namespace StorageWidgetViews
