#pragma once

#include <QString>

// The names a media player publishes itself under on the session bus
// (MPRIS 2), shared by the adapter that talks to players and the store that
// reads what they send.
namespace MprisNames {

// Every player's bus name starts with this, then the player's own name
// ("org.mpris.MediaPlayer2.spotify").
inline const QString busNamePrefix = QStringLiteral("org.mpris.MediaPlayer2.");
inline const QString objectPath = QStringLiteral("/org/mpris/MediaPlayer2");
inline const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");
inline const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The track id a player sends while it has no track.
inline const QString noTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

} // namespace MprisNames
