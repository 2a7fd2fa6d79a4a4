#pragma once

#include <QWidget>

class MediaPlayers;
class QVBoxLayout;

// The now-playing options: players need no setting, so the panel explains
// where the widget's track comes from and lists the players that publish
// their controls right now.
class NowPlayingOptions : public QWidget
{
    Q_OBJECT
public:
    explicit NowPlayingOptions(MediaPlayers& players, QWidget* parent = nullptr);

    // The players' names as listed, in order.
    QStringList listedPlayers() const;

private:
    void refresh();

    MediaPlayers& m_players;
    QVBoxLayout* m_rows = nullptr;
    QStringList m_listed;
};
