#include "Features/Storage/StorageWidgetViews.h"

#include "Features/Storage/StorageStore.h"
#include "Features/Storage/StorageWidget.h"
#include "Surface/WidgetViewFactory.h"

void StorageWidgetViews::registerAll(WidgetViewFactory& factory, StorageStore& store)
{
    StorageStore* shared = &store;
    factory.registerKind(
        WidgetKind::storage,
        [shared](
            const WidgetViewContext& context) { return new StorageWidget(context.palette, context.inNotch, *shared); },
        [shared](const AppState&, const PreferencesStore&) { return StorageWidget::hasContent(*shared); });
}
