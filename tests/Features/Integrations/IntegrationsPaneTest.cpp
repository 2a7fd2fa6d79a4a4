/*
 * Checks the settings pages for connections and custom APIs together with the store behind them.
 * Text is put into an editor's fields, save() passes it to the store, and the tests then look at
 * the widgets, the fake keyring and the defaults. The keyring answers later, so settle() has to
 * run between a save and the checks on its outcome. Setting secrets.locked makes the keyring
 * refuse, which has to leave both the typed text and the stored data intact. Status lines are
 * tested by putting statistics straight into the app state, without any fetch.
 */
#include "PaneRig.h"

#include "Features/Integrations/ConnectionEditor.h"
#include "Features/Integrations/ConnectionStatus.h"
#include "Features/Integrations/CustomAPIEditor.h"
#include "Features/Integrations/CustomAPIService.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Features/Integrations/IntegrationsCatalogue.h"
#include "Features/Integrations/IntegrationsPane.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

TEST(ConnectionEditorTest, KeyIsTypedHiddenStoredAndNeverShownAgain)
{
    PaneRig rig;
    auto editor = rig.editor(QStringLiteral("chartmogul"));
    EXPECT_EQ(editor->keyField()->echoMode(), QLineEdit::Password);
    // A provider that needs a key cannot be saved for the first time without one.
    EXPECT_FALSE(editor->canSave());
    // The spaces are part of the test: the keyring must end up with "cm_secret" alone.
    editor->keyField()->setText(QStringLiteral("  cm_secret  "));
    ASSERT_TRUE(editor->canSave());
    // Escaped, so the button shows one ampersand and no shortcut letter.
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Save && connect"));
    editor->save();
    rig.settle();
    EXPECT_TRUE(editor->keyField()->text().isEmpty()) << "emptied once the keyring has it";
    // The account name is derived from the connection's id, so two accounts of one provider do not
    // share a keyring item.
    const QString account = IntegrationsStore::account(rig.store.connectionsFor("chartmogul").first().id);
    EXPECT_EQ(rig.secrets.items.value({QStringLiteral("com.kivo.integrations"), account}), QStringLiteral("cm_secret"));
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Save changes"));
    // Connected and saved with an empty key field: the stored key stays.
    EXPECT_TRUE(editor->canSave());
    // Blank is not the same as empty. An empty field keeps the stored key, but the store takes a
    // blank key as an order to remove it, so the editor must not let one through.
    editor->keyField()->setText(QStringLiteral("   "));
    EXPECT_FALSE(editor->canSave());
    // The first connect put the widget on the desktop.
    EXPECT_EQ(rig.prefs.placement(WidgetKind::chartmogul), WidgetPlacement::always);
}

// A key the keyring refuses is said, and stays in its field to be saved
// again; no "Saved" claims otherwise.
TEST(ConnectionEditorTest, RefusedKeyringIsSaidNotHidden)
{
    PaneRig rig;
    // Locked before the first save, so this account has never had a key.
    rig.secrets.locked = true;
    auto editor = rig.editor(QStringLiteral("gumroad"));
    editor->keyField()->setText(QStringLiteral("tok"));
    LogCapture log;
    editor->save();
    rig.settle();
    // A second round gives its turn to work that the first one queued.
    rig.settle();
    EXPECT_EQ(editor->saveButton()->text(), QStringLiteral("Save && connect"));
    // The message is expected in the last label of the editor. A label created after it would make
    // this test read the wrong text.
    const QString shown = editor->findChildren<QLabel*>().last()->text();
    // Only the beginning is fixed; the reason that follows comes from the failed write.
    EXPECT_TRUE(shown.startsWith(QStringLiteral("The key could not be stored: "))) << qPrintable(shown);
    EXPECT_FALSE(rig.store.hasSecret(rig.store.connectionsFor("gumroad").first().id));
    EXPECT_EQ(editor->keyField()->text(), QStringLiteral("tok"));

    rig.secrets.locked = false;
    // The key is not typed again: the save uses what stayed in the field.
    editor->save();
    rig.settle();
    EXPECT_TRUE(editor->keyField()->text().isEmpty());
    // The same label is emptied once a save succeeds, so an old refusal does not linger.
    EXPECT_TRUE(editor->findChildren<QLabel*>().last()->text().isEmpty());

    // A connected account whose new key is refused keeps the old key, the
    // new one in its field, and says nothing was saved.
    rig.secrets.locked = true;
    editor->keyField()->setText(QStringLiteral("tok2"));
    editor->save();
    rig.settle();
    rig.settle();
    EXPECT_EQ(editor->keyField()->text(), QStringLiteral("tok2"));
    EXPECT_FALSE(editor->findChildren<QLabel*>().last()->text().isEmpty());
    // Hidden labels may still hold a "Saved." text, so only labels that would show count.
    // isVisibleTo() asks relative to the editor and therefore works although the editor itself is
    // never shown.
    for (const QLabel* label : editor->findChildren<QLabel*>())
        EXPECT_FALSE(label->isVisibleTo(editor.get()) && label->text().startsWith(QStringLiteral("Saved.")));
}

