#pragma once

#include "Platform/DesktopSettingsPages.h"

#include <QString>
#include <QStringList>
#include <functional>

// The settings applications of the desktops that have one: GNOME Settings
// (gnome-control-center, which opens at a named panel) and KDE System
// Settings (systemsettings, opened at its start). Chosen by the session's
// XDG_CURRENT_DESKTOP and whether the program is installed.
class ControlCenterSettingsPages : public DesktopSettingsPages
{
public:
    // Whether a program is on PATH; starts a detached program.
    using ProgramCheck = std::function<bool(const QString& program)>;
    using Launcher = std::function<bool(const QString& program, const QStringList& arguments)>;

    // desktops: XDG_CURRENT_DESKTOP's colon-separated names.
    ControlCenterSettingsPages(const QString& desktops, ProgramCheck hasProgram, Launcher launch);

    // Over the environment, PATH and QProcess::startDetached.
    static ControlCenterSettingsPages forSession();

    QString appName() const override;
    bool canOpen(Page page) const override;
    bool open(Page page) override;

    // The command open() runs for a page; an empty program when none.
    struct Command {
        QString program;
        QStringList arguments;
    };
    Command command(Page page) const;

private:
    enum class Kind { none, gnome, kde };

    Kind m_kind = Kind::none;
    Launcher m_launch;
};
