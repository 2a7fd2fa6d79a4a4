/*
 * Builds a column with a fixed heading and explanation above a block of rows that is rebuilt from
 * the player list. Each player change or departure runs refresh(), which empties the block, asks
 * MediaPlayers for its present list and adds one row per player. The names go through
 * NowPlayingStore::playerFor(), so they match the ones the widget shows. The names kept for
 * listedPlayers() are refilled in the same pass as the rows, so the two stay in step.
 */
#include "Features/Media/NowPlayingOptions.h"

#include "Features/Media/NowPlayingStore.h"
#include "Platform/MediaPlayers.h"
#include "Render/Fonts.h"
#include "Surface/Settings/SettingsText.h"
#include "Ui/Framing/InlineSeparator.h"
#include "Ui/Layouts/LayoutItems.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

QLabel* text(const QString& content, double size, QFont::Weight weight, QWidget* parent)
{
    auto* label = new QLabel(content, parent);
    // Player names come from other programs; left to its default, QLabel would render a name that
    // looks like HTML as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(Fonts::font(size, weight, Fonts::Design::rounded));
    label->setWordWrap(true);
    return label;
}

} // namespace

NowPlayingOptions::NowPlayingOptions(MediaPlayers& players, QWidget* parent)
    : QWidget(parent)
    , m_players(players)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = new QVBoxLayout;
    heading->setSpacing(3);
    heading->addWidget(text(QStringLiteral("Now playing"), 13, QFont::DemiBold, this));
    // Quieter lines in the settings' secondary tone, which reads in every
    // theme (a placeholder's grey does not).
    auto* explanation = new SettingsText(QStringLiteral("Music players and browsers show up on their own when they "
                                                        "play, as long as they publish their media controls."),
        11, QFont::Light, SettingsStyle::Tone::secondary, this);
    explanation->setWordWrap(true);
    heading->addWidget(explanation);
    column->addLayout(heading);
    // The rows have a layout of their own, so refresh() can empty it without touching the heading.
    m_rows = new QVBoxLayout;
    m_rows->setSpacing(6);
    column->addLayout(m_rows);

    // Both signals carry arguments that refresh() does not take: it reads the full list again
    // instead of patching single rows.
    connect(&m_players, &MediaPlayers::playerChanged, this, &NowPlayingOptions::refresh);
    connect(&m_players, &MediaPlayers::playerGone, this, &NowPlayingOptions::refresh);
    // Fills the rows for players that were there before the connections were made.
    refresh();
}

QStringList NowPlayingOptions::listedPlayers() const
{
    return m_listed;
}

void NowPlayingOptions::refresh()
{
    LayoutItems::deleteAll(m_rows);
    m_listed.clear();
    const QList<MediaPlayerState> players = m_players.players();
    if (players.isEmpty()) {
        auto* none = new SettingsText(
            QStringLiteral("No player is running right now."), 11, QFont::Normal, SettingsStyle::Tone::secondary, this);
        none->setWordWrap(true);
        m_rows->addWidget(none);
        // With no players one line of text stands in, and the list of names stays empty, so that
        // line is not counted as a player.
        return;
    }
    for (const MediaPlayerState& state : players) {
        const QString name = NowPlayingStore::playerFor(state).displayName;
        m_listed.append(name);
        // A status other than playing or paused reads as stopped.
        const QString status = state.status == MediaPlayerState::Status::playing ? QStringLiteral("Playing")
            : state.status == MediaPlayerState::Status::paused                   ? QStringLiteral("Paused")
                                                                                 : QStringLiteral("Stopped");
        m_rows->addWidget(text(name + InlineSeparator::text() + status, 12.5, QFont::Medium, this));
    }
}
