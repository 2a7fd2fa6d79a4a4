/*
 * Builds the team options panel and keeps it in step with the store. A league change clears the
 * list and asks the store for that league's teams; the answer, the search text, a new favourite
 * and an arriving logo each lead to rebuildRows, which draws the list afresh from the members.
 * Picking or removing a team only tells the store, and the panel updates itself when the store
 * signals favouriteChanged.
 */
#include "Features/Connected/SportsOptions.h"
#include "Features/Connected/ConnectedText.h"

#include "Features/Connected/SportsLeague.h"
#include "Features/Connected/SportsStore.h"
#include "Features/Connected/TeamLogo.h"
#include "Features/Connected/TeamLogoCache.h"
#include "Render/Fonts.h"
#include "Surface/Settings/SettingsText.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>

namespace {

QIcon logoIcon(const SportsTeam& team, TeamLogoCache& logos, const QColor& tone)
{
    // Painted at 40 pixels, twice the list's 20-pixel icon size. A new pixmap starts with
    // undefined contents, so it is cleared before painting.
    QPixmap pixmap(40, 40);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    TeamLogo::paint(painter, QRectF(0, 0, 40, 40), team.logo, team.abbreviation, tone, logos);
    return QIcon(pixmap);
}

} // namespace

SportsOptions::SportsOptions(SportsStore& store, TeamLogoCache& logos, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
    , m_logos(logos)
{
    const auto favourite = store.favourite();
    // The panel opens on the favourite's league, so its ticked row can show at once.
    m_leagueID = favourite ? favourite->leagueID : SportsLeague::fallback().id();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addLayout(ConnectedText::heading(QStringLiteral("Your team"),
        QStringLiteral("Last result and next game, with live scores while they play."), this));

    m_current = new QWidget(this);
    auto* currentRow = new QHBoxLayout(m_current);
    currentRow->setContentsMargins(10, 10, 10, 10);
    currentRow->setSpacing(10);
    auto* names = new QVBoxLayout;
    names->setSpacing(1);
    m_currentName = new SettingsText(QString(), 13, QFont::DemiBold, SettingsStyle::Tone::primary, m_current);
    m_currentLeague = new SettingsText(QString(), 11, QFont::Normal, SettingsStyle::Tone::primary, m_current);
    m_currentLeague->setTone(SettingsStyle::Tone::secondary);
    names->addWidget(m_currentName);
    names->addWidget(m_currentLeague);
    currentRow->addLayout(names, 1);
    auto* remove = new QPushButton(QStringLiteral("Remove"), m_current);
    remove->setFlat(true);
    // Nothing is hidden here: clear() signals favouriteChanged, and refreshCurrent then hides the
    // card.
    connect(remove, &QPushButton::clicked, this, [this] { m_store.clear(); });
    currentRow->addWidget(remove);
    column->addWidget(m_current);

    auto* pickerRow = new QHBoxLayout;
    pickerRow->setSpacing(8);
    m_picker = new QComboBox(this);
    m_picker->setFixedWidth(150);
    auto* model = qobject_cast<QStandardItemModel*>(m_picker->model());
    for (const QString& group : SportsLeague::groups()) {
        m_picker->addItem(group);
        // The group name just added is the last row. Disabling it makes it a heading the user
        // can't choose; it also carries no league id.
        if (model)
            model->item(m_picker->count() - 1)->setEnabled(false);
        for (const SportsLeague& league : SportsLeague::all()) {
            if (league.group == group)
                m_picker->addItem(league.name, league.id());
        }
    }
    const int index = m_picker->findData(m_leagueID);
    // A stored league that is no longer in the table shows the fallback's row; loadTeams and pick
    // fall back to the same league.
    m_picker->setCurrentIndex(index >= 0 ? index : m_picker->findData(SportsLeague::fallback().id()));
    pickerRow->addWidget(m_picker);
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Find a team"));
    m_search->setFont(Fonts::font(12, QFont::Normal, Fonts::Design::rounded));
    pickerRow->addWidget(m_search, 1);
    column->addLayout(pickerRow);

    m_status = new SettingsText(QString(), 12, QFont::Normal, SettingsStyle::Tone::primary, this);
    m_status->setTone(SettingsStyle::Tone::secondary);
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    m_list = new QListWidget(this);
    m_list->setFixedHeight(220);
    m_list->setIconSize(QSize(20, 20));
    column->addWidget(m_list);
    auto* footer = new SettingsText(QStringLiteral("Scores from ESPN. Times in your time zone."), 10.5, QFont::Normal,
        SettingsStyle::Tone::primary, this);
    footer->setTone(SettingsStyle::Tone::tertiary);
    column->addWidget(footer);

    // Connected after the picker is filled and set, because adding rows and choosing the index
    // also emit this signal and would start loads too early. Heading rows have no id and are
    // ignored.
    connect(m_picker, &QComboBox::currentIndexChanged, this, [this](int row) {
        const QString id = m_picker->itemData(row).toString();
        if (!id.isEmpty())
            setLeagueID(id);
    });
    connect(m_search, &QLineEdit::textChanged, this, &SportsOptions::setFilter);
    connect(m_list, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
        // The id is copied out first: pick leads to rebuildRows, which deletes the list's items,
        // including this one.
        const QString id = item->data(Qt::UserRole).toString();
        for (const SportsTeam& team : std::as_const(m_teams)) {
            if (team.id == id)
                pick(team);
        }
    });
    // A click is passed on as an activation, so mouse and keyboard share the handler above.
    connect(m_list, &QListWidget::itemClicked, m_list, &QListWidget::itemActivated);
    // The rows are rebuilt as well as the card, since the tick and the bold font follow the
    // favourite.
    connect(&store, &SportsStore::favouriteChanged, this, [this] {
        refreshCurrent();
        rebuildRows();
    });
    // Row icons are finished pixmaps, so a logo that arrives late shows only once the rows are
    // drawn again.
    connect(&logos, &TeamLogoCache::imageArrived, this, &SportsOptions::rebuildRows);
    refreshCurrent();
    loadTeams();
}

