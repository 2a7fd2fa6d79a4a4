#pragma once

#include "Catalogue/WidgetKind.h"
#include "Features/Integrations/IntegrationsPaneHooks.h"
#include "Features/Integrations/ProviderDescriptor.h"
#include "Models/IntegrationConnection.h"

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class AppState;
class IntegrationsStore;
class LinkButton;
class PaneHeader;
class PreferencesStore;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QVBoxLayout;
class QTimer;
class SettingsText;
class SettingsToggleRow;
class ToggleSwitch;

// One account of one provider: its name, key (typed into a password field,
// handed to the keyring and never shown or logged again), its extra input
// and switches, links to where keys are made; save and connect, pause,
// remove, and where its widget shows. The first save that connects an
// account also puts its widget on the desktop. A key the keyring refuses is
// said here, not passed over.
class ConnectionEditor : public QWidget
{
    Q_OBJECT
public:
    ConnectionEditor(IntegrationsStore& store, const AppState& state, PreferencesStore& prefs,
        IntegrationConnection connection, IntegrationsPaneHooks hooks, std::function<void()> onRemoved,
        QWidget* parent = nullptr);

    bool canSave() const;
    void save();

    // The provider's help pages: where its keys are made, and the one page
    // that explains its extra input (coin ids, currency codes). Fixed https
    // addresses, never built from what the user typed.
    static std::optional<QUrl> tokenHelp(const QString& provider);
    struct ExtraHelp {
        QString label;
        QUrl url;
    };
    static std::optional<ExtraHelp> extraHelp(const QString& provider);
    // GitHub's new-token page with the scopes the contribution grid needs.
    static QUrl createTokenPage();
    // The key field's hint from the provider's row; "API key" without one.
    static QString secretPlaceholder(const ProviderDescriptor* row);
    // The widget a provider's account feeds, if any.
    static std::optional<WidgetKind> widgetKind(const QString& provider);

    // For tests: the fields a person types into and the controls they use.
    PaneHeader* header() const { return m_header; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* keyField() const { return m_key; }
    QLineEdit* extraField() const { return m_extra; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* removeButton() const { return m_remove; }
    ToggleSwitch* activeSwitch() const { return m_active; }
    QList<LinkButton*> helpLinks() const { return m_links; }
    // The "Show on wallpaper" block: null for providers without a widget.
    QWidget* placementBlock() const { return m_placement; }
    QSpinBox* feedCount() const { return m_feedCount; }
    // The status line under the editor, and the "Connected" line above it.
    SettingsText* statusLine() const { return m_status; }
    QWidget* connectedRow() const { return m_connectedRow; }

private:
    enum class Kind { github, keyless, keyed };

    void buildGitHub(QVBoxLayout* layout);
    void buildKeyed(QVBoxLayout* layout);
    void buildKeyless(QVBoxLayout* layout);
    QWidget* extraBlock();
    void addLink(QVBoxLayout* layout, const QString& text, const QUrl& url);
    void refresh();
    void showFeedCount();
    IntegrationConnection edited() const;
    bool isReady() const;

    IntegrationsStore& m_store;
    const AppState& m_state;
    PreferencesStore& m_prefs;
    IntegrationConnection m_connection;
    const ProviderDescriptor* m_row = nullptr; // null for a provider no row describes
    IntegrationsPaneHooks m_hooks;
    Kind m_kind = Kind::keyed;
    std::function<void()> m_onRemoved;

    PaneHeader* m_header = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_extra = nullptr;
    QLineEdit* m_key = nullptr;
    SettingsToggleRow* m_showStats = nullptr;
    SettingsToggleRow* m_showGraph = nullptr;
    QWidget* m_graphRow = nullptr;
    QComboBox* m_graphLayout = nullptr;
    QSpinBox* m_feedCount = nullptr;
    SettingsText* m_feedLabel = nullptr;
    SettingsToggleRow* m_attribution = nullptr;
    QList<LinkButton*> m_links;
    QPushButton* m_save = nullptr;
    QPushButton* m_remove = nullptr;
    QWidget* m_activeRow = nullptr;
    ToggleSwitch* m_active = nullptr;
    QWidget* m_connectedRow = nullptr;
    SettingsText* m_connected = nullptr;
    QWidget* m_placement = nullptr;
    SettingsText* m_status = nullptr;
    SettingsText* m_keyringError = nullptr;
    QTimer* m_flash = nullptr;
    // The key handed to the store by the last save, until the keyring
    // answers.
    std::optional<QString> m_handedKey;
};
