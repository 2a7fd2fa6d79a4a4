#include "Platform/Linux/PlasmaWallpaperSetting.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace {

const QString kService = QStringLiteral("org.kde.plasmashell");
const QString kPath = QStringLiteral("/PlasmaShell");
const QString kInterface = QStringLiteral("org.kde.PlasmaShell");

// A value as a JavaScript literal: JSON, which escapes every quote and line
// break in the strings it holds.
QString json(const QJsonValue& value)
{
    const QJsonDocument document = value.isObject() ? QJsonDocument(value.toObject()) : QJsonDocument(value.toArray());
    return QString::fromUtf8(document.toJson(QJsonDocument::Compact));
}

} // namespace

PlasmaWallpaperSetting::PlasmaWallpaperSetting(QDBusConnection bus, QObject* parent)
    : DesktopWallpaperSetting(parent)
    , m_bus(std::move(bus))
{
}

QString PlasmaWallpaperSetting::readScript()
{
    return QStringLiteral("var found = [];\n"
                          "var all = desktops();\n"
                          "for (var i = 0; i < all.length; i++) {\n"
                          "  var d = all[i];\n"
                          "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
                          "  found.push({id: d.id, plugin: d.wallpaperPlugin, image: d.readConfig('Image', ''),\n"
                          "              fill: d.readConfig('FillMode', '')});\n"
                          "}\n"
                          "print(JSON.stringify({desktops: found}));\n");
}

QString PlasmaWallpaperSetting::showScript(const QList<Picture>& pictures)
{
    // Each containment takes the picture of the screen it lies on, matched
    // by geometry (the shell numbers its screens in its own order).
    QJsonArray list;
    for (const Picture& picture : pictures) {
        list.append(QJsonObject {{QStringLiteral("x"), picture.geometry.x()},
            {QStringLiteral("y"), picture.geometry.y()}, {QStringLiteral("width"), picture.geometry.width()},
            {QStringLiteral("height"), picture.geometry.height()},
            {QStringLiteral("url"), QUrl::fromLocalFile(picture.path).toString()}});
    }
    return QStringLiteral("var pictures = ") + json(list)
        + QStringLiteral(";\n"
                         "var all = desktops();\n"
                         "var shown = 0;\n"
                         "for (var i = 0; i < all.length; i++) {\n"
                         "  var d = all[i];\n"
                         "  if (d.screen < 0) continue;\n"
                         "  var g = screenGeometry(d.screen);\n"
                         "  var pick = pictures.length == 1 ? pictures[0] : null;\n"
                         "  for (var j = 0; j < pictures.length; j++) {\n"
                         "    var p = pictures[j];\n"
                         "    if (p.x == g.x && p.y == g.y && p.width == g.width && p.height == g.height) pick = p;\n"
                         "  }\n"
                         "  if (!pick) continue;\n"
                         "  d.wallpaperPlugin = 'org.kde.image';\n"
                         "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
                         "  d.writeConfig('FillMode', 0);\n"
                         "  d.writeConfig('Image', pick.url);\n"
                         "  shown++;\n"
                         "}\n"
                         "print(JSON.stringify({shown: shown}));\n");
}

QString PlasmaWallpaperSetting::restoreScript(const QJsonObject& setting)
{
    return QStringLiteral("var saved = ") + json(setting)
        + QStringLiteral(";\n"
                         "var list = saved.desktops || [];\n"
                         "for (var i = 0; i < list.length; i++) {\n"
                         "  var d = desktopById(list[i].id);\n"
                         "  if (!d) continue;\n"
                         "  d.currentConfigGroup = ['Wallpaper', 'org.kde.image', 'General'];\n"
                         "  d.writeConfig('Image', list[i].image);\n"
                         "  if (list[i].fill !== '') d.writeConfig('FillMode', list[i].fill);\n"
                         "  d.wallpaperPlugin = list[i].plugin;\n"
                         "}\n"
                         "print(JSON.stringify({restored: list.length}));\n");
}

void PlasmaWallpaperSetting::evaluate(const QString& script, std::function<void(bool ok, const QString& output)> done)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("evaluateScript"));
    call << script;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 10000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [done = std::move(done)](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusMessage reply = w->reply();
        if (reply.type() != QDBusMessage::ReplyMessage) {
            done(false, reply.errorMessage());
            return;
        }
        const QList<QVariant> arguments = reply.arguments();
        done(true, arguments.isEmpty() ? QString() : arguments.first().toString());
    });
}

void PlasmaWallpaperSetting::read(std::function<void(const QJsonObject& setting)> done)
{
    evaluate(readScript(), [done = std::move(done)](bool ok, const QString& output) {
        if (!ok) {
            done({});
            return;
        }
        // The last line printed is the answer.
        const QString last = output.trimmed().section(QLatin1Char('\n'), -1);
        const QJsonObject answer = QJsonDocument::fromJson(last.toUtf8()).object();
        done(answer.value(QStringLiteral("desktops")).isArray() ? answer : QJsonObject());
    });
}

void PlasmaWallpaperSetting::show(const QList<Picture>& pictures, Done done)
{
    evaluate(showScript(pictures), [done = std::move(done)](bool ok, const QString& problem) {
        done(ok, ok ? QString() : QStringLiteral("Plasma refused the wallpaper: ") + problem);
    });
}

void PlasmaWallpaperSetting::restore(const QJsonObject& setting, Done done)
{
    evaluate(restoreScript(setting), [done = std::move(done)](bool ok, const QString& problem) {
        done(ok, ok ? QString() : QStringLiteral("Plasma refused the wallpaper: ") + problem);
    });
}

QString PlasmaWallpaperSetting::picturePath(const QJsonObject& setting) const
{
    const QJsonArray desktops = setting.value(QStringLiteral("desktops")).toArray();
    for (const QJsonValue& desktop : desktops) {
        const QJsonObject entry = desktop.toObject();
        if (entry.value(QStringLiteral("plugin")).toString() == QLatin1String("org.kde.image"))
            return localPicture(entry.value(QStringLiteral("image")).toString());
    }
    return {};
}
