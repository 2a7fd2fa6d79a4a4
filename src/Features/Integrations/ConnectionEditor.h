#pragma once

#include "Features/Integrations/IntegrationsCatalogue.h"
#include "Models/IntegrationConnection.h"

#include <QWidget>
#include <functional>
#include <optional>

class AppState;
class PreferencesStore;
class IntegrationsStore;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class SettingsText;

// One account of one provider: its name, key (typed into a password field,
// handed to the keyring and never shown or logged again), its extra input
// and switches; save and connect, pause, remove. The first save that
// connects an account also puts its widget on the desktop. A key the
// keyring refuses is said here, not passed over.
class ConnectionEditor : public QWidget
{
    Q_OBJECT
public:
    ConnectionEditor(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
        IntegrationConnection connection, std::function<void()> onRemoved, QWidget* parent = nullptr);

    bool canSave() const;
    void save();

    // For tests: the fields a person types into.
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* keyField() const { return m_key; }
    QLineEdit* extraField() const { return m_extra; }
    QPushButton* saveButton() const { return m_save; }

private:
    enum class Kind { github, keyless, keyed };

    void refresh();
    IntegrationConnection edited() const;
    bool isReady() const;

    IntegrationsStore& m_store;
    const AppState& m_state;
    PreferencesStore& m_prefs;
    IntegrationConnection m_connection;
    std::optional<IntegrationsCatalogue::ProviderMeta> m_meta;
    Kind m_kind = Kind::keyed;
    std::function<void()> m_onRemoved;

    SettingsText* m_title = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_extra = nullptr;
    QLineEdit* m_key = nullptr;
    QCheckBox* m_showStats = nullptr;
    QCheckBox* m_showGraph = nullptr;
    QComboBox* m_layout = nullptr;
    QSpinBox* m_feedCount = nullptr;
    QCheckBox* m_attribution = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QCheckBox* m_active = nullptr;
    SettingsText* m_connected = nullptr;
    SettingsText* m_status = nullptr;
    SettingsText* m_keyringError = nullptr;
    QTimer* m_flash = nullptr;
};
