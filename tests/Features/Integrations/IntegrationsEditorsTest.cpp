/*
 * Drives the integration editors and the pane around them through their own widgets, then reads
 * the results back from the store, the preferences, the keyring or the visible text. A PaneRig
 * supplies the shared store, state and preferences, and an editor under test is built on top of
 * it. Input goes in by typing and clicking, save() or runTest() commits it, and settle() or
 * waitUntil() lets deferred work finish before the checks. Hooks stand in for the browser and for
 * the settings window's placement row, so that what an editor asks for can be inspected.
 */
#include "PaneRig.h"

#include "Features/Integrations/ConnectionEditor.h"
#include "Features/Integrations/CustomAPIEditor.h"
#include "Features/Integrations/CustomAPIService.h"
#include "Features/Integrations/HTTPHeadersEditor.h"
#include "Features/Integrations/IntegrationCard.h"
#include "Features/Integrations/IntegrationsPane.h"
#include "Features/Integrations/LinkButton.h"
#include "Features/Integrations/ProviderConnectionsList.h"
#include "Features/Integrations/QuoteEditor.h"
#include "Features/Settings/WidgetPlacementRow.h"
#include "Net/ServiceEndpoints.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SettingsToggleRow.h"
#include "Surface/Settings/SymbolView.h"
#include "Surface/Settings/ToggleSwitch.h"
#include "support/HttpFixtureServer.h"
#include "support/WaitUntil.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <gtest/gtest.h>

namespace {

// Types into a field one character at a time, as a person would.
void type(QLineEdit* field, const QString& text)
{
    // Each insert goes in at the cursor and signals its own change, so handlers see every partial
    // text. It adds to what the field already holds, which is why tests that need a fresh value
    // clear the field first or use setText.
    for (const QChar c : text)
        field->insert(QString(c));
}

// What the editors were asked to open in the browser.
struct OpenedPages {
    QStringList urls;
    // The returned function captures this object, so an OpenedPages has to outlive the editor that
    // gets its hooks. Returning true reports the page as opened, though the address is only
    // recorded.
    IntegrationsPaneHooks hooks()
    {
        return {[this](const QString& url) {
                    urls.append(url);
                    return true;
                },
            {}, {}};
    }
};

// The widgets tab's own placement row, as the settings window hands it over.
struct PlacementRows {
    SettingsPaneRegistry registry;
    QList<WidgetPlacementRow*> built;
    // The function captures both this object and the rig by reference, and the rows also use the
    // registry held here, so both must be declared before the editor and outlive it.
    IntegrationsPaneHooks hooks(PaneRig& rig)
    {
        return {{},
            [this, &rig](WidgetKind kind) {
                // The row is created without a parent, and the list of built rows keeps plain
                // pointers without owning them. They are for inspection while the editor lives.
                auto* row = new WidgetPlacementRow(kind, rig.prefs, rig.center, registry, false);
                built.append(row);
                return row;
            },
            {}};
    }
};

// Asks whether the widget would be visible if the page were, so it works without a window on
// screen. A null widget counts as not shown, which covers editors that have no such block.
bool shown(const QWidget* widget, const QWidget* page)
{
    return widget && widget->isVisibleTo(page);
}

} // namespace

TEST(ConnectionEditorTest, HeaderFollowsTheNameAsItIsTyped)
{
    PaneRig rig;
    auto editor = rig.editor(QStringLiteral("chartmogul"));
    EXPECT_EQ(editor->header()->title(), QStringLiteral("ChartMogul"));
    editor->nameField()->clear();
    // An emptied name leaves the header empty; this editor doesn't fall back to the provider's
    // name.
    EXPECT_EQ(editor->header()->title(), QString());
    type(editor->nameField(), QStringLiteral("Main store"));
    EXPECT_EQ(editor->header()->title(), QStringLiteral("Main store"));
    // Only the header follows: the stored account keeps its name until saved.
    EXPECT_EQ(rig.store.connectionsFor(QStringLiteral("chartmogul")).first().name, QStringLiteral("ChartMogul"));
}