TEST(ConnectionEditorTest, KeylessAndGitHubNeedTheirInput)
{
    PaneRig rig;
    // All three are saved without a key. For GitHub the user name is enough and the token is
    // optional.
    for (const char* provider : {"github", "hackernews", "rss"}) {
        auto editor = rig.editor(QString::fromLatin1(provider));
        EXPECT_FALSE(editor->canSave()) << provider;
        // A space and a tab count as no input, so white space cannot make an account look
        // complete.
        editor->extraField()->setText(QStringLiteral(" \t"));
        EXPECT_FALSE(editor->canSave()) << provider;
        // Any text that is not blank will do at this point: "octo" is accepted for the rss
        // provider too.
        editor->extraField()->setText(QStringLiteral("octo"));
        EXPECT_TRUE(editor->canSave()) << provider;
        editor->save();
        rig.settle();
        // No key will ever arrive for these accounts, so the save itself has to mark them ready.
        EXPECT_TRUE(rig.store.isReady(rig.store.connectionsFor(QString::fromLatin1(provider)).first())) << provider;
    }
    // Dodo's brand may stay empty; TrustMRR's slug may not.
    auto dodo = rig.editor(QStringLiteral("dodo"));
    dodo->keyField()->setText(QStringLiteral("k"));
    EXPECT_TRUE(dodo->canSave());
    auto trust = rig.editor(QStringLiteral("trustmrr"));
    trust->keyField()->setText(QStringLiteral("k"));
    EXPECT_FALSE(trust->canSave());
}

TEST(IntegrationsCatalogueTest, CardsCountReadyAccountsOnly)
{
    PaneRig rig;
    const auto first = rig.store.addConnection(QStringLiteral("reddit"), std::nullopt, QStringLiteral("alice"));
    // This second account is never marked ready, which is why the card below says "1 connected"
    // and not 2.
    rig.store.addConnection(QStringLiteral("reddit"), std::nullopt, std::nullopt);
    rig.store.markReady(first.id);
    const auto card = IntegrationsCatalogue::card(QStringLiteral("reddit"), rig.store);
    ASSERT_TRUE(card);
    EXPECT_EQ(card->status, QStringLiteral("1 connected"));
    EXPECT_TRUE(card->noKey);
    // With no account at all the status is empty rather than a count of zero.
    EXPECT_TRUE(IntegrationsCatalogue::card(QStringLiteral("stripe"), rig.store)->status.isEmpty());
    EXPECT_FALSE(IntegrationsCatalogue::card(QStringLiteral("stripe"), rig.store)->noKey);
    // The quote has no accounts. Its card follows the switch in the store, which is on by default.
    EXPECT_EQ(IntegrationsCatalogue::card(QStringLiteral("quote"), rig.store)->status, QStringLiteral("Connected"));
    // Not every provider has a card under its own name, so callers must check the optional before
    // using it.
    EXPECT_FALSE(IntegrationsCatalogue::card(QStringLiteral("plausible"), rig.store));
    EXPECT_EQ(IntegrationsCatalogue::providerTitle(QStringLiteral("coingecko")), QStringLiteral("Crypto"));
    // A name without a title of its own only gets its first letter raised, hence "Openai".
    EXPECT_EQ(IntegrationsCatalogue::providerTitle(QStringLiteral("openai")), QStringLiteral("Openai"));
}

