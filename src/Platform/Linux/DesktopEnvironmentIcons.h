#pragma once

#include "Platform/DesktopIcons.h"

#include <QStringList>
#include <optional>
#include <vector>

class CommandRunner;

// The icon setting of the running desktop, through its own settings tool:
//   Xfce      xfdesktop's /desktop-icons/style (0 = none, 2 = file icons)
//   Cinnamon  Nemo's org.nemo.desktop desktop-layout ('false::false' = none)
//   MATE      Caja's org.mate.background show-desktop-icons
//   GNOME     the desktop-icons extension, switched off and on like in the
//             Extensions app
// Each desktop picks up these settings at once. LXQt/PCManFM-Qt and LXDE keep
// the setting in a file the running desktop does not re-read, KDE Plasma has
// no single switch; those count as unsupported.
class DesktopEnvironmentIcons : public DesktopIcons
{
    Q_OBJECT
public:
    struct Backend {
        QString name;
        QStringList desktops; // XDG_CURRENT_DESKTOP names it serves (compared case-insensitively)
        QString program; // the settings tool
        QString requiredDataPath; // must exist below an XDG data folder, when set
        QStringList readArguments;
        QStringList hideArguments;
        QStringList showArguments;
        // The tool's output to visible/hidden; empty when it makes no sense.
        std::optional<bool> (*parseVisible)(const QByteArray& output);
    };

    static const std::vector<Backend>& backends();

    // Whether a backend can serve the session: its program exists and, when
    // asked for, its data folder does.
    using Availability = std::function<bool(const Backend&)>;
    // The backend for the first desktop named in currentDesktop (the
    // colon-separated XDG_CURRENT_DESKTOP), when it is available; nullptr
    // when none.
    static const Backend* select(const QString& currentDesktop, const Availability& available);

    // Backend availability checked against PATH (through runner) and the XDG data folders.
    static Availability systemAvailability(const CommandRunner& runner);

    DesktopEnvironmentIcons(
        CommandRunner& runner, const QString& currentDesktop, const Availability& available, QObject* parent = nullptr);

    bool isSupported() const override { return m_backend != nullptr; }
    void followProgram(const QString& iconProgram) override;
    // The backend for an icon program; nullptr for one without a setting
    // (pcmanfm-qt, plasmashell) or when it is not available.
    static const Backend* selectForProgram(const QString& iconProgram, const Availability& available);
    QString backendName() const override;
    void queryVisible(std::function<void(bool visible)> done) override;
    void setVisible(bool visible, std::function<void(bool ok)> done) override;

    // Parsers of the tools' answers.
    static std::optional<bool> parseXfdesktopStyle(const QByteArray& output);
    static std::optional<bool> parseGsettingsBool(const QByteArray& output);
    static std::optional<bool> parseNemoLayout(const QByteArray& output);
    static std::optional<bool> parseExtensionInfo(const QByteArray& output);

private:
    CommandRunner& m_runner;
    Availability m_available;
    const Backend* m_sessionBackend = nullptr;
    const Backend* m_backend = nullptr;
};