TEST(CustomAPIEditorTest, TitleFollowsTheNameOnceTheEndpointIsStored)
{
    PaneRig rig;
    ServiceEndpoints endpoints;
    CustomAPIService service(endpoints);
    // This configuration was never put in the store, so the editor treats it as a new endpoint and
    // keeps the "Add" title whatever name is typed.
    CustomAPIEditor fresh(rig.store, rig.state, rig.prefs, service, CustomAPIConfig(), [] {});
    type(fresh.nameField(), QStringLiteral("Signups"));
    EXPECT_EQ(fresh.header()->title(), QStringLiteral("Add Custom API"));

    CustomAPIConfig stored;
    stored.name = QStringLiteral("Signups");
    stored.urlString = QStringLiteral("https://api.example.com/stats");
    // Storing comes before building the editor, because the title follows the name only for an
    // endpoint the store already knows.
    rig.store.upsertCustomAPI(stored);
    CustomAPIEditor editor(rig.store, rig.state, rig.prefs, service, stored, [] {});
    EXPECT_EQ(editor.header()->title(), QStringLiteral("Signups"));
    editor.nameField()->clear();
    // Unlike a connection's header, this one falls back to a generic title when the name is empty.
    EXPECT_EQ(editor.header()->title(), QStringLiteral("Custom API"));
    // The leading spaces must show up in the title just as typed, without trimming.
    type(editor.nameField(), QStringLiteral("  Trials"));
    EXPECT_EQ(editor.header()->title(), QStringLiteral("  Trials"));
    rig.settle();
}

TEST(ConnectionEditorTest, ShowOnWallpaperPlacesAndRemovesTheWidget)
{
    PaneRig rig;
    PlacementRows rows;
    auto editor = rig.editor(QStringLiteral("reddit"), rows.hooks(rig));
    // The editor asks for its placement row once, while it is being built, even though the account
    // isn't connected yet. The row exists from then on and only its visibility changes.
    ASSERT_EQ(rows.built.size(), 1);
    EXPECT_EQ(rows.built.first()->kind(), WidgetKind::reddit);
    // Offered only once the account is connected.
    EXPECT_FALSE(shown(editor->placementBlock(), editor.get()));
    type(editor->extraField(), QStringLiteral("alice"));
    editor->save();
    rig.settle();
    EXPECT_TRUE(shown(editor->placementBlock(), editor.get()));
    // Connecting the account for the first time also puts its widget on the wallpaper, with no
    // click on the placement control.
    EXPECT_EQ(rig.prefs.placement(WidgetKind::reddit), WidgetPlacement::always);

    CompactSegments* placement = rows.built.first()->placementControl();
    // Segments run off, always, notch from 0 to 2. The widget starts at always, so visiting them
    // as 0, 2, 1 makes each click a real change.
    const struct {
        int segment;
        WidgetPlacement expected;
    } choices[] = {{0, WidgetPlacement::off}, {2, WidgetPlacement::notch}, {1, WidgetPlacement::always}};
    for (const auto& choice : choices) {
        placement->segment(choice.segment)->click();
        EXPECT_EQ(rig.prefs.placement(WidgetKind::reddit), choice.expected) << choice.segment;
        // The control's selection carries the number of the WidgetPlacement value, so the row and
        // the preferences must agree after each click.
        EXPECT_EQ(placement->selection().toInt(), int(choice.expected)) << choice.segment;
    }
    // A later save of the connected account leaves the user's choice alone.
    placement->segment(0)->click();
    editor->save();
    EXPECT_EQ(rig.prefs.placement(WidgetKind::reddit), WidgetPlacement::off);

    // Clearing the required input takes the account and its row off the page.
    editor->extraField()->clear();
    EXPECT_FALSE(shown(editor->placementBlock(), editor.get()));
}

TEST(ConnectionEditorTest, ProvidersWithoutAWidgetShowNoPlacement)
{
    PaneRig rig;
    PlacementRows rows;
    auto editor = rig.editor(QStringLiteral("plausible"), rows.hooks(rig));
    // A provider without a widget must not even call the hook, so the block is null and not merely
    // hidden.
    EXPECT_TRUE(rows.built.isEmpty());
    EXPECT_EQ(editor->placementBlock(), nullptr);
    type(editor->keyField(), QStringLiteral("key"));
    editor->save();
    rig.settle();
    // Saving must leave no placement entry behind at all, not even one set to off.
    EXPECT_TRUE(rig.prefs.placements().isEmpty());
}

