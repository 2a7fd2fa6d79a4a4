/*
 * Decides once, at construction, which desktop's settings program serves the session, and from
 * then on derives the name, the command and the ability to open from that one choice. Opening a
 * page builds the command and passes it to the injected launcher. Without a matching desktop and
 * an installed program the command stays empty, and every request is declined.
 */
#include "Platform/Linux/ControlCenterSettingsPages.h"

#include <QProcess>
#include <QStandardPaths>

namespace {

const QString kGnomeProgram = QStringLiteral("gnome-control-center");
const QString kKdeProgram = QStringLiteral("systemsettings");

// Compares whole names without regard to case, so "gnome" matches "GNOME" but "GNOME-Classic" does
// not.
bool names(const QStringList& desktops, const QStringList& wanted)
{
    for (const QString& desktop : desktops) {
        for (const QString& name : wanted) {
            if (desktop.compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

} // namespace

ControlCenterSettingsPages::ControlCenterSettingsPages(
    const QString& desktops, ProgramCheck hasProgram, Launcher launch)
    : m_launch(std::move(launch))
{
    // "ubuntu:GNOME" becomes two names, and the second one matches. GNOME's group is tested first;
    // if its program is missing, the KDE test still runs. An empty hasProgram leaves the kind at
    // none.
    const QStringList list = desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Desktops built on GNOME's settings application use it too.
    if (names(list, {QStringLiteral("GNOME"), QStringLiteral("Unity"), QStringLiteral("Budgie")}) && hasProgram
        && hasProgram(kGnomeProgram))
        m_kind = Kind::gnome;
    else if (names(list, {QStringLiteral("KDE")}) && hasProgram && hasProgram(kKdeProgram))
        m_kind = Kind::kde;
}

ControlCenterSettingsPages ControlCenterSettingsPages::forSession()
{
    return ControlCenterSettingsPages(
        qEnvironmentVariable("XDG_CURRENT_DESKTOP"),
        [](const QString& program) { return !QStandardPaths::findExecutable(program).isEmpty(); },
        [](const QString& program, const QStringList& arguments) {
            // True means that the process was started; it runs on independently of this one.
            return QProcess::startDetached(program, arguments);
        });
}

QString ControlCenterSettingsPages::appName() const
{
    switch (m_kind) {
    case Kind::gnome:
        return QStringLiteral("Settings");
    case Kind::kde:
        return QStringLiteral("System Settings");
    case Kind::none:
        break;
    }
    return QString();
}

ControlCenterSettingsPages::Command ControlCenterSettingsPages::command(Page page) const
{
    switch (m_kind) {
    case Kind::gnome:
        // Location services are the privacy switch GNOME holds for this app;
        // its panel id has been stable across GNOME releases.
        Q_UNUSED(page);
        return {kGnomeProgram, {QStringLiteral("location")}};
    case Kind::kde:
        // Plasma has no page for these; its settings open at their start.
        return {kKdeProgram, {}};
    case Kind::none:
        break;
    }
    return {};
}

bool ControlCenterSettingsPages::canOpen(Page page) const
{
    // Relies on command() giving an empty program for Kind::none, so open() and this test share
    // one rule.
    return !command(page).program.isEmpty();
}

bool ControlCenterSettingsPages::open(Page page)
{
    const Command run = command(page);
    if (run.program.isEmpty() || !m_launch)
        return false;
    return m_launch(run.program, run.arguments);
}
