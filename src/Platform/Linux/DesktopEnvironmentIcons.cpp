/*
 * Reads and switches the desktop's own icons by running a settings tool with arguments from a
 * fixed table. The constructor picks the session's backend from the desktop name and an
 * availability test; followProgram can later replace it by the backend of the program that draws
 * the icons, or return to the session's. Queries and changes go to whichever backend is current
 * and report through a callback. The static parsers turn a tool's answer into visible, hidden or
 * no answer. Backends are passed around as pointers into the table, which is built once and never
 * changed, so they stay valid.
 */
#include "Platform/Linux/DesktopEnvironmentIcons.h"

#include "Core/Log.h"
#include "Platform/CommandRunner.h"

#include <QHash>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

// Serves both as the extension's folder name below the data folders and as the argument that names
// it to gnome-extensions.
const QString kDingUuid = QStringLiteral("ding@rastersoft.com");

// The parsers compare or convert a whole answer, so the line end that a tool prints after it has
// to go first.
QString trimmedText(const QByteArray& output)
{
    return QString::fromUtf8(output).trimmed();
}

} // namespace

const std::vector<DesktopEnvironmentIcons::Backend>& DesktopEnvironmentIcons::backends()
{
    // Rows are filled by position: the three argument lists stand in the order read, hide, show.
    // They share one type, so a swapped pair would still compile and turn hiding into showing.
    // Xfce's property may not exist yet, hence --create, which needs the type given with -t.
    static const std::vector<Backend> table = {
        {QStringLiteral("xfdesktop"), {QStringLiteral("XFCE")}, QStringLiteral("xfconf-query"), QString(),
            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                QStringLiteral("/desktop-icons/style")},
            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                QStringLiteral("/desktop-icons/style"), QStringLiteral("--create"), QStringLiteral("-t"),
                QStringLiteral("int"), QStringLiteral("-s"), QStringLiteral("0")},
            {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                QStringLiteral("/desktop-icons/style"), QStringLiteral("--create"), QStringLiteral("-t"),
                QStringLiteral("int"), QStringLiteral("-s"), QStringLiteral("2")},
            &DesktopEnvironmentIcons::parseXfdesktopStyle},
        {QStringLiteral("nemo"), {QStringLiteral("X-Cinnamon"), QStringLiteral("Cinnamon")},
            QStringLiteral("gsettings"), QString(),
            {QStringLiteral("get"), QStringLiteral("org.nemo.desktop"), QStringLiteral("desktop-layout")},
            {QStringLiteral("set"), QStringLiteral("org.nemo.desktop"), QStringLiteral("desktop-layout"),
                QStringLiteral("false::false")},
            // Nemo's default: icons on the primary screen.
            {QStringLiteral("set"), QStringLiteral("org.nemo.desktop"), QStringLiteral("desktop-layout"),
                QStringLiteral("true::false")},
            &DesktopEnvironmentIcons::parseNemoLayout},
        {QStringLiteral("caja"), {QStringLiteral("MATE")}, QStringLiteral("gsettings"), QString(),
            {QStringLiteral("get"), QStringLiteral("org.mate.background"), QStringLiteral("show-desktop-icons")},
            {QStringLiteral("set"), QStringLiteral("org.mate.background"), QStringLiteral("show-desktop-icons"),
                QStringLiteral("false")},
            {QStringLiteral("set"), QStringLiteral("org.mate.background"), QStringLiteral("show-desktop-icons"),
                QStringLiteral("true")},
            &DesktopEnvironmentIcons::parseGsettingsBool},
        {QStringLiteral("gnome-desktop-icons"), {QStringLiteral("GNOME"), QStringLiteral("ubuntu")},
            QStringLiteral("gnome-extensions"), QStringLiteral("gnome-shell/extensions/") + kDingUuid,
            {QStringLiteral("info"), kDingUuid}, {QStringLiteral("disable"), kDingUuid},
            {QStringLiteral("enable"), kDingUuid}, &DesktopEnvironmentIcons::parseExtensionInfo},
    };
    return table;
}

