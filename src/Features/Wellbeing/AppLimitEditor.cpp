/*
 * Edits the list of app limits held by WellbeingSettings and draws one row for each. The edit
 * methods read the list, change their copy and write it back; they leave the rows alone, which are
 * redrawn when the settings report a change. Today's usage comes from AppState and feeds both the
 * rows and the add menu, while ScreenTimeHistory only adds further menu entries.
 */
#include "Features/Wellbeing/AppLimitEditor.h"

#include "Features/Wellbeing/ScreenTimeHistory.h"
#include "Features/Wellbeing/WBStyle.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "Surface/Settings/SettingsCard.h"
#include "Surface/Settings/SettingsText.h"
#include "Ui/Framing/StatFraming.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

AppLimitEditor::AppLimitEditor(
    WellbeingSettings& settings, AppState& state, ScreenTimeHistory& history, QWidget* parent)
    : QWidget(parent)
    , m_settings(settings)
    , m_state(state)
    , m_history(history)
    , m_menu(new QMenu(this))
    , m_rows(new QVBoxLayout(this))
{
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    connect(m_menu, &QMenu::aboutToShow, this, &AppLimitEditor::fillMenu);
    connect(&m_settings, &WellbeingSettings::changed, this, &AppLimitEditor::rebuildRows);
    // The remembered keys hold ids and minutes but not the time used, so they are cleared first;
    // otherwise the rebuild would see no difference and keep the old usage text.
    connect(&m_state, &AppState::rankedAppsChanged, this, [this] {
        m_shownIds.clear();
        rebuildRows();
    });
    fillMenu();
    rebuildRows();
}

QList<AppLimitEditor::Candidate> AppLimitEditor::candidates(
    const WellbeingSettings& settings, const AppState& state, const ScreenTimeHistory& history)
{
    // Starts with the apps already limited and grows with each one offered, so a single lookup
    // rules out both limited apps and repeats.
    QSet<QString> taken;
    for (const AppLimit& limit : settings.appLimits())
        taken.insert(limit.bundleID);
    QList<Candidate> result;
    auto offer = [&taken, &result](const QString& id, const QString& name) {
        // An entry without a name is skipped before its id is marked, so a later entry with the
        // same id and a name can still be offered.
        if (taken.contains(id) || name.isEmpty())
            return;
        taken.insert(id);
        result.append({id, name});
    };
    for (const AppUsage& app : state.rankedApps())
        offer(app.bundleID, app.name);
    for (const ScreenTimeHistory::App& app : history.recentApps())
        offer(app.bundleID, app.name);
    return result.mid(0, 20);
}

void AppLimitEditor::fillMenu()
{
    m_menu->clear();
    const QList<Candidate> list = candidates(m_settings, m_state, m_history);
    if (list.isEmpty()) {
        // A disabled entry explains the empty menu and cannot be chosen.
        m_menu->addAction(QStringLiteral("Apps show up here once Kivo has seen you use them"))->setEnabled(false);
        return;
    }
    // The candidate is captured by value because the list is gone by the time the user picks an
    // entry.
    for (const Candidate& candidate : list)
        connect(m_menu->addAction(candidate.name), &QAction::triggered, this, [this, candidate] { add(candidate); });
}

void AppLimitEditor::add(const Candidate& candidate)
{
    QList<AppLimit> limits = m_settings.appLimits();
    limits.append(AppLimit {candidate.id, candidate.name, kNewLimitMinutes});
    m_settings.setAppLimits(limits);
}

// An id without a limit writes nothing, so the settings are not touched.
void AppLimitEditor::setMinutes(const QString& id, int minutes)
{
    QList<AppLimit> limits = m_settings.appLimits();
    for (AppLimit& limit : limits) {
        if (limit.bundleID == id) {
            limit.minutes = minutes;
            m_settings.setAppLimits(limits);
            return;
        }
    }
}

void AppLimitEditor::remove(const QString& id)
{
    QList<AppLimit> limits = m_settings.appLimits();
    limits.removeIf([&id](const AppLimit& limit) { return limit.bundleID == id; });
    m_settings.setAppLimits(limits);
}

void AppLimitEditor::rebuildRows()
{
    QStringList ids;
    // A key looks like "app=120", so a changed allowance, a new order, or an added or removed
    // limit leads to a rebuild.
    for (const AppLimit& limit : m_settings.appLimits())
        ids.append(limit.bundleID + QLatin1Char('=') + QString::number(limit.minutes));
    if (ids == m_shownIds)
        return;
    m_shownIds = ids;
    while (QLayoutItem* item = m_rows->takeAt(0)) {
        // Deletion is deferred because the rebuild can be running inside a signal from this very
        // row's picker or button, which must survive until its handler returns.
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        // takeAt hands over the layout item, which is separate from its widget and has to be freed
        // here.
        delete item;
    }
    for (const AppLimit& limit : m_settings.appLimits())
        m_rows->addWidget(row(limit.bundleID, limit.name, limit.minutes));
}

QWidget* AppLimitEditor::row(const QString& id, const QString& name, int minutes)
{
    auto* card = new SettingsCard(12, 0.03, 0, this);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(50, 8, 12, 8);
    line->setSpacing(12);
    // Stays 0 when the app is not in today's ranking.
    double seconds = 0;
    for (const AppUsage& app : m_state.rankedApps()) {
        if (app.bundleID == id) {
            seconds = app.seconds;
            break;
        }
    }
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(name, card);
    // Keeps a name that contains markup from being rendered as rich text.
    title->setTextFormat(Qt::PlainText);
    title->setFont(WBStyle::rounded(13, QFont::Medium));
    auto* used = new SettingsText(StatFraming::duration(seconds) + QStringLiteral(" today"), 11, QFont::Light,
        SettingsStyle::Tone::secondary, card);
    texts->addWidget(title);
    texts->addWidget(used);
    line->addLayout(texts);
    line->addStretch(1);
    auto* picker = new QComboBox(card);
    picker->setFixedWidth(90);
    for (const int choice : choices)
        picker->addItem(StatFraming::shortDuration(choice), choice);
    // 120 minutes selects index 5. An allowance outside the choices gives -1, which leaves the
    // picker blank and the stored value unchanged.
    picker->setCurrentIndex(int(choices.indexOf(minutes)));
    // activated fires on a user's choice only, so setting the index above does not write back to
    // the settings.
    connect(picker, &QComboBox::activated, this,
        [this, id, picker](int index) { setMinutes(id, picker->itemData(index).toInt()); });
    line->addWidget(picker);
    auto* removeButton = new QToolButton(card);
    removeButton->setAutoRaise(true);
    removeButton->setToolTip(QStringLiteral("Remove limit"));
    removeButton->setIcon(QIcon(QPixmap::fromImage(
        Icons::image(QStringLiteral("minus.circle"), 32, palette().color(QPalette::PlaceholderText)))));
    connect(removeButton, &QToolButton::clicked, this, [this, id] { remove(id); });
    line->addWidget(removeButton);
    card->contentLayout()->addLayout(line);
    return card;
}
