#pragma once

class StorageStore;
class WidgetViewFactory;

// The storage widget in the dispatcher, on the given volume store.
namespace StorageWidgetViews {

void registerAll(WidgetViewFactory& factory, StorageStore& store);

} // namespace StorageWidgetViews