void SportsOptions::setLeagueID(const QString& id)
{
    if (id == m_leagueID)
        return;
    // Set before the picker moves: its signal calls back into this method, which then finds the
    // same id and returns, so the teams are loaded once.
    m_leagueID = id;
    const int index = m_picker->findData(id);
    if (index >= 0 && index != m_picker->currentIndex())
        m_picker->setCurrentIndex(index);
    loadTeams();
}

void SportsOptions::setFilter(const QString& value)
{
    m_filter = value;
    // setText re-enters this method through textChanged; the texts are equal by then, which ends
    // the recursion.
    if (m_search->text() != value)
        m_search->setText(value);
    rebuildRows();
}

SportsOptions::ListState SportsOptions::listState() const
{
    // Loading wins over failed. A loaded list whose rows are all filtered out still counts as
    // listed.
    return m_loading ? ListState::loading : m_failed ? ListState::failed : ListState::listed;
}

bool SportsOptions::hasCurrentCard() const
{
    return m_store.favourite().has_value();
}

QList<SportsTeam> SportsOptions::filteredTeams() const
{
    // The needle may sit anywhere in the name or abbreviation, in either case: "ars" finds
    // "Arsenal". An empty one gives the full list.
    const QString needle = ConnectedText::trimBlanks(m_filter);
    if (needle.isEmpty())
        return m_teams;
    QList<SportsTeam> list;
    for (const SportsTeam& team : m_teams) {
        if (team.name.contains(needle, Qt::CaseInsensitive) || team.abbreviation.contains(needle, Qt::CaseInsensitive))
            list.append(team);
    }
    return list;
}

void SportsOptions::pick(const SportsTeam& team)
{
    // The team is stored with the league on show. That pairing holds for listed teams because
    // loadTeams empties m_teams as soon as the league changes.
    m_store.choose(team, SportsLeague::find(m_leagueID).value_or(SportsLeague::fallback()));
}

void SportsOptions::loadTeams()
{
    // The number is raised on each load and captured by the callback, so only the latest load's
    // answer passes the test below.
    const quint64 generation = ++m_loadGeneration;
    m_loading = true;
    m_failed = false;
    m_teams.clear();
    rebuildRows();
    // The store may answer after the panel is gone, hence the guarded pointer.
    QPointer<SportsOptions> self(this);
    m_store.teams(
        SportsLeague::find(m_leagueID).value_or(SportsLeague::fallback()), [self, generation](QList<SportsTeam> teams) {
            if (!self || generation != self->m_loadGeneration)
                return;
            self->m_teams = teams;
            // The store reports a failed request as an empty list, so empty is read as failure.
            self->m_failed = teams.isEmpty();
            self->m_loading = false;
            self->rebuildRows();
        });
}

void SportsOptions::refreshCurrent()
{
    const auto favourite = m_store.favourite();
    m_current->setVisible(favourite.has_value());
    if (!favourite)
        return;
    m_currentName->setText(favourite->team.name);
    const auto league = SportsLeague::find(favourite->leagueID);
    m_currentLeague->setText(league ? league->name : QString());
}

void SportsOptions::rebuildRows()
{
    m_status->setVisible(m_loading || m_failed);
    m_status->setText(m_loading ? QStringLiteral("Loading…")
                                : QStringLiteral("Couldn't load teams. Check your connection and try again."));
    m_list->clear();
    const auto favourite = m_store.favourite();
    for (const SportsTeam& team : filteredTeams()) {
        // Both ids must match, so a team with the same id in another league isn't ticked.
        const bool chosen = favourite && favourite->team.id == team.id && favourite->leagueID == m_leagueID;
        // Giving m_list as the parent appends the item and hands over its ownership; clear() above
        // deletes the old ones.
        auto* item = new QListWidgetItem(logoIcon(team, m_logos, palette().color(QPalette::Text)), team.name, m_list);
        item->setData(Qt::UserRole, team.id);
        QFont font = Fonts::font(12.5, chosen ? QFont::DemiBold : QFont::Normal, Fonts::Design::rounded);
        item->setFont(font);
        if (chosen)
            item->setText(team.name + QStringLiteral("  \u2713"));
    }
}
