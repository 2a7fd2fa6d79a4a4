#pragma once

#include "Core/Registration.h"

class AppState;
class IntegrationConnectionsSource;
class WidgetViewFactory;

// The widget views of the web services and the daily content: site
// analytics, custom endpoints, the rating, coin and simple web-service cards,
// the feeds, the quote, the picture of the day, the space station and the
// event of the day; and the summary cards the desktop column and the notch
// panel pack their card rows with.
namespace ServiceWidgetViews {

// Registers the views; their cards read the given connections.
Registration registerAll(WidgetViewFactory& factory, const IntegrationConnectionsSource& connections);

// Installs the summary cards of the card rows: which results each card kind
// shows (read from state) and how each card is made. The cards keep
// following their result after they are built.
Registration registerIntegrationCards(
    WidgetViewFactory& factory, const AppState& state, const IntegrationConnectionsSource& connections);

} // namespace ServiceWidgetViews