TEST(ConnectionStatusTest, SummariesAndErrors)
{
    PaneRig rig;
    // This connection is never added to the store: the status is worked out from the connection
    // passed in and the statistics in the state.
    IntegrationConnection github;
    github.provider = QStringLiteral("github");
    GitHubStats stats;
    // Statistics are matched to their account by this id; without it the status would find none.
    stats.connectionId = github.id;
    stats.totalStars = 1200;
    stats.followers = 35;
    stats.openPRs = 2;
    stats.updated = QDateTime::currentDateTime();
    rig.state.setGithubStats({stats});
    EXPECT_EQ(ConnectionStatus::of(github, rig.state, FramingSettings())->text,
        QStringLiteral("Connected \u00B7 1200 stars, 35 followers, 2 open PRs"));
    // The figures and the time stay set, which shows that an error takes precedence over a summary
    // that could still be built.
    stats.error = QStringLiteral("Bad credentials");
    rig.state.setGithubStats({stats});
    EXPECT_TRUE(ConnectionStatus::of(github, rig.state, FramingSettings())->isError);

    IntegrationConnection bluesky;
    bluesky.provider = QStringLiteral("bluesky");
    SimpleIntegrationStats simple;
    simple.id = bluesky.id;
    simple.updated = QDateTime::currentDateTime();
    rig.state.setSimpleStats({simple});
    // Simple statistics without an error give no status at all, so the caller has to handle an
    // empty optional.
    EXPECT_FALSE(ConnectionStatus::of(bluesky, rig.state, FramingSettings()));

    IntegrationConnection dodo;
    dodo.provider = QStringLiteral("dodo");
    RevenueStats revenue;
    revenue.id = dodo.id;
    revenue.currency = QStringLiteral("USD");
    // No amount of money is set, so the summary names only the customers.
    revenue.paidCustomers = 7;
    rig.state.setRevenueStats({revenue});
    EXPECT_EQ(
        ConnectionStatus::of(dodo, rig.state, FramingSettings())->text, QStringLiteral("Connected \u00B7 7 paid"));
}

// An account whose fetch fails is not on the wallpaper: its editor says
// what failed and when it last worked, for every provider, those without a
// summary line too, and no longer says it is showing.
TEST(ConnectionEditorTest, AFailingAccountSaysWhatFailedAndWhenItLastWorked)
{
    // The wording depends on the distance to this moment, so it is fixed and not read from the
    // system clock.
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 30));
    // One case for each wording: never, the same day, the day before, and an older date, here five
    // days back. Times use the twelve hour clock without a leading zero, so 21:40 reads as 9:40 pm
    // and 9:05 stays 9:05 am.
    const struct {
        const char* provider;
        std::optional<QDateTime> lastWorked;
        QString when;
    } cases[] = {
        {"vercel", std::nullopt, "It has not worked since Kivo started."},
        {"gumroad", QDateTime(QDate(2026, 3, 4), QTime(9, 5)), "Last worked today at 9:05 am."},
        {"trustmrr", QDateTime(QDate(2026, 3, 3), QTime(21, 40)), "Last worked yesterday at 9:40 pm."},
        {"bluesky", QDateTime(QDate(2026, 2, 27), QTime(8, 0)), "Last worked on 27 Feb at 8:00 am."},
    };
    for (const auto& test : cases) {
        // A new rig for each case, so no account or statistics carry over from the one before.
        PaneRig rig;
        rig.state.setNow(now);
        const QString provider = QString::fromLatin1(test.provider);
        // Each provider gets an extra value, a key and the ready flag, whether it needs them or
        // not, so that one setup fits all four.
        IntegrationConnection connection = rig.store.addConnection(provider, std::nullopt, QStringLiteral("someone"));
        rig.store.setSecret(QStringLiteral("key"), connection.id);
        rig.store.markReady(connection.id);
        rig.settle();
        SimpleIntegrationStats failed;
        failed.id = connection.id;
        failed.provider = provider;
        failed.error = QStringLiteral("HTTP 401");
        rig.state.setSimpleStats({failed});
        IntegrationsPaneHooks hooks;
        // Answers only for this connection. If the editor asked with another id, it would be told
        // that nothing is known and the expected time would be missing. test is captured by
        // reference, which works because the editor does not outlive this turn of the loop.
        hooks.lastWorked
            = [&test, id = connection.id](const QUuid& asked) { return asked == id ? test.lastWorked : std::nullopt; };
        // The connection is read from the store again because the local copy dates from before the
        // key and the ready flag were set.
        ConnectionEditor editor(rig.store, rig.state, rig.prefs, *rig.store.connection(connection.id), hooks, [] {});
        ASSERT_TRUE(editor.statusLine()->isVisibleTo(&editor)) << test.provider;
        EXPECT_EQ(editor.statusLine()->text(),
            QStringLiteral("HTTP 401\nNot on your wallpaper until it works again. ") + test.when)
            << test.provider;
        EXPECT_FALSE(editor.connectedRow()->isVisibleTo(&editor)) << test.provider;

        // Working again: connected, and the error is gone.
        SimpleIntegrationStats working = failed;
        working.error.reset();
        working.updated = now;
        // The editor stays open here: it has to follow the state by itself, without being built
        // again.
        rig.state.setSimpleStats({working});
        EXPECT_TRUE(editor.connectedRow()->isVisibleTo(&editor)) << test.provider;
        // The line may remain visible with other text; only the old error must not be seen.
        EXPECT_FALSE(editor.statusLine()->isVisibleTo(&editor)
            && editor.statusLine()->text().contains(QStringLiteral("HTTP 401")))
            << test.provider;
    }
}

