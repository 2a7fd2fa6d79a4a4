#pragma once

#include "Surface/WidgetLayoutEditorView.h"

#include <QPointer>
#include <QWidget>

class AppState;
class CompactSegments;
class PreferencesStore;
class QVBoxLayout;
class SettingsGroup;

// The Widgets tab in its arrange mode: how the desktop orders its widgets,
// automatically or in the user's own order, and (for the latter) the
// drag-to-reorder editor. It keeps no state: the layout mode lives in the
// preferences, and the desktop follows their change notification.
class ArrangeWidgetsView : public QWidget
{
    Q_OBJECT
public:
    ArrangeWidgetsView(
        AppState& state, PreferencesStore& prefs, const WidgetContentTests& contentTests, QWidget* parent = nullptr);

    static QString footerFor(bool manual);

    CompactSegments* modeControl() const { return m_mode; }
    SettingsGroup* group() const { return m_group; }
    // Present only in custom mode.
    WidgetLayoutEditorView* editor() const { return m_editor; }

private:
    void refresh();

    AppState& m_state;
    PreferencesStore& m_prefs;
    const WidgetContentTests& m_contentTests;
    QVBoxLayout* m_layout;
    SettingsGroup* m_group;
    CompactSegments* m_mode;
    QPointer<WidgetLayoutEditorView> m_editor;
};
