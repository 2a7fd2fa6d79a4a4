#pragma once

#include <QObject>
#include <memory>

class AppState;
class NotchDropTarget;
class NotchPanelController;
class PreferencesStore;
class WidgetViewFactory;

// The notch feature as the program runs it: the panel controller, made on
// first use over the program's pointer, drag probe, screens and toast
// queue, started while some widget is placed in the notch and stopped when
// none is; and the toast queue every feature posts into.
class NotchModule : public QObject
{
    Q_OBJECT
public:
    NotchModule(AppState& state, PreferencesStore& prefs, WidgetViewFactory& views, QObject* parent = nullptr);
    ~NotchModule() override;

    void startPanel();
    void stopPanel();
    void screensChanged();

    // The panel controller; made on the first call.
    NotchPanelController& panel();
    bool hasPanel() const { return m_panel != nullptr; }

    // Where files dropped on the panel go; none until the file shelf
    // registers (the panel then takes no drops).
    static void setDropTarget(NotchDropTarget* target);
    static NotchDropTarget* dropTarget();

private:
    void postTestToast();

    AppState& m_state;
    PreferencesStore& m_prefs;
    WidgetViewFactory& m_views;
    std::unique_ptr<NotchPanelController> m_panel;
};