TEST(CustomAPIEditorTest, ImportsCurlAndSavesTickedLeaves)
{
    PaneRig rig;
    ServiceEndpoints endpoints;
    CustomAPIService service(endpoints);
    bool done = false;
    // The callback is how the editor asks to be closed.
    CustomAPIEditor editor(rig.store, rig.state, rig.prefs, service, CustomAPIConfig(), [&done] { done = true; });
    // A command without an address is refused, and the return value says so.
    EXPECT_FALSE(editor.importCurl(QStringLiteral("curl -X GET")));
    ASSERT_TRUE(editor.importCurl(QStringLiteral("curl -H 'X-Key: 1' https://api.example.com/stats")));
    EXPECT_EQ(editor.urlField()->text(), QStringLiteral("https://api.example.com/stats"));
    // Saving needs a name and at least one value to show.
    EXPECT_FALSE(editor.canSave());
    editor.nameField()->setText(QStringLiteral("Signups"));
    // The dotted path leads to a value inside the reply. It can be added without fetching anything
    // first.
    editor.addField(QStringLiteral("data.total_count"));
    ASSERT_TRUE(editor.canSave());
    editor.save();
    // The list in memory changes at once, before the keyring has answered; only closing the page
    // waits for settle().
    ASSERT_EQ(rig.store.customAPIs().size(), 1);
    EXPECT_EQ(rig.store.customAPIs().first().headers.value(0).name, QStringLiteral("X-Key"));
    rig.settle();
    EXPECT_TRUE(done) << "closed once the keyring has it";
    // This flag in the defaults records that the keyring holds a list, so the next start knows
    // that there is something to read.
    EXPECT_TRUE(rig.defaults.boolValue(IntegrationsStore::customExistsKey).value_or(false));
    // All custom APIs share one keyring item, unlike connections, which have one each.
    EXPECT_TRUE(
        rig.secrets.items.contains({QStringLiteral("com.kivo.integrations"), IntegrationsStore::customAccount}));
}

TEST(ConnectionHintTest, PlacedWidgetsWaitingForAnAccount)
{
    PaneRig rig;
    const auto always = WidgetPlacement::always;
    // A widget that is not placed never asks for an account.
    EXPECT_FALSE(rig.store.needsConnection(WidgetKind::revenue, WidgetPlacement::off));
    EXPECT_TRUE(rig.store.needsConnection(WidgetKind::revenue, always));
    EXPECT_TRUE(rig.store.needsConnection(WidgetKind::customAPIs, always));
    EXPECT_FALSE(rig.store.needsConnection(WidgetKind::quote, always));
    // This widget gives no hint even when it is placed and has no account.
    EXPECT_FALSE(rig.store.needsConnection(WidgetKind::vercel, always));
    // A ready account clears the hint, switched off or not.
    IntegrationConnection reddit = rig.store.addConnection(QStringLiteral("reddit"), std::nullopt, QStringLiteral("a"));
    // An added account is not enough: the hint stays until the account is ready.
    EXPECT_TRUE(rig.store.needsConnection(WidgetKind::reddit, always));
    rig.store.markReady(reddit.id);
    reddit.enabled = false;
    rig.store.updateConnection(reddit);
    EXPECT_FALSE(rig.store.needsConnection(WidgetKind::reddit, always));
    // For the quote, the switch takes the place of an account.
    rig.store.setQuoteEnabled(false);
    EXPECT_TRUE(rig.store.needsConnection(WidgetKind::quote, always));
}

