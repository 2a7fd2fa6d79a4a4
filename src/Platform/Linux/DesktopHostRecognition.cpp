/*
 * Derives from one set of observations which program draws the desktop icons, which wallpaper
 * setting belongs to it and which compositor runs. A single table ties each program to its setting
 * and its session, and the small lookups read it. The function recognise combines them, trying
 * desktop windows first, then bus names, then processes, where a later source is used only while
 * no program has been found. Nothing is kept between calls, so the same observations give the same
 * facts.
 */
#include "Platform/Linux/DesktopHostRecognition.h"

namespace {

const QString kGnomeShellName = QStringLiteral("org.gnome.Shell");
const QString kPlasmaName = QStringLiteral("org.kde.plasmashell");
const QString kKWinName = QStringLiteral("org.kde.KWin");
// GNOME's desktop-icons extension runs in a process of its own that owns
// this name.
const QString kDesktopIconsName = QStringLiteral("com.rastersoft.ding");
// A name for the extension within these rules; the process itself is called gjs and is told by its
// arguments.
const QString kDesktopIconsProgram = QStringLiteral("desktop-icons");

// An empty setting means that no wallpaper setting goes with the program; an empty session means
// that it is not expected from the desktop's name.
struct Program {
    QString name;
    QString setting;
    QString session; // first XDG_CURRENT_DESKTOP word of the desktop that starts it
};

// Sessions have to be in lower case, because expectedIconProgram lowers the name before comparing.
// The table copies kDesktopIconsProgram while it is initialised, so it has to stay below that
// constant.
const Program kPrograms[] = {
    {QStringLiteral("xfdesktop"), QStringLiteral("xfconf"), QStringLiteral("xfce")},
    {QStringLiteral("pcmanfm-qt"), QStringLiteral("pcmanfm-qt"), QStringLiteral("lxqt")},
    {QStringLiteral("plasmashell"), QStringLiteral("plasma"), QStringLiteral("kde")},
    {QStringLiteral("caja"), QStringLiteral("mate"), QStringLiteral("mate")},
    {QStringLiteral("nemo-desktop"), QStringLiteral("cinnamon"), QStringLiteral("x-cinnamon")},
    {QStringLiteral("pcmanfm"), QString(), QStringLiteral("lxde")},
    {kDesktopIconsProgram, QStringLiteral("gnome"), QString()},
};

} // namespace

QStringList DesktopHostRecognition::watchedBusNames()
{
    return {kGnomeShellName, kPlasmaName, kKWinName, kDesktopIconsName};
}

// Window instance and class are compared without regard to case, the process name exactly; one
// match is enough. A class "Xfdesktop" gives "xfdesktop". Whole names are compared, so
// "pcmanfm-qt" is not taken for "pcmanfm".
QString DesktopHostRecognition::iconProgramOf(
    const QString& instance, const QString& windowClass, const QString& processName, const QStringList& arguments)
{
    // GNOME's icons come from a gjs script inside the extension's folder.
    if (processName == QLatin1String("gjs")
        && std::any_of(arguments.cbegin(), arguments.cend(),
            [](const QString& argument) { return argument.contains(QLatin1String("ding@rastersoft.com")); })) {
        return kDesktopIconsProgram;
    }
    for (const Program& program : kPrograms) {
        // The extension is recognised only by its script above, not by a window or process that
        // happens to bear this name.
        if (program.name == kDesktopIconsProgram)
            continue;
        const bool named = instance.compare(program.name, Qt::CaseInsensitive) == 0
            || windowClass.compare(program.name, Qt::CaseInsensitive) == 0 || processName == program.name;
        if (named)
            return program.name;
    }
    return {};
}

// No row has an empty name, so recognise can pass an unknown program and gets an empty setting
// back.
QString DesktopHostRecognition::wallpaperSettingOf(const QString& iconProgram)
{
    for (const Program& program : kPrograms) {
        if (program.name == iconProgram)
            return program.setting;
    }
    return {};
}

QString DesktopHostRecognition::expectedIconProgram(const QString& currentDesktop)
{
    // Only the first name says which desktop runs ("Budgie:GNOME" is Budgie).
    const QString first = currentDesktop.section(QLatin1Char(':'), 0, 0).trimmed().toLower();
    if (first.isEmpty())
        return {};
    // "XFCE" arrives here as "xfce" and gives "xfdesktop". "GNOME" finds no row, so a GNOME
    // session has no expected icon program.
    for (const Program& program : kPrograms) {
        if (!program.session.isEmpty() && program.session == first)
            return program.name;
    }
    return {};
}

