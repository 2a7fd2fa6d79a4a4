#pragma once

class StorageStore;
class WidgetViewFactory;

// The storage widget in the dispatcher, on the program's volume store.
namespace StorageWidgetViews {

void registerAll(WidgetViewFactory& factory);
// The same on a given store (tests build their own).
void registerAll(WidgetViewFactory& factory, StorageStore& store);

} // namespace StorageWidgetViews