TEST(ConnectionEditorTest, FirstFeedConnectsSmallUnlessSizedBefore)
{
    // An empty first value means the user never chose a size, and connecting then picks small. A
    // size set earlier, such as large, has to survive the connection.
    const struct {
        std::optional<WidgetSizeOption> before;
        WidgetSizeOption expected;
    } cases[] = {{std::nullopt, WidgetSizeOption::small}, {WidgetSizeOption::large, WidgetSizeOption::large}};
    for (const auto& test : cases) {
        PaneRig rig;
        if (test.before)
            rig.prefs.setSize(WidgetKind::rss, *test.before);
        auto editor = rig.editor(QStringLiteral("rss"));
        type(editor->extraField(), QStringLiteral("https://example.com/feed.xml"));
        editor->save();
        rig.settle();
        EXPECT_EQ(rig.prefs.placement(WidgetKind::rss), WidgetPlacement::always);
        EXPECT_EQ(rig.prefs.size(WidgetKind::rss), test.expected);
        // The stored map is read as well as the getter, so a size that was only a fallback and
        // never written would fail here.
        EXPECT_EQ(rig.prefs.sizes().value(QStringLiteral("rss")), test.expected);
    }
}

TEST(ConnectionEditorTest, FeedCountReadsAsItems)
{
    PaneRig rig;
    auto editor = rig.editor(QStringLiteral("rss"));
    // The label has no accessor, so it is found by its opening words. It is searched again on each
    // call to pick up the text after the count changes.
    const auto label = [&editor] {
        for (const SettingsText* text : editor->findChildren<SettingsText*>()) {
            if (text->text().startsWith(QStringLiteral("Show latest")))
                return text->text();
        }
        return QString();
    };
    EXPECT_EQ(label(), QStringLiteral("Show latest 3 items"));
    // Values outside 1 to 5 are pulled to the nearest end: 0 reads as 1, with the singular "item",
    // and 9 reads as 5.
    editor->feedCount()->setValue(0);
    EXPECT_EQ(label(), QStringLiteral("Show latest 1 item"));
    editor->feedCount()->setValue(9);
    EXPECT_EQ(label(), QStringLiteral("Show latest 5 items"));
}

TEST(ConnectionEditorTest, HelpLinksOpenOnlyTheirOwnHttpsPages)
{
    // The pages are listed in the order of the editor's links. An empty list means that clicking
    // whatever links there are must open nothing.
    const struct {
        const char* provider;
        QStringList pages;
    } cases[] = {
        {"github",
            {QStringLiteral("https://github.com/settings/tokens/new"
                            "?description=Kivo&scopes=read:user,repo&default_expires_at=none"),
                QStringLiteral("https://github.com/settings/tokens")}},
        {"stripe", {QStringLiteral("https://dashboard.stripe.com/apikeys")}},
        {"chartmogul", {QStringLiteral("https://app.chartmogul.com/#/admin/api")}},
        {"netlify", {QStringLiteral("https://app.netlify.com/user/applications#personal-access-tokens")}},
        {"coingecko", {QStringLiteral("https://www.coingecko.com/")}},
        {"currency", {QStringLiteral("https://www.frankfurter.app/docs")}},
        {"hackernews", {}},
        {"openai", {}},
    };
    for (const auto& test : cases) {
        PaneRig rig;
        OpenedPages opened;
        auto editor = rig.editor(QString::fromLatin1(test.provider), opened.hooks());
        // What the user typed never becomes a page to open.
        if (editor->extraField())
            type(editor->extraField(), QStringLiteral("file:///etc/passwd"));
        // Clicks reach the hook given above and not a real browser, so the recorded list is
        // exactly what the editor tried to open.
        for (LinkButton* link : editor->helpLinks())
            link->click();
        EXPECT_EQ(opened.urls, test.pages) << test.provider;
        for (const QString& url : opened.urls)
            EXPECT_EQ(QUrl(url).scheme(), QStringLiteral("https")) << qPrintable(url);
    }
}

