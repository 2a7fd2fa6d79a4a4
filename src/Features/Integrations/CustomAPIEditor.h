#pragma once

#include "Features/Integrations/CustomAPIService.h"
#include "Models/CustomAPIConfig.h"
#include "Models/CustomAPIResult.h"

#include <QWidget>
#include <functional>
#include <optional>

class AppState;
class HTTPHeadersEditor;
class IntegrationsStore;
class LinkButton;
class PaneHeader;
class PreferencesStore;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;
class SettingsCard;
class SettingsText;

// One custom JSON endpoint: its name, its http(s) address and headers (or
// both imported from a pasted cURL command), a test call whose values the
// user picks with one click each, the picked data points with their names,
// and save or delete. It edits a copy and hands it to the store; header
// values stay in the keyring with the rest of the endpoint. The page closes
// once the keyring has taken the change; when the keyring refuses it, the
// page stays with what was typed and says so.
class CustomAPIEditor : public QWidget
{
    Q_OBJECT
public:
    CustomAPIEditor(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
        const CustomAPIService& service, CustomAPIConfig config, std::function<void()> onDone,
        QWidget* parent = nullptr);

    // Imports a pasted command; false (and a message) when it holds no address.
    bool importCurl(const QString& command);
    void runTest();
    // Appends a data point for a path of the test call's answer.
    void addField(const QString& path);
    void save();

    bool isNew() const;
    bool canCall() const;
    bool canSave() const;
    CustomAPIConfig edited() const;
    // The label a picked path gets: its last key that is not an array index,
    // words capitalised, or "Value".
    static QString labelForPath(const QString& path);

    // For tests.
    PaneHeader* header() const { return m_header; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* urlField() const { return m_url; }
    HTTPHeadersEditor* headersEditor() const { return m_headers; }
    QPushButton* saveButton() const { return m_save; }
    // The paths of the last test call, in order; none before one succeeded.
    std::optional<QStringList> leafPaths() const;

private:
    enum class Write { save, remove };
    struct PendingWrite {
        quint64 number = 0;
        Write kind = Write::save;
    };

    void refresh();
    void awaitWrite(Write kind);
    void writeEnded(quint64 write, const QString& error);
    void showLeaves();
    void showFields();
    void setTesting(bool testing);

    IntegrationsStore& m_store;
    PreferencesStore& m_prefs;
    const CustomAPIService& m_service;
    CustomAPIConfig m_config;
    std::optional<CustomAPIResult> m_result;
    std::function<void()> m_onDone;
    std::optional<QList<CustomAPIService::Leaf>> m_leaves;

    PaneHeader* m_header = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_url = nullptr;
    SettingsCard* m_curlPanel = nullptr;
    QPlainTextEdit* m_curl = nullptr;
    QPushButton* m_import = nullptr;
    SettingsText* m_curlError = nullptr;
    HTTPHeadersEditor* m_headers = nullptr;
    QPushButton* m_test = nullptr;
    SettingsText* m_testError = nullptr;
    QWidget* m_leavesBlock = nullptr;
    QVBoxLayout* m_leavesLayout = nullptr;
    SettingsCard* m_fieldsCard = nullptr;
    QVBoxLayout* m_fieldsLayout = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_delete = nullptr;
    SettingsText* m_saveError = nullptr;
    bool m_testing = false;
    // The store's write of the list this page waits for.
    std::optional<PendingWrite> m_pending;
};
