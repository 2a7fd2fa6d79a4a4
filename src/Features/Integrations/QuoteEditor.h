#pragma once

#include <QWidget>

class AppState;
class IntegrationsStore;

// The quote of the day's page: the switch and today's quote.
class QuoteEditor : public QWidget
{
    Q_OBJECT
public:
    QuoteEditor(IntegrationsStore& store, const AppState& state, QWidget* parent = nullptr);
};