TEST(ConnectionEditorTest, KeyLinksNameTokenOrKey)
{
    PaneRig rig;
    const auto texts = [](const ConnectionEditor& editor) {
        QStringList names;
        for (const LinkButton* link : editor.helpLinks())
            names.append(link->text());
        return names;
    };
    // GitHub's links speak of a token and Gumroad's of a key, while CoinGecko, which needs a coin
    // and not a secret, points to its id.
    EXPECT_EQ(texts(*rig.editor(QStringLiteral("github"))),
        QStringList(
            {QStringLiteral("Create a token (preset, no expiry) \u2192"), QStringLiteral("Where to find your token")}));
    EXPECT_EQ(texts(*rig.editor(QStringLiteral("gumroad"))), QStringList({QStringLiteral("Where to find your key")}));
    EXPECT_EQ(texts(*rig.editor(QStringLiteral("coingecko"))), QStringList({QStringLiteral("Find your coin id")}));
}

TEST(CustomAPIEditorTest, HeaderRowsRoundTripThroughTheKeyring)
{
    auto rig = std::make_unique<PaneRig>();
    ServiceEndpoints endpoints;
    CustomAPIService service(endpoints);
    CustomAPIEditor editor(rig->store, rig->state, rig->prefs, service, CustomAPIConfig(), [] {});
    type(editor.nameField(), QStringLiteral("Signups"));
    type(editor.urlField(), QStringLiteral("https://api.example.com/stats"));
    HTTPHeadersEditor* headers = editor.headersEditor();
    // Values kept exactly: a colon inside, spaces around, an empty name.
    const QList<std::pair<QString, QString>> typed = {{QStringLiteral("Authorization"), QStringLiteral("Bearer a:b ")},
        {QStringLiteral("X-Gone"), QStringLiteral("dropped")}, {QString(), QStringLiteral(" x")}};
    // addHeader puts the new row last, so rowCount() - 1 is the row to fill in.
    for (const auto& [name, value] : typed) {
        headers->addHeader();
        type(headers->nameField(headers->rowCount() - 1), name);
        type(headers->valueField(headers->rowCount() - 1), value);
    }
    for (int row = 0; row < headers->rowCount(); ++row)
        EXPECT_EQ(headers->valueField(row)->echoMode(), QLineEdit::Password) << row;
    // Removes "X-Gone" from the middle. The rows around it, including the one with an empty name,
    // must stay in order, which leaves two.
    headers->removeButton(1)->click();
    editor.addField(QStringLiteral("data.total_count"));
    // Taken before saving, so that the stored list and the reopened editor can both be compared
    // with what was on screen.
    const QList<HTTPHeaderEntry> expected = headers->headers();
    ASSERT_EQ(expected.size(), 2);
    EXPECT_EQ(expected.at(0).value, QStringLiteral("Bearer a:b "));
    EXPECT_EQ(expected.at(1).name, QString());
    editor.save();
    rig->settle();

    // The values live in the keyring, never in the plain settings file.
    const auto stored = rig->secrets.item(QStringLiteral("com.kivo.integrations"), IntegrationsStore::customAccount);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(stored->contains(QStringLiteral("Bearer a:b ")));
    // A setting may be held as text or as bytes, so both forms of every key are joined and
    // searched. An absent form counts as empty.
    for (const QString& key : rig->defaults.keys()) {
        const auto text = rig->defaults.stringValue(key).value_or(QString())
            + QString::fromUtf8(rig->defaults.dataValue(key).value_or(QByteArray()));
        EXPECT_FALSE(text.contains(QStringLiteral("Bearer"))) << qPrintable(key);
    }

    // A later run reads them back, and the editor shows the same rows.
    PaneRig next;
    // Only the keyring items and two flags pass to the second rig. The header values can therefore
    // come from nowhere but the keyring. All of them must be in place before start(), which does
    // the loading.
    next.secrets.items = rig->secrets.items;
    next.defaults.setBool(IntegrationsStore::customExistsKey, true);
    next.defaults.setBool(IntegrationsStore::serviceMigratedKey, true);
    next.store.start();
    next.settle();
    ASSERT_EQ(next.store.customAPIs().size(), 1);
    EXPECT_EQ(next.store.customAPIs().first().headers, expected);
    CustomAPIEditor reopened(next.store, next.state, next.prefs, service, next.store.customAPIs().first(), [] {});
    EXPECT_EQ(reopened.headersEditor()->headers(), expected);
    EXPECT_EQ(reopened.headersEditor()->valueField(0)->text(), QStringLiteral("Bearer a:b "));
}

