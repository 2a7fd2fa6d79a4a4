/*
 * Builds a settings page with a switch card and a preview card, then ties both to the store and
 * the app state. A flip of the switch is written to the store, and the store's change signal sets
 * the switch and redraws the preview, so the store holds the one true value. A new quote in the
 * state redraws the preview alone.
 */
#include "Features/Integrations/QuoteEditor.h"

#include "Features/Integrations/IntegrationsStore.h"
#include "Render/Fonts.h"
#include "State/AppState.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SettingsToggleRow.h"

#include <QVBoxLayout>

QuoteEditor::QuoteEditor(IntegrationsStore& store, const AppState& state, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("quoteEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(new PaneHeader(QStringLiteral("Quote of the Day"),
        QStringLiteral("A daily quote on your wallpaper, from ZenQuotes. No account or key needed.")));

    auto* switchCard = new SettingsCard(12, 0.04, 0);
    auto* enabled = new SettingsToggleRow(QString(), QColor(), QStringLiteral("Show quote of the day"), QString());
    enabled->setOn(store.quoteEnabled());
    switchCard->addWidget(enabled);
    layout->addWidget(switchCard);

    auto* preview = new SettingsCard(12, 0.04, 0);
    preview->contentLayout()->setContentsMargins(12, 12, 12, 12);
    preview->contentLayout()->setSpacing(4);
    auto* text = new SettingsText(QString(), 13, QFont::Light);
    QFont serif = Fonts::font(13, QFont::Light, Fonts::Design::serif);
    // This serif italic replaces the font given to the constructor above; the author line keeps
    // its own.
    serif.setItalic(true);
    text->setFont(serif);
    text->setWrapping(true);
    auto* author = new SettingsText(QString(), 11, QFont::Normal, SettingsStyle::Tone::secondary);
    preview->addWidget(text);
    preview->addWidget(author);
    layout->addWidget(preview);

    // The preview follows the model's quote and hides while the switch is off.
    const auto show = [&store, &state, preview, text, author] {
        const auto current = state.quote();
        preview->setVisible(store.quoteEnabled() && current.has_value());
        // Without a quote the card is already hidden, so the old texts may stay, and the empty
        // optional must not be read below.
        if (!current)
            return;
        text->setText(QStringLiteral("\u201C") + current->text + QStringLiteral("\u201D"));
        author->setText(QStringLiteral("- ") + current->author);
    };
    show();
    connect(&state, &AppState::quoteChanged, this, show);
    connect(&store, &IntegrationsStore::quoteEnabledChanged, this, [show, enabled, &store] {
        enabled->setOn(store.quoteEnabled());
        show();
    });
    connect(enabled, &SettingsToggleRow::toggled, this, [&store](bool on) { store.setQuoteEnabled(on); });
}
