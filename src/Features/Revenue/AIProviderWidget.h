#pragma once

#include "Ui/StatListView.h"

class AppState;

// Spend on one AI service ("openai" or "claude"), one block per account whose
// latest fetch succeeded. Nothing fetches these figures yet, so the widget
// stays empty until results appear in the model.
class AIProviderWidget : public StatListView
{
    Q_OBJECT
public:
    AIProviderWidget(const Palette& palette, AppState& state, const QString& provider, QWidget* parent = nullptr);

    QString provider() const { return m_provider; }

    static bool hasContent(const AppState& state, const QString& provider);

private:
    QString m_provider;
};