TEST(CustomAPIEditorTest, ImportReplacesHeaderRowsOnlyWhenItFindsSome)
{
    PaneRig rig;
    ServiceEndpoints endpoints;
    CustomAPIService service(endpoints);
    CustomAPIConfig config;
    config.headers = {HTTPHeaderEntry {QUuid::createUuid(), QStringLiteral("X-Old"), QStringLiteral("1")}};
    CustomAPIEditor editor(rig.store, rig.state, rig.prefs, service, config, [] {});
    // The import succeeds because it has an address, but "nocolon" can't be split into a name and
    // a value. No header is found, so the old row stays.
    ASSERT_TRUE(editor.importCurl(QStringLiteral("curl -H 'nocolon' https://a.example.com/x")));
    ASSERT_EQ(editor.headersEditor()->rowCount(), 1);
    EXPECT_EQ(editor.headersEditor()->nameField(0)->text(), QStringLiteral("X-Old"));
    ASSERT_TRUE(editor.importCurl(
        QStringLiteral("curl -X POST -d '{}' -H 'A: 1' -H 'B: two words' 'https://b.example.com/y'")));
    EXPECT_EQ(editor.urlField()->text(), QStringLiteral("https://b.example.com/y"));
    // Two headers were found, so they replace "X-Old" and the count is 2, not 3. The space after
    // the colon is dropped, while the one inside "two words" is kept.
    const QList<HTTPHeaderEntry> headers = editor.headersEditor()->headers();
    ASSERT_EQ(headers.size(), 2);
    EXPECT_EQ(headers.at(1).name, QStringLiteral("B"));
    EXPECT_EQ(headers.at(1).value, QStringLiteral("two words"));
}

TEST(CustomAPIEditorTest, PickedPathsGetReadableLabels)
{
    // The label comes from the last part of the path that isn't a number, and a negative one such
    // as "-2" counts as a number. Underscores become spaces and each word gets one capital, the
    // rest being lowered, so "activeUsers" turns into "Activeusers". With no part left, the label
    // is "Value".
    const std::pair<const char*, const char*> cases[]
        = {{"data.total_count", "Total Count"}, {"items.0.price", "Price"}, {"stats.activeUsers", "Activeusers"},
            {"0", "Value"}, {"", "Value"}, {"list.-2", "List"}};
    for (const auto& [path, label] : cases)
        EXPECT_EQ(CustomAPIEditor::labelForPath(QString::fromLatin1(path)), QString::fromLatin1(label)) << path;
}

TEST(CustomAPIEditorTest, SavingAFirstEndpointPlacesItsWidgetOnce)
{
    // An empty first value means no placement was ever chosen, and only then does saving set
    // always. An explicit off counts as a choice and must not be overridden.
    const struct {
        std::optional<WidgetPlacement> before;
        WidgetPlacement expected;
    } cases[] = {{std::nullopt, WidgetPlacement::always}, {WidgetPlacement::off, WidgetPlacement::off},
        {WidgetPlacement::notch, WidgetPlacement::notch}};
    for (const auto& test : cases) {
        PaneRig rig;
        ServiceEndpoints endpoints;
        CustomAPIService service(endpoints);
        if (test.before)
            rig.prefs.set(WidgetKind::customAPIs, *test.before);
        CustomAPIEditor editor(rig.store, rig.state, rig.prefs, service, CustomAPIConfig(), [] {});
        type(editor.nameField(), QStringLiteral("Signups"));
        // No host part: neither a test call nor a save.
        type(editor.urlField(), QStringLiteral("api.example.com/stats"));
        editor.addField(QString());
        EXPECT_FALSE(editor.canSave());
        // setText replaces the whole address, whereas type() would add to the rejected one still
        // in the field.
        editor.urlField()->setText(QStringLiteral("https://api.example.com/stats"));
        ASSERT_TRUE(editor.canSave());
        editor.save();
        rig.settle();
        EXPECT_EQ(rig.prefs.placement(WidgetKind::customAPIs), test.expected);
    }
}

