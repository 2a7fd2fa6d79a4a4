#pragma once

#include "Platform/LoginItem.h"

#include <QByteArray>
#include <optional>

// The login item as an XDG autostart entry: $XDG_CONFIG_HOME/autostart/kivo.desktop
// whose Exec line names this program. The file itself is the state: status is
// read back from it every time, so a change made by the desktop's own session
// settings (Hidden=true, X-GNOME-Autostart-enabled=false) is seen.
class XdgAutostart : public LoginItem
{
public:
    explicit XdgAutostart(const QString& filePath = defaultFilePath(), const QString& program = currentProgram());

    static QString defaultFilePath();
    // The file to start at login: the AppImage when running from one (its
    // mounted path changes every run), else the running executable when it is
    // installed, else an installed kivo on PATH. Empty when there is none: a
    // copy run from its build folder is tried, not installed, and starting it
    // at every login would outlive the try.
    static QString currentProgram();
    // The choice above over given facts.
    static QString programToStart(const QString& appImage, const QString& running, const QString& onPath);
    // Whether program sits in an installed prefix: <prefix>/bin/<name> with
    // the desktop entry at <prefix>/share/applications/kivo.desktop.
    static bool isInstalled(const QString& program);

    // The Exec value for program: one argument in double quotes, escaped as
    // the Desktop Entry rules ask (quoting, then the string-value escapes,
    // "%%" for a literal percent sign). Empty when program is not an absolute
    // path or holds characters an Exec line cannot carry (control characters).
    static std::optional<QString> execValue(const QString& program);
    // The whole entry written for an Exec value.
    static QByteArray entryContents(const QString& exec);

    bool canRegister() const override { return !m_program.isEmpty(); }
    Status status() const override;
    bool registerItem(QString& error) override;
    bool unregisterItem(QString& error) override;

    QString filePath() const { return m_filePath; }

private:
    QString m_filePath;
    QString m_program;
};