DesktopHostFacts DesktopHostRecognition::recognise(const Observations& seen)
{
    DesktopHostFacts facts;
    // Either sign is enough: an XWayland server implies a Wayland session even when the
    // environment does not tell.
    facts.wayland = seen.waylandEnvironment || seen.xwayland;
    // A running window manager's own statement decides. Without one, desktop windows are assumed
    // to work on X11 and not under Wayland.
    facts.desktopWindows = seen.windowManager ? seen.supportsDesktopType : !facts.wayland;
    QStringList evidence;

    // A window of the desktop type says most surely who draws the icons.
    for (const DesktopWindow& window : seen.desktopWindows) {
        const QString program
            = iconProgramOf(window.instance, window.windowClass, window.processName, window.processArguments);
        // Windows of other programs are passed over, so one lying first in the list does not hide
        // the real icon program.
        if (!program.isEmpty()) {
            facts.iconProgram = program;
            evidence << QStringLiteral("a desktop window of %1").arg(program);
            break;
        }
    }
    // Under Wayland the desktop's programs have no X11 windows; their bus
    // names and processes tell.
    if (facts.iconProgram.isEmpty() && seen.busNames.contains(kDesktopIconsName)) {
        facts.iconProgram = kDesktopIconsProgram;
        evidence << QStringLiteral("GNOME's desktop-icons extension on the session bus");
    }
    // Unlike the extension's name, this one counts only under Wayland; on X11 plasmashell is
    // accepted only through a desktop window.
    if (facts.iconProgram.isEmpty() && facts.wayland && seen.busNames.contains(kPlasmaName)) {
        facts.iconProgram = QStringLiteral("plasmashell");
        evidence << QStringLiteral("plasmashell on the session bus");
    }
    if (facts.iconProgram.isEmpty() && facts.wayland) {
        for (const auto& [name, arguments] : seen.processes) {
            const QString program = iconProgramOf(QString(), QString(), name, arguments);
            // A process is weaker proof than a window, so just these two programs are accepted. A
            // caja process, for one, may only be showing folders.
            if (program == kDesktopIconsProgram || program == QLatin1String("plasmashell")) {
                facts.iconProgram = program;
                evidence << QStringLiteral("the %1 process").arg(program);
                break;
            }
        }
    }
    // Has to follow the last step that sets iconProgram and precede the compositor rules below,
    // which fill the setting only where this left it empty.
    facts.wallpaperSetting = wallpaperSettingOf(facts.iconProgram);

    if (facts.wayland) {
        // Sway's socket is asked first and wins over bus names. If none of the three is found, the
        // compositor stays empty.
        if (!seen.swaySocket.isEmpty()) {
            facts.compositor = QStringLiteral("sway");
            evidence << QStringLiteral("sway's socket");
        } else if (seen.busNames.contains(kGnomeShellName)) {
            facts.compositor = QStringLiteral("gnome-shell");
            evidence << QStringLiteral("GNOME Shell on the session bus");
        } else if (seen.busNames.contains(kKWinName)) {
            facts.compositor = QStringLiteral("kwin");
            evidence << QStringLiteral("KWin on the session bus");
        }
        // The compositor draws the background itself; its setting is fed.
        if (facts.wallpaperSetting.isEmpty() && facts.compositor == QLatin1String("sway"))
            facts.wallpaperSetting = QStringLiteral("sway");
        // Covers GNOME without the icons extension: no icon program is known, yet the setting
        // becomes "gnome". KWin alone adds no setting.
        if (facts.wallpaperSetting.isEmpty() && facts.compositor == QLatin1String("gnome-shell"))
            facts.wallpaperSetting = QStringLiteral("gnome");
    }
    // Only a guess from the session's name, so it is left empty once a program was really seen.
    if (facts.iconProgram.isEmpty())
        facts.expectedIconProgram = expectedIconProgram(seen.currentDesktop);

    // From here on only the evidence text grows; the other facts are settled.
    if (seen.xwayland)
        evidence << QStringLiteral("an XWayland display");
    if (seen.windowManager && !seen.supportsDesktopType)
        evidence << QStringLiteral("a window manager without desktop windows");
    facts.evidence = evidence.join(QStringLiteral(", "));
    return facts;
}