namespace {

// Every line a page shows, one after another.
QString shownText(const QWidget& page)
{
    QStringList lines;
    // Visibility is asked relative to the page, so this works on a page that was never shown and
    // still leaves out hidden labels.
    for (const QLabel* label : page.findChildren<QLabel*>()) {
        if (label->isVisibleTo(&page))
            lines << label->text();
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Saved with the keyring locked (or missing, or its prompt dismissed): the
// page says so and stays with everything typed; the endpoint is kept for
// this run, and saving again once the keyring opens closes the page.
TEST(CustomAPIEditorTest, ARefusedSaveIsSaidWhereTheUserSaved)
{
    PaneRig rig;
    ServiceEndpoints endpoints;
    CustomAPIService service(endpoints);
    // A counter and not a flag, so that closing twice would be noticed.
    int closed = 0;
    CustomAPIEditor editor(rig.store, rig.state, rig.prefs, service, CustomAPIConfig(), [&closed] { ++closed; });
    editor.nameField()->setText(QStringLiteral("Signups"));
    editor.urlField()->setText(QStringLiteral("https://api.example.com/stats"));
    editor.addField(QStringLiteral("data.total"));
    rig.secrets.locked = true;
    LogCapture log;
    editor.save();
    // Checked before settle(), while the write is still on its way. A disabled button keeps a
    // second save from starting meanwhile.
    EXPECT_FALSE(editor.saveButton()->isEnabled()) << "while the keyring answers";
    rig.settle();
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(shownText(editor).contains(QStringLiteral("Not kept in the keyring: ")))
        << qPrintable(shownText(editor));
    EXPECT_EQ(editor.nameField()->text(), QStringLiteral("Signups"));
    ASSERT_EQ(rig.store.customAPIs().size(), 1) << "shown until Kivo quits";
    // Nothing reached the keyring, so the flag must not promise the next start a list.
    EXPECT_FALSE(rig.defaults.boolValue(IntegrationsStore::customExistsKey).value_or(false));
    EXPECT_TRUE(editor.saveButton()->isEnabled());

    rig.secrets.locked = false;
    editor.save();
    rig.settle();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(shownText(editor).contains(QStringLiteral("Not kept")));
    EXPECT_TRUE(rig.defaults.boolValue(IntegrationsStore::customExistsKey).value_or(false));
}

// Saved custom APIs the keyring cannot read at start are not gone: the tab
// says so, until a save (or the next start) reads them back.
TEST(IntegrationsPaneTest, SaysWhenSavedCustomAPIsCannotBeRead)
{
    PaneRig rig;
    ServiceEndpoints endpoints;
    CustomAPIService service(endpoints);
    // The flag says that a list exists, which makes the store try to read it. No item is needed,
    // because the locked keyring refuses either way.
    rig.defaults.setBool(IntegrationsStore::customExistsKey, true);
    // Marks the move from the older keyring service as done, so start() does not attempt it here.
    rig.defaults.setBool(IntegrationsStore::serviceMigratedKey, true);
    rig.secrets.locked = true;
    LogCapture log;
    // Started before the pane exists, so the pane has to pick up an error that is already there
    // and cannot rely on a later signal.
    rig.store.start();
    rig.settle();
    IntegrationsPane pane(rig.store, rig.state, rig.prefs, service);
    // Looks the label up by its object name on every call and never keeps the pointer, so the page
    // is free to replace it. A missing label counts as no notice.
    const auto notice = [&pane] {
        const auto* line = pane.page()->findChild<QLabel*>(QStringLiteral("customReadError"));
        return line ? line->text() : QString();
    };
    EXPECT_TRUE(notice().startsWith(QStringLiteral("Your custom APIs could not be read from the keyring: ")))
        << qPrintable(notice());

    rig.secrets.locked = false;
    CustomAPIConfig config;
    config.name = QStringLiteral("Signups");
    // Saving while the old list is unread makes the store read it first, and that clears the
    // error.
    rig.store.upsertCustomAPI(config);
    rig.settle();
    EXPECT_TRUE(waitUntil([&] { return notice().isEmpty(); }));
}
