#include "Features/Integrations/QuoteEditor.h"

#include "Features/Integrations/IntegrationsStore.h"
#include "State/AppState.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsText.h"

#include <QCheckBox>
#include <QVBoxLayout>

QuoteEditor::QuoteEditor(IntegrationsStore& store, const AppState& state, QWidget* parent)
    : QWidget(parent)
{
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new PaneHeader(QStringLiteral("Quote of the Day"),
        QStringLiteral("A short quotation that changes four times a day. No API key needed."), this));
    auto* enabled = new QCheckBox(QStringLiteral("Show the quote of the day"), this);
    enabled->setChecked(store.quoteEnabled());
    layout->addWidget(enabled);
    auto* quote = new SettingsText(QString(), 12, QFont::Normal, SettingsStyle::Tone::secondary, this);
    quote->setWrapping(true);
    layout->addWidget(quote);
    layout->addStretch(1);
    const auto show = [quote, &state] {
        const auto current = state.quote();
        quote->setText(
            current ? QStringLiteral("\u201C%1\u201D \u2014 %2").arg(current->text, current->author) : QString());
    };
    show();
    connect(&state, &AppState::quoteChanged, quote, show);
    connect(enabled, &QCheckBox::toggled, this, [&store](bool on) { store.setQuoteEnabled(on); });
}
