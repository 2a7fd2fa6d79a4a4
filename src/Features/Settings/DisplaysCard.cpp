/*
 * Builds a radio list of one row for all displays and one for each screen that has an identifier,
 * then keeps it in step with two sources. A change of the screens rebuilds the rows, while a
 * change of the preferences only sets the ticks again. A click just calls the binding's setter;
 * the ticks are read back through its getter, so they show the selection as held there, not the
 * last click.
 */
#include "Features/Settings/DisplaysCard.h"

#include "Platform/Screens.h"
#include "State/PreferencesStore.h"
#include "Surface/Settings/ChoiceRow.h"

#include <QVBoxLayout>

QString DisplaysCard::defaultTitle()
{
    return QStringLiteral("Show Kivo on");
}

QString DisplaysCard::defaultSubtitle()
{
    return QStringLiteral("Pick a monitor, or show your wallpaper on every display at once.");
}

DisplaysCard::DisplaysCard(const QString& title, const QString& subtitle, Binding selection, PreferencesStore& prefs,
    Screens& screens, QWidget* parent)
    : SelectionCard(QStringLiteral("display.2"), title, subtitle, parent)
    , m_selection(std::move(selection))
    , m_screens(screens)
    , m_all(new ChoiceRow(ChoiceRow::Mark::radio, QStringLiteral("All displays"), QString()))
{
    contentLayout()->addWidget(m_all);
    connect(m_all, &ChoiceRow::clicked, this, [this] { m_selection.set(DisplaySelection::all()); });
    connect(&m_screens, &Screens::screensChanged, this, &DisplaysCard::rebuildRows);
    connect(&prefs, &PreferencesStore::changed, this, &DisplaysCard::refreshMarks);
    // Needs m_all in place, since both the rebuild and the marks it ends with write to that row.
    rebuildRows();
}

DisplaysCard* DisplaysCard::forWallpaper(PreferencesStore& prefs, Screens& screens, QWidget* parent)
{
    // Both functions hold the preferences by reference, so the store must outlive the card.
    Binding binding {[&prefs] { return prefs.displaySelection(); },
        [&prefs](const DisplaySelection& selection) { prefs.setDisplaySelection(selection); }};
    return new DisplaysCard(defaultTitle(), defaultSubtitle(), binding, prefs, screens, parent);
}

QString DisplaysCard::dimensions(const QSizeF& size)
{
    // The casts cut off fractions instead of rounding: 1512.9 by 982.0 gives 1512×982.
    return QString::number(qint64(size.width())) + QChar(0x00D7) + QString::number(qint64(size.height()));
}

QString DisplaysCard::screenName(const ScreenInfo& screen)
{
    if (screen.screen) {
        const QString model = screen.screen->model().trimmed();
        if (!model.isEmpty())
            return model;
    }
    return screen.name;
}

void DisplaysCard::rebuildRows()
{
    // Later, not now: a row may be the one whose click led here.
    for (ChoiceRow* row : std::as_const(m_screenRows)) {
        // Deletion waits for the event loop, so hiding takes the old row out of view and out of
        // the layout's space at once.
        row->hide();
        row->deleteLater();
    }
    m_screenRows.clear();
    m_screenIds.clear();
    const QList<ScreenInfo> screens = m_screens.screens();
    // Counts every screen, even those skipped below: three screens, one without an identifier,
    // give "3 monitors" above two rows.
    m_all->setDetail(screens.size() >= 2 ? QString::number(screens.size()) + QStringLiteral(" monitors") : QString());
    for (const ScreenInfo& screen : screens) {
        // A screen without an identifier cannot be chosen (it still counts above).
        if (screen.id.isEmpty())
            continue;
        auto* row
            = new ChoiceRow(ChoiceRow::Mark::radio, screenName(screen), dimensions(QSizeF(screen.geometry.size())));
        contentLayout()->addWidget(row);
        // The handler keeps its own copy, because the loop's screen is gone by the time of a
        // click.
        const QString id = screen.id;
        connect(row, &ChoiceRow::clicked, this, [this, id] { m_selection.set(DisplaySelection::screen(id)); });
        m_screenRows << row;
        // The two lists are matched by position in refreshMarks(), so each row is appended
        // together with its identifier.
        m_screenIds << id;
    }
    refreshMarks();
}

void DisplaysCard::refreshMarks()
{
    // If the selected screen is not among the rows, for example after it was unplugged, no row is
    // ticked and the selection stays as it is.
    const DisplaySelection selection = m_selection.get();
    m_all->setTicked(selection.isAll());
    for (qsizetype i = 0; i < m_screenRows.size(); ++i)
        m_screenRows.at(i)->setTicked(!selection.isAll() && selection.screenId() == m_screenIds.at(i));
}
