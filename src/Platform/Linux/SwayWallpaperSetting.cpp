#include "Platform/Linux/SwayWallpaperSetting.h"

#include "Platform/Linux/CommandChain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <QRegularExpression>

namespace {

const QString kTool = QStringLiteral("swaymsg");
// What sway shows where its configuration names no background.
const QString kNoBackground = QStringLiteral("#000000 solid_color");

// A file name as one word of a sway command, whatever it holds.
QString word(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

} // namespace

SwayWallpaperSetting::SwayWallpaperSetting(CommandRunner& runner, QString socket, QObject* parent)
    : DesktopWallpaperSetting(parent)
    , m_runner(runner)
    , m_socket(std::move(socket))
{
}

QStringList SwayWallpaperSetting::command(const QStringList& words) const
{
    QStringList arguments;
    if (!m_socket.isEmpty())
        arguments << QStringLiteral("-s") << m_socket;
    return arguments + words;
}

QList<QStringList> SwayWallpaperSetting::backgroundLines(const QString& configuration)
{
    static const QRegularExpression line(QStringLiteral("^\\s*output\\s+(\\S+)\\s+(?:bg|background)\\s+(.+?)\\s*$"),
        QRegularExpression::MultilineOption);
    QList<QStringList> lines;
    auto it = line.globalMatch(configuration);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        lines << QStringList {match.captured(1), match.captured(2)};
    }
    return lines;
}

void SwayWallpaperSetting::read(std::function<void(const QJsonObject& setting)> done)
{
    m_runner.run(kTool, command({QStringLiteral("-t"), QStringLiteral("get_config")}),
        [done = std::move(done)](const CommandRunner::Result& result) {
            if (!result.succeeded()) {
                done({});
                return;
            }
            const QString configuration
                = QJsonDocument::fromJson(result.standardOutput).object().value(QStringLiteral("config")).toString();
            QJsonArray outputs;
            for (const QStringList& pair : backgroundLines(configuration))
                outputs.append(QJsonArray::fromStringList(pair));
            done(QJsonObject {{QStringLiteral("outputs"), outputs}});
        });
}

void SwayWallpaperSetting::show(const QList<Picture>& pictures, Done done)
{
    m_runner.run(kTool, command({QStringLiteral("-t"), QStringLiteral("get_outputs")}),
        [this, pictures, done = std::move(done)](const CommandRunner::Result& listed) {
            if (!listed.succeeded()) {
                done(false,
                    listed.started ? QStringLiteral("sway does not answer")
                                   : QStringLiteral("swaymsg is not installed"));
                return;
            }
            // Each output takes the picture of the screen at its place.
            QList<CommandChain::Step> steps;
            const QJsonArray outputs = QJsonDocument::fromJson(listed.standardOutput).array();
            for (const QJsonValue& value : outputs) {
                const QJsonObject output = value.toObject();
                const QJsonObject r = output.value(QStringLiteral("rect")).toObject();
                const QRect rect(r.value(QStringLiteral("x")).toInt(), r.value(QStringLiteral("y")).toInt(),
                    r.value(QStringLiteral("width")).toInt(), r.value(QStringLiteral("height")).toInt());
                for (const Picture& picture : pictures) {
                    if (picture.geometry == rect || pictures.size() == 1) {
                        steps << CommandChain::Step {kTool,
                            command({QStringLiteral("output"), output.value(QStringLiteral("name")).toString(),
                                QStringLiteral("bg"), word(picture.path), QStringLiteral("stretch")})};
                        break;
                    }
                }
            }
            if (steps.isEmpty()) {
                done(false, QStringLiteral("no output of sway lies where Kivo's screens are"));
                return;
            }
            CommandChain::runTool(
                m_runner, std::move(steps), true, QStringLiteral("sway refused the background"), std::move(done));
        });
}

void SwayWallpaperSetting::restore(const QJsonObject& setting, Done done)
{
    QList<CommandChain::Step> steps {
        {kTool, command({QStringLiteral("output"), QStringLiteral("*"), QStringLiteral("bg"), kNoBackground})}};
    // The configuration's own lines after that, in their order, so one for a
    // named output wins over the one for all.
    for (const QJsonValue& value : setting.value(QStringLiteral("outputs")).toArray()) {
        const QJsonArray pair = value.toArray();
        if (pair.size() == 2) {
            steps << CommandChain::Step {kTool,
                command(
                    {QStringLiteral("output"), pair.at(0).toString(), QStringLiteral("bg"), pair.at(1).toString()})};
        }
    }
    CommandChain::runTool(
        m_runner, std::move(steps), false, QStringLiteral("sway refused the background"), std::move(done));
}

QString SwayWallpaperSetting::picturePath(const QJsonObject& setting) const
{
    // "<file> <mode>", or a colour ("#rrggbb solid_color").
    const QJsonArray outputs = setting.value(QStringLiteral("outputs")).toArray();
    if (outputs.isEmpty())
        return {};
    QString rest = outputs.first().toArray().at(1).toString().trimmed();
    if (rest.startsWith(QLatin1Char('"')))
        return localPicture(rest.section(QLatin1Char('"'), 1, 1));
    return localPicture(rest.section(QLatin1Char(' '), 0, 0));
}
