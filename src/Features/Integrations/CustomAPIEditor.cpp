/*
 * Builds the page for one endpoint and keeps its widgets, the working copy and the store in step.
 * Name, address and headers live in their widgets until edited() merges them into a copy of
 * m_config, while picked data points are changed in m_config directly. A test call fills m_leaves,
 * from which showLeaves builds the list to pick from. Adding or removing a point rebuilds both
 * lists, and showFields ends in refresh, which derives the title and button states. Save and
 * delete start a store write, note its number through awaitWrite, and writeEnded then closes the
 * page or shows the error.
 */
#include "Features/Integrations/CustomAPIEditor.h"

#include "Features/Integrations/HTTPHeadersEditor.h"
#include "Features/Integrations/IntegrationsLook.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Features/Integrations/LinkButton.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/PaneHeader.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsText.h"
#include "Surface/Settings/SymbolView.h"
#include "Ui/Layouts/LayoutItems.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Limits for the list built after a test call: at most 250 values in all, and only the first five
// elements of each array, so a long response does not create a row for everything in it.
constexpr int kMaxLeaves = 250;
constexpr int kMaxArrayItems = 5;

SettingsText* fieldLabel(const QString& text)
{
    return new SettingsText(text, 11, QFont::Medium, SettingsStyle::Tone::secondary);
}

// Starts without text so that it can take its place in the layout now and be filled when something
// fails.
SettingsText* errorLine()
{
    auto* line = new SettingsText(QString(), 11);
    line->setFixedColor(IntegrationsLook::red());
    line->setWrapping(true);
    return line;
}

// A path or "(response)", 11 px monospaced, cut at its head when long, so
// the key at its end stays readable.
class PathText : public SettingsText
{
public:
    explicit PathText(const QString& path)
        : SettingsText(
            path.isEmpty() ? QStringLiteral("(response)") : path, 11, QFont::Normal, SettingsStyle::Tone::secondary)
    {
        setFont(Fonts::font(11, QFont::Normal, Fonts::Design::monospaced));
        // The tooltip carries the full text, which the drawn line may have to cut.
        setToolTip(text());
        // The Ignored policy makes the layout disregard the length of the path, so a long one is
        // cut instead of widening the row. 40 px is the least it is given.
        setMinimumWidth(40);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    // Draws the text itself because the cut depends on the current width and has to be worked out
    // again at each paint.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setFont(font());
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(QRectF(contentsRect()), Qt::AlignLeft | Qt::AlignVCenter,
            fontMetrics().elidedText(text(), Qt::ElideLeft, contentsRect().width()));
    }
};

// Empty text counts as blank, as does text made of spaces and tabs only.
bool blankField(const QString& text)
{
    static const QRegularExpression spaces(QStringLiteral("^[ \\t]*$"));
    return spaces.match(text).hasMatch();
}

} // namespace