TEST(IntegrationsPaneTest, PagesLeadBackAsTheTabDrawsThem)
{
    PaneRig rig;
    ServiceEndpoints endpoints;
    CustomAPIService service(endpoints);
    IntegrationsPane pane(rig.store, rig.state, rig.prefs, service);
    using Page = IntegrationsPane::Selection::Page;
    // The link is looked up on the current page at every call, since moving around the pane
    // changes the page. Settling afterwards lets the move finish before the selection is read.
    const auto back = [&pane, &rig] {
        pane.page()->findChild<LinkButton*>(QStringLiteral("allIntegrations"))->click();
        rig.settle();
    };

    // Adding an account opens its editor; "All integrations" leads to the
    // catalogue, from an account's editor too.
    pane.select({Page::provider, QStringLiteral("reddit"), {}});
    pane.page()->findChild<QPushButton*>()->click();
    rig.settle();
    ASSERT_EQ(pane.selection().page, Page::connection);
    ASSERT_EQ(rig.store.connectionsFor(QStringLiteral("reddit")).size(), 1);
    back();
    EXPECT_EQ(pane.selection().page, Page::catalogue);

    // Removing it lands on that provider's accounts.
    const QUuid id = rig.store.connectionsFor(QStringLiteral("reddit")).first().id;
    rig.store.markReady(id);
    pane.select({Page::connection, QStringLiteral("reddit"), id});
    // This pointer is good only for the page just selected, and it isn't used again once the
    // removal has moved the pane on.
    auto* editor = pane.page()->findChild<ConnectionEditor*>();
    ASSERT_TRUE(editor);
    editor->removeButton()->click();
    rig.settle();
    EXPECT_EQ(pane.selection().page, Page::provider);
    EXPECT_EQ(pane.selection().provider, QStringLiteral("reddit"));
    // The provider page has no accounts left, so its empty text has to be among the labels.
    const auto texts = pane.page()->findChildren<SettingsText*>();
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [](const SettingsText* text) {
        return text->text() == ProviderConnectionsList::emptyText(QStringLiteral("Reddit"));
    }));

    // A page whose account is gone says so and returns to the catalogue.
    pane.select({Page::connection, QStringLiteral("reddit"), id});
    // The notice must be read before settling, because settling is what carries the pane on to the
    // catalogue.
    const auto removed = pane.page()->findChildren<SettingsText*>();
    EXPECT_TRUE(std::any_of(removed.cbegin(), removed.cend(),
        [](const SettingsText* text) { return text->text() == IntegrationsPane::removedText(); }));
    rig.settle();
    EXPECT_EQ(pane.selection().page, Page::catalogue);
}

TEST(IntegrationsPaneTest, CustomEndpointCardsNameTheirHost)
{
    // Path and query are cut off when the address has a host. Without a scheme no host can be read
    // from it, so the text is shown as it was entered, and an empty address stays empty.
    const std::pair<const char*, const char*> cases[] = {{"https://api.example.com/v1/stats?x=1", "api.example.com"},
        {"api.example.com/stats", "api.example.com/stats"}, {"", ""}};
    for (const auto& [url, blurb] : cases)
        EXPECT_EQ(IntegrationsPane::endpointBlurb(QString::fromLatin1(url)), QString::fromLatin1(blurb)) << url;
}

TEST(QuoteEditorTest, PreviewShowsOnlyWhileSwitchedOnWithAQuote)
{
    PaneRig rig;
    QuoteEditor editor(rig.store, rig.state);
    // Finds the author line by its leading dash, and only if it is visible within the editor.
    // "(none)" can't be mistaken for such a line.
    const auto preview = [&editor]() -> QString {
        for (const SettingsText* text : editor.findChildren<SettingsText*>()) {
            if (text->text().startsWith(QStringLiteral("- ")) && text->isVisibleTo(&editor))
                return text->text();
        }
        return QStringLiteral("(none)");
    };
    EXPECT_EQ(preview(), QStringLiteral("(none)"));
    // The author is empty, so the line is just the dash and a space. It still has to appear,
    // because the quote itself has text.
    rig.state.setQuote(QuoteInfo {QStringLiteral("Be here."), QString()});
    EXPECT_EQ(preview(), QStringLiteral("- "));
    auto* toggle = editor.findChild<SettingsToggleRow*>();
    ASSERT_TRUE(toggle);
    toggle->toggle()->click();
    EXPECT_FALSE(rig.store.quoteEnabled());
    EXPECT_EQ(preview(), QStringLiteral("(none)"));
    // No quote is set again here, so switching off must only hide the preview and not discard the
    // quote held in the state.
    toggle->toggle()->click();
    EXPECT_TRUE(rig.store.quoteEnabled());
    EXPECT_EQ(preview(), QStringLiteral("- "));
}

