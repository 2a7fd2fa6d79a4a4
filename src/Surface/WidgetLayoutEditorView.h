#pragma once

#include "Catalogue/WidgetKind.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <vector>

class AppState;
class Coalescer;
class PreferencesStore;
class QLabel;
class QListWidget;
class SettingsButton;
class WidgetContentTests;

// The settings window's editor of the user's own widget order: every widget
// that shows at the moment (desktop and notch alike, never the clock, which
// stays pinned), in the order the surfaces use, as rows the user drags. Each
// drop stores the new order as the custom order; "Reset order" clears it.
// The editor never changes the layout mode.
//
// Kinds that are not listed at the moment of a drop (switched off, the clock,
// or with nothing to show) keep their place in the stored order: it stays
// next to the listed kind that preceded it, so a widget that comes back
// later is where the user put it.
//
// The list follows the model and the settings: it is recomputed at most once
// per event-loop turn after either changes.
class WidgetLayoutEditorView : public QWidget
{
    Q_OBJECT
public:
    WidgetLayoutEditorView(
        AppState& state, PreferencesStore& prefs, const WidgetContentTests& contentTests, QWidget* parent = nullptr);

    // The kinds to list, in order: render order without the clock, the kinds
    // placed off and the kinds with nothing to show, then ranked by the custom
    // order (named kinds first, in its order; the others in render order).
    static std::vector<WidgetKind> orderedKinds(
        const AppState& state, const PreferencesStore& prefs, const WidgetContentTests& contentTests);
    std::vector<WidgetKind> orderedKinds() const;
    // The kinds the list shows now, top to bottom.
    const std::vector<WidgetKind>& shownKinds() const { return m_shown; }

    // The list after moving the rows at sources (positions before the move)
    // so that they land before the row that was at destination (the list's
    // length: at the end), keeping their order. Invalid positions are ignored.
    static std::vector<WidgetKind> moving(std::vector<WidgetKind> list, QList<int> sources, int destination);
    // The order to store after a drop: the listed kinds in their new order,
    // and every other entry of the stored order (unlisted kinds, names this
    // version does not know) put back right after the listed kind that
    // preceded it there, or in front when none did. Repeated names are kept
    // once, at their first place.
    static QStringList mergedOrder(const QStringList& stored, const std::vector<WidgetKind>& listed);
    // "<n> widget(s) · drag to reorder".
    static QString countLine(qsizetype count);

    static QString descriptionText();
    static QString emptyNoteText();

    // A drop: moves the shown rows and stores the resulting order.
    void move(const QList<int>& sources, int destination);
    // Stores a new order of the shown kinds (a permutation of them).
    void storeListedOrder(const std::vector<WidgetKind>& listed);
    // "Reset order": clears the custom order.
    void resetOrder();

    // The row of one kind: its symbol, its title and the drag handle.
    static QWidget* row(WidgetKind kind, QWidget* parent = nullptr);

    QListWidget* list() const { return m_list; }
    QLabel* emptyNote() const { return m_emptyNote; }
    QLabel* countLabel() const { return m_count; }
    SettingsButton* resetButton() const { return m_reset; }

    static constexpr int kListHeight = 360;

private:
    void refresh();
    void rebuildList();
    void readBackList();

    AppState& m_state;
    PreferencesStore& m_prefs;
    const WidgetContentTests& m_contentTests;
    QLabel* m_description = nullptr;
    QListWidget* m_list = nullptr;
    QLabel* m_emptyNote = nullptr;
    QLabel* m_count = nullptr;
    SettingsButton* m_reset = nullptr;
    Coalescer* m_refresh = nullptr;
    Coalescer* m_readBack = nullptr;
    std::vector<WidgetKind> m_shown;
    bool m_rebuilding = false;
};
