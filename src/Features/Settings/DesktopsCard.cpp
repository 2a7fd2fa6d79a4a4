/*
 * Offers "All desktops" and a tick row per desktop number, and reads and writes the choice through
 * the binding. A click calls the binding's setter, and the ticks follow when the preferences
 * report a change. Signals from the spaces manager and the backend lead to reload, as does showing
 * the card; it rebuilds the rows when the desktops differ and otherwise only refreshes the ticks.
 */
#include "Features/Settings/DesktopsCard.h"

#include "Platform/SpacesBackend.h"
#include "State/PreferencesStore.h"
#include "State/SpacesManager.h"
#include "Surface/Settings/ChoiceRow.h"
#include "Surface/Settings/SettingsText.h"

#include <QShowEvent>
#include <QVBoxLayout>

QString DesktopsCard::defaultTitle()
{
    return QStringLiteral("Show Kivo on desktops");
}

QString DesktopsCard::defaultSubtitle()
{
    return QStringLiteral("Your desktops (workspaces). Keep Kivo on every one, or pick the ones you want.");
}

QString DesktopsCard::singleDesktopText()
{
    return QStringLiteral(
        "You only have one desktop right now. Add more in your desktop's workspace settings and they'll show up here.");
}

// Setting the binding must make prefs emit changed, since that signal is what redraws the ticks
// after a click. The spaces manager and the backend are kept by reference and must outlive the
// card.
DesktopsCard::DesktopsCard(const QString& title, const QString& subtitle, Binding selection, PreferencesStore& prefs,
    SpacesManager& spaces, SpacesBackend& backend, QWidget* parent)
    : SelectionCard(QStringLiteral("squares.below.rectangle"), title, subtitle, parent)
    , m_selection(std::move(selection))
    , m_spaces(spaces)
    , m_backend(backend)
    , m_all(new ChoiceRow(ChoiceRow::Mark::radio, QStringLiteral("All desktops"), QString()))
    , m_single(new SettingsText(singleDesktopText(), 11, QFont::Light, SettingsStyle::Tone::secondary))
{
    contentLayout()->addWidget(m_all);
    m_single->setWrapping(true);
    contentLayout()->addWidget(m_single);
    connect(m_all, &ChoiceRow::clicked, this, [this] { m_selection.set(DesktopSelection::all()); });
    connect(&m_spaces, &SpacesManager::activeSpaceChanged, this, &DesktopsCard::reload);
    connect(&m_spaces, &SpacesManager::spacesChanged, this, &DesktopsCard::reload);
    connect(&m_backend, &SpacesBackend::desktopsChanged, this, &DesktopsCard::reload);
    connect(&prefs, &PreferencesStore::changed, this, &DesktopsCard::refreshMarks);
    reload();
}

// Both functions of the binding refer to prefs, so the preferences must live as long as the card.
DesktopsCard* DesktopsCard::forWallpaper(
    PreferencesStore& prefs, SpacesManager& spaces, SpacesBackend& backend, QWidget* parent)
{
    Binding binding {[&prefs] { return prefs.desktopSelection(); },
        [&prefs](const DesktopSelection& selection) { prefs.setDesktopSelection(selection); }};
    return new DesktopsCard(defaultTitle(), defaultSubtitle(), binding, prefs, spaces, backend, parent);
}

// Goes by the numbers, not the length of the list: entries numbered 1, 1 and 3 give 3, and
// rebuildRows then makes rows 1 to 3.
int DesktopsCard::count(const QList<DesktopSpace>& desktops)
{
    int highest = 0;
    for (const DesktopSpace& desktop : desktops)
        highest = std::max(highest, desktop.index);
    return highest;
}

// Several entries may carry the same number; one current entry among them is enough.
bool DesktopsCard::isCurrent(const QList<DesktopSpace>& desktops, int number)
{
    for (const DesktopSpace& desktop : desktops) {
        if (desktop.index == number && desktop.isCurrent)
            return true;
    }
    return false;
}

// Coming from "all", the set starts empty, so clicking desktop 2 gives {2} and not everything
// except 2. From {1, 2} a click on 2 gives {1}, and a further click on 1 returns {1} unchanged.
DesktopSelection DesktopsCard::toggled(const DesktopSelection& selection, int number)
{
    QSet<int> set = selection.isAll() ? QSet<int>() : selection.desktops();
    if (set.contains(number)) {
        // The last ticked desktop stays; "All desktops" is the way back.
        if (set.size() < 2)
            return selection;
        set.remove(number);
    } else {
        set.insert(number);
    }
    return DesktopSelection::desktops(set);
}

void DesktopsCard::toggle(int number)
{
    const DesktopSelection before = m_selection.get();
    const DesktopSelection after = toggled(before, number);
    // A click on the last ticked desktop changes nothing, and this test keeps it from being
    // written again.
    if (after != before)
        m_selection.set(after);
}

// Reads the text's own hidden flag, so the answer also holds while the card is off screen.
bool DesktopsCard::showsSingleDesktopText() const
{
    return !m_single->isHidden();
}

void DesktopsCard::showEvent(QShowEvent* event)
{
    SelectionCard::showEvent(event);
    // Spontaneous show events come from the window system, as when a minimised window is restored;
    // only a show made by the application reads the list again.
    if (!event->spontaneous())
        reload();
}

// A widget shown without a parent opens as a window of its own, so the card is made visible only
// once it has one.
void DesktopsCard::reload()
{
    // Without a window manager that manages desktops there is nothing to
    // choose: the card draws nothing at all.
    if (!m_backend.isAvailable())
        hide();
    else if (parentWidget())
        setVisible(true);
    const QList<DesktopSpace> desktops = m_spaces.snapshot().desktops;
    // Having no rows is normal only below two desktops. With two or more, an empty row list means
    // they have yet to be built, even if the desktops are unchanged.
    if (desktops == m_desktops && (!m_rows.isEmpty() || count(desktops) < 2)) {
        refreshMarks();
        return;
    }
    m_desktops = desktops;
    rebuildRows();
}

void DesktopsCard::rebuildRows()
{
    // Later, not now: a row may be the one whose click led here.
    for (ChoiceRow* row : std::as_const(m_rows)) {
        row->hide();
        row->deleteLater();
    }
    m_rows.clear();
    const int total = count(m_desktops);
    m_all->setDetail(total >= 2 ? QString::number(total) + QStringLiteral(" desktops") : QString());
    m_single->setVisible(total < 2);
    // With a single desktop the second test ends the loop at once, so the explanatory text stands
    // alone without a row.
    for (int number = 1; number <= total && total >= 2; ++number) {
        auto* row = new ChoiceRow(ChoiceRow::Mark::check, QStringLiteral("Desktop ") + QString::number(number),
            isCurrent(m_desktops, number) ? QStringLiteral("current") : QString());
        contentLayout()->addWidget(row);
        connect(row, &ChoiceRow::clicked, this, [this, number] { toggle(number); });
        m_rows << row;
    }
    refreshMarks();
}

// Row i stands for desktop i + 1. With "all" selected only the radio row is ticked. A selected
// number beyond the last row stays in the selection without a tick: with three desktops, {1, 5}
// marks only row 1.
void DesktopsCard::refreshMarks()
{
    const DesktopSelection selection = m_selection.get();
    m_all->setTicked(selection.isAll());
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setTicked(!selection.isAll() && selection.desktops().contains(int(i) + 1));
}
