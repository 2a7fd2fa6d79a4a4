/*
 * Registers the storage widget kind with two callbacks on one store, one to build the view and one
 * to tell whether there is content.
 */
#include "Features/Storage/StorageWidgetViews.h"

#include "Features/Storage/StorageStore.h"
#include "Features/Storage/StorageWidget.h"
#include "Surface/WidgetViewFactory.h"

Registration StorageWidgetViews::registerAll(WidgetViewFactory& factory, StorageStore& store)
{
    Registration all;
    // Both lambdas copy this pointer, so the store has to outlive their last call.
    StorageStore* shared = &store;
    all += factory.registerKind(
        WidgetKind::storage,
        [shared](
            const WidgetViewContext& context) { return new StorageWidget(context.palette, context.inNotch, *shared); },
        [shared](const AppState&, const PreferencesStore&) { return StorageWidget::hasContent(*shared); });
    return all;
}
