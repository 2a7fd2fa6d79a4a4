// A media player for the end-to-end tests: owns org.mpris.MediaPlayer2.<name>
// on the session bus and plays the track given on the command line until it
// is stopped, with the artwork at art-url when one is given.
//   tool_fake_mpris_player <name> <title> <artist> [art-url]
#include "support/FakeMprisPlayer.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4)
        return 2;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return 3;
    FakeMprisPlayer player(bus, QString::fromLocal8Bit(argv[1]), QStringLiteral("E2E Player"));
    if (!player.isRegistered())
        return 4;
    FakeMprisPlayer::Track track;
    track.trackId = QStringLiteral("/org/kivo/e2e/track/1");
    track.title = QString::fromLocal8Bit(argv[2]);
    track.artists = {QString::fromLocal8Bit(argv[3])};
    track.album = QStringLiteral("Harbour Lights");
    track.lengthUs = 240'000'000;
    if (argc > 4)
        track.artUrl = QString::fromLocal8Bit(argv[4]);
    player.setTrackAndStatus(track, QStringLiteral("Playing"));
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