// A row has to name the desktop and pass the availability test; a row that fails either is passed
// over and the search goes on. "ubuntu:GNOME" is cut to "ubuntu", which the last row lists beside
// "GNOME".
const DesktopEnvironmentIcons::Backend* DesktopEnvironmentIcons::select(
    const QString& currentDesktop, const Availability& available)
{
    // Only the first name says which desktop runs: "Budgie:GNOME" is Budgie,
    // where a GNOME Shell extension would change nothing.
    const QString first = currentDesktop.section(QLatin1Char(':'), 0, 0).trimmed();
    // Also reached by a value such as ":GNOME", whose first part is empty.
    if (first.isEmpty())
        return nullptr;
    for (const Backend& backend : backends()) {
        if (backend.desktops.contains(first, Qt::CaseInsensitive) && available(backend))
            return &backend;
    }
    return nullptr;
}

// The returned function keeps a reference to the runner, so the runner has to outlive it and each
// copy of it, such as the one in m_available.
DesktopEnvironmentIcons::Availability DesktopEnvironmentIcons::systemAvailability(const CommandRunner& runner)
{
    return [&runner](const Backend& backend) {
        if (!runner.hasProgram(backend.program))
            return false;
        // A row without a data path needs only its program. GNOME's row has one because
        // gnome-extensions can be installed without this extension; locate answers with an empty
        // string when no data folder holds it.
        return backend.requiredDataPath.isEmpty()
            || !QStandardPaths::locate(
                QStandardPaths::GenericDataLocation, backend.requiredDataPath, QStandardPaths::LocateDirectory)
                    .isEmpty();
    };
}

// Members are initialised in the order the class declares them, so m_sessionBackend has to stay
// declared before m_backend, which copies it.
DesktopEnvironmentIcons::DesktopEnvironmentIcons(
    CommandRunner& runner, const QString& currentDesktop, const Availability& available, QObject* parent)
    : DesktopIcons(parent)
    , m_runner(runner)
    , m_available(available)
    , m_sessionBackend(select(currentDesktop, available))
    , m_backend(m_sessionBackend)
{
}

const DesktopEnvironmentIcons::Backend* DesktopEnvironmentIcons::selectForProgram(
    const QString& iconProgram, const Availability& available)
{
    // Translates a program's name to a row's name, as the two can differ: "nemo-desktop" leads to
    // the row "nemo". A program not listed here, such as "plasmashell", gives an empty name and so
    // no backend.
    static const QHash<QString, QString> settingOf = {
        {QStringLiteral("xfdesktop"), QStringLiteral("xfdesktop")},
        {QStringLiteral("nemo-desktop"), QStringLiteral("nemo")},
        {QStringLiteral("caja"), QStringLiteral("caja")},
        {QStringLiteral("desktop-icons"), QStringLiteral("gnome-desktop-icons")},
    };
    const QString name = settingOf.value(iconProgram);
    for (const Backend& backend : backends()) {
        if (!name.isEmpty() && backend.name == name && available(backend))
            return &backend;
    }
    return nullptr;
}

// An empty name means no program is known and restores the session's choice. A named program
// without an available backend leaves none, even where the session's own would work, so
// isSupported turns false.
void DesktopEnvironmentIcons::followProgram(const QString& iconProgram)
{
    m_backend = iconProgram.isEmpty() ? m_sessionBackend : selectForProgram(iconProgram, m_available);
}

QString DesktopEnvironmentIcons::backendName() const
{
    return m_backend ? m_backend->name : QString();
}

// Doubt counts as visible: no backend, a failed command and an answer the parser cannot read each
// report true.
void DesktopEnvironmentIcons::queryVisible(std::function<void(bool visible)> done)
{
    if (!m_backend) {
        // Queued, so that done does not run before this call has returned. With this object as the
        // context, the call is dropped if the object is destroyed first.
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(true); }, Qt::QueuedConnection);
        return;
    }
    // Kept apart from m_backend because followProgram may change that before the answer comes; the
    // output has to go to the parser of the tool that was asked.
    const Backend* backend = m_backend;
    m_runner.run(backend->program, backend->readArguments,
        [backend, done = std::move(done)](const CommandRunner::Result& result) {
            if (!result.succeeded()) {
                done(true);
                return;
            }
            done(backend->parseVisible(result.standardOutput).value_or(true));
        });
}

