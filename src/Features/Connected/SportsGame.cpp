/*
 * Judges a game's result for one team and turns games and their two sides into stored JSON and
 * back. Writing leaves out optional members that hold nothing. Reading is strict: a missing
 * required member or one of the wrong type rejects the side, and a rejected side rejects its game,
 * so a caller gets a complete value or nothing.
 */
#include "Features/Connected/SportsGame.h"

#include "Core/DateCoding.h"

#include <QJsonValue>
#include <cmath>

namespace {

std::optional<double> wholeNumber(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool readString(const QJsonObject& object, const char* key, QString& out)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

// An optional member: absent is fine, another type is not.
template <typename T, typename Check, typename Read>
bool readOptional(const QJsonObject& object, const char* key, std::optional<T>& out, Check check, Read read)
{
    // An absent key yields undefined, which leaves `out` unset and still succeeds. A JSON null is
    // a present value, so it must pass `check` and fails there for strings and booleans.
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    if (!check(value))
        return false;
    out = read(value);
    return true;
}

} // namespace

std::optional<SportsGame::Outcome> SportsGame::outcome(const QString& teamID) const
{
    const bool homeIsUs = home.id == teamID;
    const Side& us = homeIsUs ? home : away;
    const Side& them = homeIsUs ? away : home;
    // Only a true flag decides here; a false or absent one falls through to the scores. With
    // scores "1" and "1" and our flag true, the result is a win, not a draw.
    if (us.winner == true)
        return Outcome::win;
    if (them.winner == true)
        return Outcome::loss;
    // Scores are compared as numbers, since text order would put "10" before "9".
    const auto ours = wholeNumber(us.score);
    const auto theirs = wholeNumber(them.score);
    if (!ours || !theirs)
        return std::nullopt;
    if (*ours > *theirs)
        return Outcome::win;
    if (*ours < *theirs)
        return Outcome::loss;
    return Outcome::draw;
}

QJsonObject SportsGame::Side::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("shortName"), shortName}, {QStringLiteral("abbreviation"), abbreviation}};
    if (logo)
        object.insert(QStringLiteral("logo"), *logo);
    if (score)
        object.insert(QStringLiteral("score"), *score);
    if (winner)
        object.insert(QStringLiteral("winner"), *winner);
    return object;
}

std::optional<SportsGame::Side> SportsGame::Side::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    Side side;
    const auto isString = [](const QJsonValue& v) { return v.isString(); };
    const auto toString = [](const QJsonValue& v) { return v.toString(); };
    if (!readString(object, "id", side.id) || !readString(object, "name", side.name)
        || !readString(object, "shortName", side.shortName) || !readString(object, "abbreviation", side.abbreviation)
        || !readOptional(object, "logo", side.logo, isString, toString)
        || !readOptional(object, "score", side.score, isString, toString)
        || !readOptional(
            object, "winner", side.winner, [](const QJsonValue& v) { return v.isBool(); },
            [](const QJsonValue& v) { return v.toBool(); }))
        return std::nullopt;
    return side;
}

QJsonObject SportsGame::toJson() const
{
    return QJsonObject {{QStringLiteral("id"), id}, {QStringLiteral("date"), DateCoding::toReferenceSeconds(date)},
        {QStringLiteral("state"), state}, {QStringLiteral("detail"), detail}, {QStringLiteral("home"), home.toJson()},
        {QStringLiteral("away"), away.toJson()}};
}

std::optional<SportsGame> SportsGame::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    SportsGame game;
    // The state is taken as it stands and not checked against the three known values; a game with
    // another text is neither live nor finished.
    if (!readString(object, "id", game.id) || !readString(object, "state", game.state)
        || !readString(object, "detail", game.detail) || !object.value(QLatin1String("date")).isDouble())
        return std::nullopt;
    game.date = DateCoding::fromReferenceSeconds(object.value(QLatin1String("date")).toDouble());
    // A missing "home" or "away" arrives as undefined, which Side::fromJson turns down as not an
    // object.
    const auto home = Side::fromJson(object.value(QLatin1String("home")));
    const auto away = Side::fromJson(object.value(QLatin1String("away")));
    if (!home || !away)
        return std::nullopt;
    game.home = *home;
    game.away = *away;
    return game;
}
