/*
 * Reads, changes and puts back the desktop background by running the gsettings tool, with one
 * table row for each supported desktop. read() stores the tool's printed values under "keys" in a
 * JSON object; restore() and picturePath() expect that same shape. Stored values keep the tool's
 * own quoting and go back as they are, whereas show() must quote the value it builds. Outcomes
 * arrive through the callbacks.
 */
#include "Platform/Linux/GsettingsWallpaperSetting.h"

#include "Platform/Linux/CommandChain.h"

#include <QJsonObject>
#include <QUrl>

namespace {

const QString kTool = QStringLiteral("gsettings");

// The first picture key of a row matters most: read() gives up without it and picturePath() looks
// only there. The flag tells whether the desktop takes a file URL or a plain path.
const GsettingsWallpaperSetting::Schema kSchemas[] = {
    {QStringLiteral("gnome"), QStringLiteral("org.gnome.desktop.background"),
        {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")}, true, QStringLiteral("picture-options")},
    {QStringLiteral("cinnamon"), QStringLiteral("org.cinnamon.desktop.background"), {QStringLiteral("picture-uri")},
        true, QStringLiteral("picture-options")},
    {QStringLiteral("mate"), QStringLiteral("org.mate.background"), {QStringLiteral("picture-filename")}, false,
        QStringLiteral("picture-options")},
};

} // namespace

// Returns a pointer into the static table, or null for a name it does not hold.
const GsettingsWallpaperSetting::Schema* GsettingsWallpaperSetting::schemaNamed(const QString& name)
{
    for (const Schema& schema : kSchemas) {
        if (schema.name == name)
            return &schema;
    }
    return nullptr;
}

GsettingsWallpaperSetting::GsettingsWallpaperSetting(CommandRunner& runner, const Schema& schema, QObject* parent)
    : DesktopWallpaperSetting(parent)
    , m_runner(runner)
    , m_schema(schema)
{
}

// Writes the text as a GVariant string literal, the form gsettings parses. Backslashes are doubled
// first; done second, that step would also double those added before the quotes. For example, it's
// becomes 'it\'s'.
QString GsettingsWallpaperSetting::quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QStringList GsettingsWallpaperSetting::keys() const
{
    // Picture keys come first because read() takes the first name as the one it cannot do without.
    return m_schema.pictureKeys + QStringList {m_schema.optionsKey};
}

void GsettingsWallpaperSetting::read(std::function<void(const QJsonObject& setting)> done)
{
    // All keys in one go: an older desktop lacks the dark key, which is
    // then left out (and never written).
    const QStringList names = keys();
    QList<CommandChain::Step> steps;
    for (const QString& key : names)
        steps << CommandChain::Step {kTool, {QStringLiteral("get"), m_schema.schema, key}};
    CommandChain::run(m_runner, std::move(steps), false,
        [names, done = std::move(done)](const QList<CommandRunner::Result>& results) {
            QJsonObject values;
            // Results are matched to names by position, so the steps must be built in the order of
            // the names. Trimming removes the line end the tool prints.
            for (qsizetype i = 0; i < results.size(); ++i) {
                if (results.at(i).succeeded())
                    values.insert(names.at(i), QString::fromUtf8(results.at(i).standardOutput).trimmed());
            }
            // Without the picture key nothing can be put back, so nothing is read.
            if (!values.contains(names.first())) {
                done({});
                return;
            }
            done(QJsonObject {{QStringLiteral("keys"), values}});
        });
}

void GsettingsWallpaperSetting::show(const QList<Picture>& pictures, Done done)
{
    if (pictures.isEmpty()) {
        done(false, QStringLiteral("no picture"));
        return;
    }
    const QString path = pictures.first().path;
    const QString value = quoted(m_schema.takesUrl ? QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) : path);
    // The picture covers the whole desktop: spanned over the monitors, it
    // lands on each exactly.
    QList<CommandChain::Step> steps {
        {kTool, {QStringLiteral("set"), m_schema.schema, m_schema.optionsKey, QStringLiteral("'spanned'")}}};
    const QString schema = m_schema.schema;
    const QStringList pictureKeys = m_schema.pictureKeys;
    // The dark key only where the desktop has it.
    m_runner.run(kTool, {QStringLiteral("list-keys"), schema},
        [this, steps, schema, pictureKeys, value, done = std::move(done)](const CommandRunner::Result& listed) mutable {
            if (!listed.succeeded()) {
                done(false,
                    listed.started ? QStringLiteral("the desktop's background settings are not installed")
                                   : QStringLiteral("gsettings is not installed"));
                return;
            }
            const QStringList known = QString::fromUtf8(listed.standardOutput).split(QLatin1Char('\n'));
            for (const QString& key : pictureKeys) {
                // The list compares whole lines, so picture-uri-dark alone would not count as
                // picture-uri.
                if (known.contains(key))
                    steps << CommandChain::Step {kTool, {QStringLiteral("set"), schema, key, value}};
            }
            CommandChain::runTool(m_runner, std::move(steps), true,
                QStringLiteral("the desktop's background settings refused the change"), std::move(done));
        });
}

void GsettingsWallpaperSetting::restore(const QJsonObject& setting, Done done)
{
    const QJsonObject saved = setting.value(QStringLiteral("keys")).toObject();
    QList<CommandChain::Step> steps;
    for (const QString& key : keys()) {
        // A key that read() could not get is absent from the saved object and stays untouched
        // here.
        if (saved.contains(key))
            steps << CommandChain::Step {
                kTool, {QStringLiteral("set"), m_schema.schema, key, saved.value(key).toString()}};
    }
    CommandChain::runTool(m_runner, std::move(steps), false,
        QStringLiteral("the desktop's background settings refused the change"), std::move(done));
}

QString GsettingsWallpaperSetting::picturePath(const QJsonObject& setting) const
{
    // The saved text is passed on as the tool printed it, quotes included; a missing entry gives
    // an empty string.
    return localPicture(
        setting.value(QStringLiteral("keys")).toObject().value(m_schema.pictureKeys.first()).toString());
}
