#include "Platform/Linux/XfconfWallpaperSetting.h"

#include "Platform/Linux/CommandChain.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>

namespace {

const QString kTool = QStringLiteral("xfconf-query");
const QString kChannel = QStringLiteral("xfce4-desktop");
const QString kImage = QStringLiteral("last-image");
const QString kStyle = QStringLiteral("image-style");

QString propertyOf(const QString& monitor, int workspace, const QString& key)
{
    return QStringLiteral("/backdrop/screen0/monitor%1/workspace%2/%3").arg(monitor).arg(workspace).arg(key);
}

CommandChain::Step setStep(const QString& property, const QString& type, const QString& value)
{
    return {kTool,
        {QStringLiteral("-c"), kChannel, QStringLiteral("-p"), property, QStringLiteral("--create"),
            QStringLiteral("-t"), type, QStringLiteral("-s"), value}};
}

CommandChain::Step resetStep(const QString& property)
{
    return {kTool, {QStringLiteral("-c"), kChannel, QStringLiteral("-p"), property, QStringLiteral("-r")}};
}

QString typeOf(const QString& property)
{
    return property.endsWith(kStyle) ? QStringLiteral("int") : QStringLiteral("string");
}

} // namespace

XfconfWallpaperSetting::XfconfWallpaperSetting(CommandRunner& runner, QObject* parent)
    : DesktopWallpaperSetting(parent)
    , m_runner(runner)
{
}

QMap<QString, QString> XfconfWallpaperSetting::parseListing(const QByteArray& output)
{
    // "<property><spaces><value>", one a line; only the pictures and their
    // styles matter here.
    static const QRegularExpression line(
        QStringLiteral("^(/backdrop/\\S+/(?:last-image|image-style))(?:[ \\t]+(.*))?$"));
    QMap<QString, QString> properties;
    for (const QString& text : QString::fromUtf8(output).split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = line.match(text);
        if (match.hasMatch())
            properties.insert(match.captured(1), match.captured(2).trimmed());
    }
    return properties;
}

void XfconfWallpaperSetting::readProperties(std::function<void(std::optional<QMap<QString, QString>>)> done)
{
    m_runner.run(kTool, {QStringLiteral("-c"), kChannel, QStringLiteral("-l"), QStringLiteral("-v")},
        [done = std::move(done)](const CommandRunner::Result& result) {
            if (!result.succeeded()) {
                done(std::nullopt);
                return;
            }
            done(parseListing(result.standardOutput));
        });
}

void XfconfWallpaperSetting::read(std::function<void(const QJsonObject& setting)> done)
{
    readProperties([done = std::move(done)](std::optional<QMap<QString, QString>> properties) {
        if (!properties) {
            done({});
            return;
        }
        QJsonObject values;
        for (auto it = properties->cbegin(); it != properties->cend(); ++it)
            values.insert(it.key(), it.value());
        done(QJsonObject {{QStringLiteral("properties"), values}});
    });
}

void XfconfWallpaperSetting::show(const QList<Picture>& pictures, Done done)
{
    readProperties([this, pictures, done = std::move(done)](std::optional<QMap<QString, QString>> properties) {
        if (!properties) {
            done(false, QStringLiteral("the Xfce desktop's settings could not be read"));
            return;
        }
        // Every workspace xfdesktop has a backdrop for, on any monitor: with
        // "one backdrop for all workspaces" off, each shows its own.
        static const QRegularExpression workspaceOf(QStringLiteral("/workspace(\\d+)/"));
        QSet<int> workspaces {0};
        for (auto it = properties->cbegin(); it != properties->cend(); ++it) {
            const QRegularExpressionMatch match = workspaceOf.match(it.key());
            if (match.hasMatch())
                workspaces.insert(match.captured(1).toInt());
        }
        QList<int> ordered(workspaces.cbegin(), workspaces.cend());
        std::sort(ordered.begin(), ordered.end());
        QList<CommandChain::Step> steps;
        for (const Picture& picture : pictures) {
            for (const int workspace : std::as_const(ordered)) {
                const QString style = propertyOf(picture.screenName, workspace, kStyle);
                if (properties->value(style) != QString::number(kStretched))
                    steps << setStep(style, typeOf(style), QString::number(kStretched));
                steps << setStep(propertyOf(picture.screenName, workspace, kImage), typeOf(kImage), picture.path);
            }
        }
        CommandChain::runTool(
            m_runner, std::move(steps), true, QStringLiteral("xfconf-query refused the change"), std::move(done));
    });
}

void XfconfWallpaperSetting::restore(const QJsonObject& setting, Done done)
{
    const QJsonObject saved = setting.value(QStringLiteral("properties")).toObject();
    readProperties([this, saved, done = std::move(done)](std::optional<QMap<QString, QString>> properties) {
        if (!properties) {
            done(false, QStringLiteral("the Xfce desktop's settings could not be read"));
            return;
        }
        // What was there goes back as it was; what was not (made for a
        // monitor or workspace that had none) is removed again.
        QList<CommandChain::Step> steps;
        for (auto it = properties->cbegin(); it != properties->cend(); ++it) {
            if (!saved.contains(it.key()))
                steps << resetStep(it.key());
            else if (saved.value(it.key()).toString() != it.value())
                steps << setStep(it.key(), typeOf(it.key()), saved.value(it.key()).toString());
        }
        for (auto it = saved.constBegin(); it != saved.constEnd(); ++it) {
            if (!properties->contains(it.key()))
                steps << setStep(it.key(), typeOf(it.key()), it.value().toString());
        }
        // Each key on its own: one that cannot be put back must not keep
        // the others from it.
        CommandChain::runTool(
            m_runner, std::move(steps), false, QStringLiteral("xfconf-query refused the change"), std::move(done));
    });
}

QString XfconfWallpaperSetting::picturePath(const QJsonObject& setting) const
{
    // The first monitor's first workspace, as xfconf sorts them.
    const QJsonObject properties = setting.value(QStringLiteral("properties")).toObject();
    for (auto it = properties.constBegin(); it != properties.constEnd(); ++it) {
        if (it.key().endsWith(kImage))
            return localPicture(it.value().toString());
    }
    return {};
}
