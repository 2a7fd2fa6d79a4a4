/*
 * Shows the choice between automatic and custom desktop layout, with the reorder editor below it
 * in custom mode. A click only writes the mode to the preferences; their change signal then runs
 * refresh, which updates the control, the footer and the editor. A mode changed elsewhere
 * therefore arrives by the same path.
 */
#include "Features/Settings/ArrangeWidgetsView.h"

#include "State/PreferencesStore.h"
#include "Surface/Settings/CompactSegments.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SettingsRow.h"
#include "Surface/WidgetLayoutEditorView.h"

#include <QVBoxLayout>

// The state, the preferences and the content tests are kept by reference and must outlive this
// view.
ArrangeWidgetsView::ArrangeWidgetsView(
    AppState& state, PreferencesStore& prefs, const WidgetContentTests& contentTests, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_prefs(prefs)
    , m_contentTests(contentTests)
    , m_layout(new QVBoxLayout(this))
    , m_group(new SettingsGroup(QString(), footerFor(false)))
    , m_mode(new CompactSegments({{int(WidgetLayoutMode::automatic), QStringLiteral("Auto")},
          {int(WidgetLayoutMode::manual), QStringLiteral("Custom")}}))
{
    setObjectName(QStringLiteral("arrangeWidgetsView"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(16);
    m_mode->setTotalWidth(160);
    m_group->addRow(new SettingsRow(QStringLiteral("square.grid.2x2.fill"), QColor::fromRgbF(0.36f, 0.42f, 0.95f),
        QStringLiteral("Desktop layout"), QStringLiteral("How widgets are ordered on your desktop."), m_mode));
    m_layout->addWidget(m_group);
    connect(m_mode, &CompactSegments::selected, this,
        [this](const QVariant& value) { m_prefs.setLayoutMode(WidgetLayoutMode(value.toInt())); });
    connect(&m_prefs, &PreferencesStore::layoutModeChanged, this, &ArrangeWidgetsView::refresh);
    // The signal reports later changes only, so this call takes over the mode already stored.
    refresh();
}

QString ArrangeWidgetsView::footerFor(bool manual)
{
    return manual
        ? QStringLiteral("Drag to reorder. The clock always anchors the bottom left.")
        : QStringLiteral(
            "Widgets flow down and across your screen so nothing overlaps. Pick Custom to set your own order.");
}

void ArrangeWidgetsView::refresh()
{
    const bool manual = m_prefs.layoutMode() == WidgetLayoutMode::manual;
    m_mode->setSelection(int(m_prefs.layoutMode()));
    m_group->setFooter(footerFor(manual));
    // Testing m_editor as well as the mode keeps a repeated refresh from adding a second editor.
    if (manual && !m_editor) {
        m_editor = new WidgetLayoutEditorView(m_state, m_prefs, m_contentTests);
        m_layout->addWidget(m_editor);
    } else if (!manual && m_editor) {
        // Deletion waits for the event loop, so the editor is hidden now. Clearing the pointer
        // lets a quick return to custom mode build a new one.
        m_editor->hide();
        m_editor->deleteLater();
        m_editor = nullptr;
    }
}
