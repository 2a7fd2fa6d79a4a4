#pragma once

#include "Models/CustomAPIConfig.h"

#include <QWidget>
#include <functional>

class AppState;
class CustomAPIService;
class IntegrationsStore;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class SettingsText;

// One custom JSON endpoint: its name, its http(s) address and headers (or
// both imported from a pasted curl command), a test call whose leaves the
// user ticks to show, and save or delete. It edits a copy and hands it to
// the store.
class CustomAPIEditor : public QWidget
{
    Q_OBJECT
public:
    CustomAPIEditor(IntegrationsStore& store, const AppState& state, const CustomAPIService& service,
        CustomAPIConfig config, bool isNew, std::function<void()> onDone, QWidget* parent = nullptr);

    // Imports a pasted command; false (and a message) when it holds no address.
    bool importCurl(const QString& command);
    void runTest();
    void save();

    QLineEdit* urlField() const { return m_url; }
    QListWidget* leaves() const { return m_leaves; }

private:
    CustomAPIConfig edited() const;
    void setHeaders(const QList<HTTPHeaderEntry>& headers);

    IntegrationsStore& m_store;
    const CustomAPIService& m_service;
    CustomAPIConfig m_config;
    std::function<void()> m_onDone;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_url = nullptr;
    QPlainTextEdit* m_headers = nullptr;
    QPlainTextEdit* m_curl = nullptr;
    QListWidget* m_leaves = nullptr;
    QPushButton* m_test = nullptr;
    SettingsText* m_message = nullptr;
};