// The result tells only whether the tool succeeded; the setting is not read back. Without a
// backend it is false, again delivered through the event loop.
void DesktopEnvironmentIcons::setVisible(bool visible, std::function<void(bool ok)> done)
{
    if (!m_backend) {
        QMetaObject::invokeMethod(
            this, [done = std::move(done)] { done(false); }, Qt::QueuedConnection);
        return;
    }
    const Backend* backend = m_backend;
    m_runner.run(backend->program, visible ? backend->showArguments : backend->hideArguments,
        [backend, visible, done = std::move(done)](const CommandRunner::Result& result) {
            if (!result.succeeded())
                qCWarning(lcPlatform) << "could not" << (visible ? "show" : "hide") << "desktop icons through"
                                      << backend->name;
            done(result.succeeded());
        });
}

// "2" gives visible and "0" hidden; any other number counts as visible too. Empty or non-numeric
// text gives no answer.
std::optional<bool> DesktopEnvironmentIcons::parseXfdesktopStyle(const QByteArray& output)
{
    bool ok = false;
    const int style = trimmedText(output).toInt(&ok);
    if (!ok)
        return std::nullopt;
    return style != 0;
}

// Matches exactly the two words gsettings prints for a boolean; other text gives no answer rather
// than hidden.
std::optional<bool> DesktopEnvironmentIcons::parseGsettingsBool(const QByteArray& output)
{
    const QString text = trimmedText(output);
    if (text == QLatin1String("true"))
        return true;
    if (text == QLatin1String("false"))
        return false;
    return std::nullopt;
}

std::optional<bool> DesktopEnvironmentIcons::parseNemoLayout(const QByteArray& output)
{
    // A string such as 'true::false': icons on the primary screen, then on the others.
    static const QRegularExpression layout(QStringLiteral("^'(true|false)::(true|false)'$"));
    // The quotes in the pattern are needed because gsettings prints strings inside them. Icons on
    // either kind of screen count as visible, so 'false::true' gives true and only 'false::false'
    // gives false.
    const QRegularExpressionMatch match = layout.match(trimmedText(output));
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1) == QLatin1String("true") || match.captured(2) == QLatin1String("true");
}

std::optional<bool> DesktopEnvironmentIcons::parseExtensionInfo(const QByteArray& output)
{
    // Newer tools print "Enabled: Yes|No", older ones only "State: ENABLED|DISABLED|...".
    static const QRegularExpression enabled(
        QStringLiteral("^\\s*Enabled:\\s*(\\S+)\\s*$"), QRegularExpression::MultilineOption);
    static const QRegularExpression state(
        QStringLiteral("^\\s*State:\\s*(\\S+)\\s*$"), QRegularExpression::MultilineOption);
    const QString text = QString::fromUtf8(output);
    // The Enabled line decides over State when both are there: "Enabled: No" gives hidden whatever
    // State says. The multiline option lets each pattern find its line anywhere in the output.
    const QRegularExpressionMatch enabledMatch = enabled.match(text);
    if (enabledMatch.hasMatch()) {
        const QString value = enabledMatch.captured(1).toLower();
        if (value == QLatin1String("yes"))
            return true;
        if (value == QLatin1String("no"))
            return false;
    }
    // Reached when there is no Enabled line or its word is neither yes nor no. A State other than
    // these two words, such as DISABLED or ERROR, counts as hidden; without a State line there is
    // no answer.
    const QRegularExpressionMatch stateMatch = state.match(text);
    if (!stateMatch.hasMatch())
        return std::nullopt;
    const QString value = stateMatch.captured(1).toUpper();
    return value == QLatin1String("ENABLED") || value == QLatin1String("ACTIVE");
}