TEST(CustomAPIEditorTest, TestCallListsValuesToPickOnce)
{
    PaneRig rig;
    HttpFixtureServer endpoint;
    endpoint.on("GET", "/stats", HttpFixtureServer::json(R"({"data":{"total_count":7,"plan":"pro"}})"));
    endpoint.on("GET", "/gone", HttpFixtureServer::json(R"({"message":"nope"})", 404));
    ServiceEndpoints endpoints;
    // Plain http reaches only a loopback host the endpoint table names.
    endpoints.applyOverrides(QStringLiteral(R"({"espn":"%1"})").arg(endpoint.baseUrl().toString()).toUtf8());
    CustomAPIService service(endpoints);
    CustomAPIEditor editor(rig.store, rig.state, rig.prefs, service, CustomAPIConfig(), [] {});
    type(editor.urlField(), endpoint.url(QStringLiteral("/stats")).toString());
    editor.headersEditor()->addHeader();
    type(editor.headersEditor()->nameField(0), QStringLiteral("Authorization"));
    type(editor.headersEditor()->valueField(0), QStringLiteral("Bearer k1"));
    editor.runTest();
    // The call is answered through the event loop, so the paths are empty until the reply arrives.
    // The wait has to come before the paths are read.
    ASSERT_TRUE(waitUntil([&editor] { return editor.leafPaths().has_value(); }));
    // The paths come out in alphabetical order, with data.plan first although the response lists
    // total_count first.
    EXPECT_EQ(*editor.leafPaths(), QStringList({QStringLiteral("data.plan"), QStringLiteral("data.total_count")}));
    // Exactly one request went out, and it carried the header from the unsaved row, so a test call
    // uses what is in the editor and needs no save.
    ASSERT_EQ(endpoint.requests().size(), 1);
    EXPECT_EQ(endpoint.requests().first().headers.value("authorization"), QByteArray("Bearer k1"));

    // A picked value trades its + for a check mark and becomes a data point.
    const auto plus = [&editor](const QString& path) {
        const auto buttons = editor.findChildren<SymbolButton*>();
        return std::any_of(buttons.cbegin(), buttons.cend(), [&](const SymbolButton* button) {
            return button->accessibleName() == QStringLiteral("Add ") + path && button->isVisibleTo(&editor);
        });
    };
    ASSERT_TRUE(plus(QStringLiteral("data.total_count")));
    for (SymbolButton* button : editor.findChildren<SymbolButton*>()) {
        if (button->accessibleName() == QStringLiteral("Add data.total_count"))
            button->click();
    }
    // Lets any work the click has queued run before the buttons are looked up again.
    QCoreApplication::processEvents();
    EXPECT_FALSE(plus(QStringLiteral("data.total_count")));
    EXPECT_TRUE(plus(QStringLiteral("data.plan")));
    ASSERT_EQ(editor.edited().fields.size(), 1);
    EXPECT_EQ(editor.edited().fields.first().label, QStringLiteral("Total Count"));

    // A failing call clears the list and says why.
    editor.urlField()->setText(endpoint.url(QStringLiteral("/gone")).toString());
    editor.runTest();
    ASSERT_TRUE(waitUntil([&editor] { return !editor.leafPaths().has_value(); }));
    const auto texts = editor.findChildren<SettingsText*>();
    // A label with this text counts only while it is visible in the editor, since that is what the
    // user gets to see.
    EXPECT_TRUE(std::any_of(texts.cbegin(), texts.cend(), [&editor](const SettingsText* text) {
        return text->text() == QStringLiteral("HTTP 404") && text->isVisibleTo(&editor);
    }));
}

TEST(IntegrationsPaneTest, AnAmpersandInANameIsNoShortcut)
{
    // Qt buttons read "&" in their text as marking a shortcut letter, so an unescaped "R&D" would
    // claim Alt+D. The accessible name must still hold the plain name, without any doubled
    // ampersand.
    IntegrationCard card({QStringLiteral("puzzlepiece.extension"), QStringLiteral("R&D"), QString(), QString()});
    EXPECT_TRUE(card.shortcut().isEmpty());
    EXPECT_EQ(card.accessibleName(), QStringLiteral("R&D"));
}
