// The scores service's answers as the sports widget reads them: a team's
// record with its next game, its schedule or a day's scoreboard (the same
// events list), and a league's teams; then the choice of the last result
// and the next game.
#include "Features/Connected/SportsFeed.h"
#include "Net/ProviderHTTP.h"

#include <QJsonArray>
#include <QTimeZone>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const QDateTime now = QDateTime::fromSecsSinceEpoch(1774778400, QTimeZone::utc());
    (void)SportsFeed::parseTeams(body);
    const std::optional<QJsonValue> root = ProviderHTTP::parseJson(body);
    if (!root)
        return 0;
    const QList<SportsGame> schedule = SportsFeed::parseEvents(*root);
    QList<SportsGame> nextEvents;
    const QJsonValue team = root->toObject().value(QLatin1String("team"));
    if (team.isObject()) {
        (void)SportsFeed::parseTeam(team.toObject());
        QJsonObject wrapper;
        wrapper.insert(QStringLiteral("events"), team.toObject().value(QLatin1String("nextEvent")));
        nextEvents = SportsFeed::parseEvents(wrapper);
    }
    (void)SportsFeed::pickLast(schedule);
    (void)SportsFeed::pickNext(nextEvents, schedule, now);
    return 0;
}
