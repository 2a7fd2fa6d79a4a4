#pragma once

#include "Catalogue/WidgetKind.h"
#include "Features/Settings/ArrangeWidgetsView.h"
#include "Features/Settings/WidgetChooser.h"
#include "Surface/Settings/SettingsPaneContext.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

class CompactSegments;
class NotchWidgetsCard;
class QVBoxLayout;
class SettingsDivider;
class SettingsGroup;
class SettingsSearchField;
class SettingsText;
class WidgetPlacementRow;

// The Widgets tab: for every widget of the catalogue, whether it shows on
// the desktop, in the notch or nowhere (choose mode, a searchable and
// filterable list in twelve sections), and how the desktop orders them
// (arrange mode). Mode, filter and search are the pane's own and start
// afresh each time the tab is shown.
//
// A search jump into the pane first sets these so the target is listed: to
// "widgets.arrange" the arrange mode; to a widget's row the choose mode, no
// filter, and the widget's title as the search.
class DisplayPane : public QWidget
{
    Q_OBJECT
public:
    using Mode = WidgetChooser::Mode;
    using Filter = WidgetChooser::Filter;

    explicit DisplayPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    Filter filter() const { return m_filter; }
    QString search() const;
    void setMode(Mode mode);
    void setFilter(Filter filter);
    void setSearch(const QString& search);

    // Takes the navigator's pending jump when it is meant for this pane; acts
    // at most once per jump.
    void applyJump();

    CompactSegments* modeControl() const { return m_modeControl; }
    CompactSegments* filterControl() const { return m_filterControl; }
    SettingsSearchField* searchField() const { return m_search; }
    NotchWidgetsCard* notchCard() const { return m_notchCard; }
    // Null until the connected features add their presets card.
    QWidget* personaCard() const { return m_personaCard; }
    // The row of a kind, built now if its section was not yet.
    WidgetPlacementRow* row(WidgetKind kind);
    // Whether every section's rows exist (they are built a section per
    // event-loop turn after the first ones, so the tab shows at once).
    bool isComplete() const;
    SettingsGroup* section(const QString& title) const;
    // Whether the row is listed now (its section and itself shown).
    bool isListed(WidgetKind kind) const;
    QString emptyMessageText() const;
    bool showsEmptyState() const;
    ArrangeWidgetsView* arrangeView() const { return m_arrange; }

private:
    void refreshList();
    void refreshSection(std::size_t index, const QString& search);
    void refreshCounts();
    // Placed kinds that wait for a connection: shown as not available and
    // left out of the desktop count.
    WidgetChooser::Unavailable unavailable() const;
    void buildSection(std::size_t index);
    void buildNextSection();

    SettingsPaneContext m_context;
    Mode m_mode = Mode::choose;
    Filter m_filter = Filter::all;
    CompactSegments* m_modeControl;
    QWidget* m_chooser;
    SettingsSearchField* m_search;
    CompactSegments* m_filterControl;
    NotchWidgetsCard* m_notchCard;
    QWidget* m_personaCard = nullptr;
    QWidget* m_empty;
    SettingsText* m_emptyText;
    struct SectionRows {
        SettingsGroup* group;
        std::vector<WidgetKind> kinds;
        std::vector<SettingsDivider*> dividers; // before each row but the first
        bool built = false;
    };
    std::vector<SectionRows> m_sections;
    QHash<WidgetKind, WidgetPlacementRow*> m_rows;
    QVBoxLayout* m_content;
    QPointer<ArrangeWidgetsView> m_arrange;
};