CustomAPIEditor::CustomAPIEditor(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
    const CustomAPIService& service, CustomAPIConfig config, std::function<void()> onDone, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_prefs(prefs)
    , m_service(service)
    , m_config(std::move(config))
    , m_onDone(std::move(onDone))
{
    setObjectName(QStringLiteral("customAPIEditor"));
    // The last widget fetch as it was when the page opened.
    for (const CustomAPIResult& result : state.customResults()) {
        // The first result with this id is kept. Without one m_result stays empty, and the page
        // shows neither fetched values nor a last error.
        if (result.id == m_config.id && !m_result)
            m_result = result;
    }

    QVBoxLayout* layout = IntegrationsLook::column(this, 14);
    m_header = new PaneHeader(
        QString(), QStringLiteral("Point Kivo at any GET endpoint, run a test call, then pick the values to show."));
    layout->addWidget(m_header);

    m_name = IntegrationsLook::textField(QStringLiteral("e.g. Signups"), true);
    m_name->setText(m_config.name);
    layout->addWidget(IntegrationsLook::labelled(QStringLiteral("Name"), m_name));

    auto* endpoint = new QWidget;
    QVBoxLayout* endpointLayout = IntegrationsLook::column(endpoint, 3);
    auto* endpointTop = new QHBoxLayout;
    endpointTop->addWidget(fieldLabel(QStringLiteral("API Endpoint")));
    endpointTop->addStretch(1);
    auto* curlToggle = new LinkButton(QStringLiteral("terminal"), QStringLiteral("Import from cURL"), 11);
    endpointTop->addWidget(curlToggle);
    endpointLayout->addLayout(endpointTop);
    m_url = IntegrationsLook::textField(QStringLiteral("https://api.example.com/stats"), true);
    m_url->setText(m_config.urlString);
    endpointLayout->addWidget(m_url);
    layout->addWidget(endpoint);

    m_curlPanel = new SettingsCard(10, 0.04, 0);
    m_curlPanel->contentLayout()->setContentsMargins(10, 10, 10, 10);
    m_curlPanel->contentLayout()->setSpacing(6);
    auto* curlNote
        = new SettingsText(QStringLiteral("Paste a cURL command and Kivo pulls out the endpoint and headers."), 11,
            QFont::Light, SettingsStyle::Tone::secondary);
    curlNote->setWrapping(true);
    m_curlPanel->addWidget(curlNote);
    m_curl = new QPlainTextEdit;
    m_curl->setFont(Fonts::font(11, QFont::Normal, Fonts::Design::monospaced));
    m_curl->setFixedHeight(70);
    m_curlPanel->addWidget(m_curl);
    auto* importRow = new QHBoxLayout;
    importRow->setSpacing(10);
    m_import = IntegrationsLook::borderedButton(QStringLiteral("Import"));
    m_curlError = errorLine();
    importRow->addWidget(m_import);
    importRow->addWidget(m_curlError, 1);
    m_curlPanel->contentLayout()->addLayout(importRow);
    m_curlPanel->setVisible(false);
    layout->addWidget(m_curlPanel);

    // From here on the headers being edited are held by this editor; edited() reads them back, and
    // m_config.headers keeps the old list until a save.
    m_headers = new HTTPHeadersEditor(m_config.headers);
    layout->addWidget(m_headers);

    auto* test = new QWidget;
    QVBoxLayout* testLayout = IntegrationsLook::column(test, 8);
    auto* testRow = new QHBoxLayout;
    testRow->setSpacing(10);
    m_test = IntegrationsLook::borderedButton(QStringLiteral("Run test call"));
    m_test->setIcon(QIcon(QPixmap::fromImage(Icons::image(QStringLiteral("play.circle"), 32, QColor(120, 120, 120)))));
    m_testError = errorLine();
    testRow->addWidget(m_test);
    testRow->addWidget(m_testError, 1);
    testLayout->addLayout(testRow);
    // Holds what showLeaves builds and stays hidden until a test call has succeeded.
    m_leavesBlock = new QWidget;
    m_leavesLayout = IntegrationsLook::column(m_leavesBlock, 6);
    testLayout->addWidget(m_leavesBlock);
    layout->addWidget(test);

    m_fieldsCard = new SettingsCard(10, 0.04, 0);
    m_fieldsCard->contentLayout()->setContentsMargins(10, 10, 10, 10);
    m_fieldsCard->contentLayout()->setSpacing(6);
    m_fieldsCard->addWidget(fieldLabel(QStringLiteral("Data points on your wallpaper")));
    m_fieldsLayout = new QVBoxLayout;
    m_fieldsLayout->setSpacing(6);
    m_fieldsCard->contentLayout()->addLayout(m_fieldsLayout);
    layout->addWidget(m_fieldsCard);

    auto* actions = new QHBoxLayout;
    actions->setSpacing(10);
    m_save
        = IntegrationsLook::primaryButton(isNew() ? QStringLiteral("Add integration") : QStringLiteral("Save changes"));
    actions->addWidget(m_save);
    // The button is made only for an endpoint that is stored when the page opens. Otherwise
    // m_delete stays null, which is why the code below and refresh test it.
    if (!isNew()) {
        m_delete = IntegrationsLook::borderedButton(QStringLiteral("Delete"), true);
        actions->addWidget(m_delete);
    }
    actions->addStretch(1);
    layout->addLayout(actions);
    // Said where the user saved: the keyring refused the list, so the
    // endpoint would not be there after a restart.
    m_saveError = errorLine();
    m_saveError->setVisible(false);
    layout->addWidget(m_saveError);
    // This line is made once and is not updated, so it describes the fetch known when the page
    // opened, not a test call made on it.
    if (m_result && m_result->error) {
        SettingsText* lastFetch = errorLine();
        lastFetch->setErrorText(QStringLiteral("Last fetch: ") + *m_result->error);
        layout->addWidget(lastFetch);
    }

    connect(curlToggle, &LinkButton::clicked, this, [this] { m_curlPanel->setVisible(!m_curlPanel->isVisible()); });
    connect(m_curl, &QPlainTextEdit::textChanged, this,
        [this] { m_import->setEnabled(!m_curl->toPlainText().trimmed().isEmpty()); });
    // The box starts empty and textChanged has not fired yet, so the first state has to be set by
    // hand.
    m_import->setEnabled(false);
    connect(m_import, &QPushButton::clicked, this, [this] { importCurl(m_curl->toPlainText()); });
    connect(m_test, &QPushButton::clicked, this, &CustomAPIEditor::runTest);
    connect(m_save, &QPushButton::clicked, this, &CustomAPIEditor::save);
    if (m_delete) {
        connect(m_delete, &QPushButton::clicked, this, [this] {
            m_store.deleteCustomAPI(m_config.id);
            awaitWrite(Write::remove);
        });
    }
    // The signal can report writes other than this page's, so writeEnded compares the number
    // before it acts.
    connect(&m_store, &IntegrationsStore::customAPIsWritten, this, &CustomAPIEditor::writeEnded);
    // Connected after the fields got their first text, so filling them does not run refresh on a
    // page that is only half built.
    connect(m_name, &QLineEdit::textChanged, this, &CustomAPIEditor::refresh);
    connect(m_url, &QLineEdit::textChanged, this, &CustomAPIEditor::refresh);
    connect(&m_store, &IntegrationsStore::customAPIsChanged, this, &CustomAPIEditor::refresh);
    // The first build of both lists. showFields runs refresh at its end, which sets the title and
    // buttons for the first time, so every widget refresh uses must exist by now.
    showLeaves();
    showFields();
}

// Looks the id up in the store on each call instead of remembering the answer. The page therefore
// turns from adding to editing once the store lists the endpoint, even if it stays open.
bool CustomAPIEditor::isNew() const
{
    const QList<CustomAPIConfig> stored = m_store.customAPIs();
    return std::none_of(
        stored.cbegin(), stored.cend(), [this](const CustomAPIConfig& config) { return config.id == m_config.id; });
}

// A host is required because an address without a scheme still parses: "example.com/stats" is read
// as a relative path with an empty host, so it cannot be called.
bool CustomAPIEditor::canCall() const
{
    const QUrl url(m_url->text());
    return url.isValid() && !url.host().isEmpty();
}

// Saving needs a name that is not blank, a callable address and at least one data point. A
// successful test call is not required, since stored points count as well.
bool CustomAPIEditor::canSave() const
{
    return !blankField(m_name->text()) && canCall() && !m_config.fields.isEmpty();
}

// The id and the data points come from m_config, the rest from the widgets. m_config itself is not
// changed, so a test call can use unsaved edits without committing them.
CustomAPIConfig CustomAPIEditor::edited() const
{
    CustomAPIConfig config = m_config;
    config.name = m_name->text();
    config.urlString = m_url->text();
    config.headers = m_headers->headers();
    return config;
}

// No value and an empty list differ: the first means there is no successful answer to show, the
// second that the answer held no values.
std::optional<QStringList> CustomAPIEditor::leafPaths() const
{
    if (!m_leaves)
        return std::nullopt;
    QStringList paths;
    for (const CustomAPIService::Leaf& leaf : *m_leaves)
        paths.append(leaf.path);
    return paths;
}

// Derives everything from the widgets, the store and the two progress flags, and does not rebuild
// the lists. That lets it run at each keystroke without taking the focus from a label being
// edited.
void CustomAPIEditor::refresh()
{
    if (isNew()) {
        m_header->setTitle(QStringLiteral("Add Custom API"));
    } else {
        // The typed name, untrimmed, as the page's title.
        m_header->setTitle(m_name->text().isEmpty() ? QStringLiteral("Custom API") : m_name->text());
    }
    m_test->setEnabled(canCall() && !m_testing);
    m_save->setText(isNew() ? QStringLiteral("Add integration") : QStringLiteral("Save changes"));
    // Save and delete are both held back while a write is pending, because m_pending has room for
    // one write only.
    m_save->setEnabled(canSave() && !m_pending);
    if (m_delete)
        m_delete->setEnabled(!m_pending);
}

// Must follow the store call that starts the write, as it takes the number of the latest one.
// Calling it first would make the page wait for an earlier write. An error from a previous try is
// cleared here.
void CustomAPIEditor::awaitWrite(Write kind)
{
    m_pending = PendingWrite {m_store.lastCustomWrite(), kind};
    m_saveError->clear();
    m_saveError->setVisible(false);
    refresh();
}

// Ends the wait for this page's write and ignores every other number. An empty error means
// success.
void CustomAPIEditor::writeEnded(quint64 write, const QString& error)
{
    if (!m_pending || m_pending->number != write)
        return;
    const Write kind = m_pending->kind;
    // Reset before the callback and before refresh: refresh enables the buttons again only when
    // nothing is pending.
    m_pending.reset();
    if (error.isEmpty()) {
        // The callback may close the page, so no member is used after it.
        if (m_onDone)
            m_onDone();
        return;
    }
    // The page stays, with everything typed, so the user can try again.
    m_saveError->setErrorText(kind == Write::save
            ? QStringLiteral("Not kept in the keyring: %1. It shows until Kivo quits; unlock the keyring and save "
                             "again to keep it.")
                  .arg(error)
            : QStringLiteral("Not removed from the keyring: %1. It comes back when Kivo starts again; unlock the "
                             "keyring and delete it again.")
                  .arg(error));
    m_saveError->setVisible(true);
    refresh();
}

// On failure the address, the headers and the pasted text stay as they were and the panel remains
// open, so the command can be corrected.
bool CustomAPIEditor::importCurl(const QString& command)
{
    const auto curl = CustomAPIService::parseCurl(command);
    if (!curl) {
        m_curlError->setText(QStringLiteral("Couldn't find a URL in that command."));
        return false;
    }
    // Setting the text fires textChanged, so refresh updates the buttons without a call here.
    m_url->setText(curl->url);
    // Headers found replace the list; none found leave it alone.
    if (!curl->headers.isEmpty())
        m_headers->setHeaders(curl->headers);
    m_curlError->clear();
    m_curlPanel->setVisible(false);
    // Clearing the box also disables Import, through its textChanged connection.
    m_curl->clear();
    return true;
}

// The flag is set before refresh, which reads it to decide whether the test button is enabled.
void CustomAPIEditor::setTesting(bool testing)
{
    m_testing = testing;
    m_test->setText(testing ? QStringLiteral("Calling\u2026") : QStringLiteral("Run test call"));
    refresh();
}

void CustomAPIEditor::runTest()
{
    // The button is disabled in these cases too, but the method is public and can be called
    // without it. One call runs at a time.
    if (m_testing || !canCall())
        return;
    setTesting(true);
    m_testError->clear();
    // The address and headers as they are now; later edits do not change
    // this call.
    const CustomAPIConfig config = edited();
    // The answer can arrive after the page is gone. The guarded pointer is then null and the
    // answer is dropped.
    QPointer<CustomAPIEditor> self(this);
    m_service.fetchJSON(config.urlString, config.headers, [self](const CustomAPIService::Answer& answer) {
        if (!self)
            return;
        self->setTesting(false);
        if (!answer.value) {
            // A failed call also discards the values of an earlier one, so the list does not show
            // an old answer beside a new error.
            self->m_leaves.reset();
            self->m_testError->setErrorText(answer.error);
        } else {
            self->m_leaves = CustomAPIService::flatten(*answer.value, kMaxLeaves, kMaxArrayItems);
        }
        self->showLeaves();
    });
}

// Walks the path from its end and takes the first part that is not a number.
// "data.items.0.unit_price" gives "Unit Price", "stats.visits.0" gives "Visits", and "0.1" or an
// empty path gives "Value". The rest of each word is lowered, so "userID" becomes "Userid".
QString CustomAPIEditor::labelForPath(const QString& path)
{
    static const QRegularExpression index(QStringLiteral("^[+-]?[0-9]+$"));
    const QStringList parts = path.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    for (auto it = parts.crbegin(); it != parts.crend(); ++it) {
        if (index.match(*it).hasMatch())
            continue;
        QStringList words = QString(*it).replace(QLatin1Char('_'), QLatin1Char(' ')).split(QLatin1Char(' '));
        for (QString& word : words) {
            // Doubled or leading underscores produce empty words. They are kept, so the join puts
            // the same number of spaces back.
            if (!word.isEmpty())
                word = word.left(1).toUpper() + word.mid(1).toLower();
        }
        return words.join(QLatin1Char(' '));
    }
    return QStringLiteral("Value");
}

// The fields are shown again first, which also updates the save button; then the leaves, so that
// the row just picked changes its plus to a check mark.
void CustomAPIEditor::addField(const QString& path)
{
    CustomAPIField field;
    field.label = labelForPath(path);
    field.jsonPath = path;
    m_config.fields.append(field);
    showFields();
    showLeaves();
}

// Rebuilds the block from m_leaves and m_config.fields. There are three outcomes: hidden without
// an answer, a single note when the answer held no values, or the scrolling list.
void CustomAPIEditor::showLeaves()
{
    LayoutItems::deleteAllLater(m_leavesLayout);
    m_leavesBlock->setVisible(m_leaves.has_value());
    if (!m_leaves)
        return;
    if (m_leaves->isEmpty()) {
        m_leavesLayout->addWidget(new SettingsText(
            QStringLiteral("The response had no readable values."), 11, QFont::Normal, SettingsStyle::Tone::secondary));
        return;
    }
    m_leavesLayout->addWidget(new SettingsText(
        QStringLiteral("Tap + to add a value to your widget:"), 11, QFont::Light, SettingsStyle::Tone::secondary));
    auto* list = new QWidget;
    QVBoxLayout* rows = IntegrationsLook::column(list, 2);
    for (const CustomAPIService::Leaf& leaf : std::as_const(*m_leaves)) {
        auto* row = new QWidget;
        row->setObjectName(QStringLiteral("leaf:") + leaf.path);
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(8, 3, 8, 3);
        rowLayout->setSpacing(8);
        rowLayout->addWidget(new PathText(leaf.path), 1);
        rowLayout->addSpacing(6);
        auto* preview = new SettingsText(leaf.preview, 11, QFont::Medium);
        preview->setFont(Fonts::font(11, QFont::Medium, Fonts::Design::monospaced));
        preview->setMaximumWidth(160);
        preview->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLayout->addWidget(preview);
        // Compared by path, not by label, so renaming a data point leaves its row checked.
        const bool picked = std::any_of(m_config.fields.cbegin(), m_config.fields.cend(),
            [&leaf](const CustomAPIField& field) { return field.jsonPath == leaf.path; });
        if (picked) {
            auto* check = new SymbolView(QStringLiteral("checkmark.circle.fill"), 13);
            check->setFixedColor(IntegrationsLook::green());
            rowLayout->addWidget(check);
        } else {
            auto* add = new SymbolButton(QStringLiteral("plus.circle"), 13, 18);
            add->setTone(SettingsStyle::Tone::accent);
            add->setAccessibleName(QStringLiteral("Add ") + leaf.path);
            // Later: the rows are rebuilt, this button with them.
            connect(add, &SymbolButton::clicked, this, [this, path = leaf.path] {
                // The path is captured as a copy because the leaf belongs to m_leaves, which the
                // next test call replaces.
                QMetaObject::invokeMethod(
                    this, [this, path] { addField(path); }, Qt::QueuedConnection);
            });
            rowLayout->addWidget(add);
        }
        rows->addWidget(row);
    }
    // The stretch takes up the spare height, so a few rows stay together at the top of the scroll
    // area.
    rows->addStretch(1);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll->setWidget(list);
    scroll->setMaximumHeight(180);
    auto* frame = new SettingsCard(8, 0.04, 0);
    frame->addWidget(scroll);
    m_leavesLayout->addWidget(frame);
}

// Rebuilds one row for each picked data point and hides the card when there are none. It is called
// when points are added or removed, not when a label is typed.
void CustomAPIEditor::showFields()
{
    LayoutItems::deleteAllLater(m_fieldsLayout);
    m_fieldsCard->setVisible(!m_config.fields.isEmpty());
    for (const CustomAPIField& field : std::as_const(m_config.fields)) {
        auto* row = new QWidget;
        auto* rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        rowLayout->setSpacing(8);
        QLineEdit* label = IntegrationsLook::textField(QStringLiteral("Display name"), false);
        label->setFixedWidth(180);
        label->setText(field.label);
        // Connected after the first setText, so filling the field does not count as an edit. The
        // label is stored by id, not by position, because other points may be removed while this
        // row exists. The rows are not rebuilt, so typing keeps its focus.
        connect(label, &QLineEdit::textChanged, this, [this, id = field.id](const QString& text) {
            for (CustomAPIField& stored : m_config.fields) {
                if (stored.id == id)
                    stored.label = text;
            }
        });
        rowLayout->addWidget(label);
        rowLayout->addWidget(new PathText(field.jsonPath), 1);
        rowLayout->addSpacing(6);
        // These values come from the last widget fetch, not from the test call. A point for which
        // that fetch has no value shows only its label and path.
        if (m_result) {
            for (const CustomAPIValue& value : m_result->values) {
                if (value.id != field.id)
                    continue;
                auto* shown = new SettingsText(value.value, 11, QFont::Medium);
                shown->setFont(Fonts::font(11, QFont::Medium, Fonts::Design::monospaced));
                shown->setFixedColor(IntegrationsLook::green());
                rowLayout->addWidget(shown);
                break;
            }
        }
        auto* remove = new SymbolButton(QStringLiteral("minus.circle.fill"), 13, 22);
        remove->setFixedColor(IntegrationsLook::red(0.7));
        remove->setAccessibleName(QStringLiteral("Remove data point"));
        // Queued for the same reason as adding: the rebuild deletes the row that holds the clicked
        // button, which must not happen while its signal is still being delivered.
        connect(remove, &SymbolButton::clicked, this, [this, id = field.id] {
            QMetaObject::invokeMethod(
                this,
                [this, id] {
                    m_config.fields.removeIf([&id](const CustomAPIField& stored) { return stored.id == id; });
                    showFields();
                    // Gives the removed path its plus button back in the list of the test call.
                    showLeaves();
                },
                Qt::QueuedConnection);
        });
        rowLayout->addWidget(remove);
        m_fieldsLayout->addWidget(row);
    }
    // The number of data points decides whether saving is allowed, so the buttons are worked out
    // again after each rebuild.
    refresh();
}

// Commits the edits to m_config and hands them to the store. It returns at once when something
// required is missing or a write is still pending, since it can be called without the button.
void CustomAPIEditor::save()
{
    if (!canSave() || m_pending)
        return;
    // Asked before the upsert, since isNew reads the store's list and the upsert may already have
    // put this id there.
    const bool wasNew = isNew();
    // From here the working copy matches what was handed over. If the write is refused, the page
    // continues from these values.
    m_config = edited();
    m_store.upsertCustomAPI(m_config);
    // A first endpoint shows its widget, unless the user placed it before.
    if (wasNew && !m_prefs.placements().contains(WidgetKinds::rawValue(WidgetKind::customAPIs)))
        m_prefs.set(WidgetKind::customAPIs, WidgetPlacement::always);
    // The page closes once the keyring has the endpoint, and stays to say
    // so when it refused it.
    awaitWrite(Write::save);
}
