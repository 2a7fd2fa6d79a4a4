/*
 * Checks two steps of opening a desktop settings page: choosing the settings program from the
 * desktop's name and what is installed, and following a link either to that program or to a tab of
 * the application itself. The first test passes lambdas for the lookup and the launch, so no real
 * program is started. The second puts a recording fake in place of the desktop and listens for the
 * notification posted when the desktop cannot help. Both run through a table and trace the row, so
 * a failure names its case.
 */
#include "Platform/Linux/ControlCenterSettingsPages.h"
#include "Platform/NotificationCenter.h"
#include "Platform/SystemSettingsLinks.h"

#include <gtest/gtest.h>

namespace {

using Page = DesktopSettingsPages::Page;

TEST(ControlCenterSettingsPages, PicksTheDesktopsOwnSettingsApplication)
{
    // An empty program stands for a refusal: no name, no page and nothing launched.
    struct Case {
        const char* desktops;
        QStringList installed;
        QString app;
        QString program;
        QStringList arguments;
    };
    const QString gnome = QStringLiteral("gnome-control-center");
    const QString kde = QStringLiteral("systemsettings");
    // GNOME is found as one entry of a colon-separated list, and KDE is matched in either case.
    // The last three rows are refusals: nothing installed, a desktop without a known program
    // although both are installed, and no desktop name.
    const Case cases[] = {
        {"GNOME", {gnome}, QStringLiteral("Settings"), gnome, {QStringLiteral("location")}},
        {"ubuntu:GNOME", {gnome}, QStringLiteral("Settings"), gnome, {QStringLiteral("location")}},
        {"Budgie:GNOME", {gnome}, QStringLiteral("Settings"), gnome, {QStringLiteral("location")}},
        {"KDE", {kde}, QStringLiteral("System Settings"), kde, {}},
        {"kde", {kde}, QStringLiteral("System Settings"), kde, {}},
        {"GNOME", {}, QString(), QString(), {}},
        {"XFCE", {gnome, kde}, QString(), QString(), {}},
        {"", {gnome}, QString(), QString(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.desktops);
        QList<std::pair<QString, QStringList>> launched;
        ControlCenterSettingsPages pages(
            QString::fromLatin1(c.desktops), [&c](const QString& program) { return c.installed.contains(program); },
            [&launched](const QString& program, const QStringList& arguments) {
                launched.append({program, arguments});
                return true;
            });
        EXPECT_EQ(pages.appName(), c.app);
        EXPECT_EQ(pages.canOpen(Page::location), !c.program.isEmpty());
        // Opens a different page from the one asked about above, so both pages are covered. The
        // GNOME rows expect the "location" argument for privacy too.
        EXPECT_EQ(pages.open(Page::privacy), !c.program.isEmpty());
        if (c.program.isEmpty()) {
            EXPECT_TRUE(launched.isEmpty());
        } else {
            // Stops here on a wrong count, since first() must not be called on an empty list.
            ASSERT_EQ(launched.size(), 1);
            EXPECT_EQ(launched.first().first, c.program);
            EXPECT_EQ(launched.first().second, c.arguments);
        }
    }
}

// A settings page the test says exists or not, recording what it opens.
class Pages : public DesktopSettingsPages
{
public:
    // Steers appName and canOpen but not open, so a caller that opens a page without one being
    // present is caught by the record.
    bool present = false;
    bool starts = true;
    QList<Page> opened;
    QString appName() const override { return present ? QStringLiteral("Settings") : QString(); }
    bool canOpen(Page) const override { return present; }
    bool open(Page page) override
    {
        // Recorded before the result is returned, so a start that fails still leaves its entry.
        opened << page;
        return starts;
    }
};

TEST(SystemSettingsLinks, PrivacyAndLocationGoToTheDesktopWhereItHasAPage)
{
    struct Case {
        const char* name;
        QString link;
        bool present;
        bool starts;
        QList<Page> opened;
        QStringList posted;
    };
    // Where the application does not start, both lists are filled: the page is tried first, then
    // the tab is posted.
    const Case cases[] = {
        {"location with a page", SystemSettingsLinks::location, true, true, {Page::location}, {}},
        {"privacy with a page", SystemSettingsLinks::privacy, true, true, {Page::privacy}, {}},
        {"location without one", SystemSettingsLinks::location, false, true, {}, {QStringLiteral("privacy-location")}},
        {"a settings application that does not start", SystemSettingsLinks::location, true, false, {Page::location},
            {QStringLiteral("privacy-location")}},
        {"input activity is always ours", SystemSettingsLinks::accessibility, true, true, {},
            {QStringLiteral("privacy-accessibility")}},
        {"calendars are always ours", SystemSettingsLinks::calendars, true, true, {},
            {QStringLiteral("privacy-calendars")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NotificationCenter center;
        Pages pages;
        pages.present = c.present;
        pages.starts = c.starts;
        QStringList posted;
        // The observer must be in place before the link is opened. The list is read straight
        // afterwards with no event loop in between, so the notification has to arrive within the
        // call.
        center.observe(QStringLiteral("zelt.settings.openTab"), &center,
            [&posted](const Notification& n) { posted << n.userInfo.value(QStringLiteral("tab")).toString(); });
        SystemSettingsLinks links(center, &pages);
        // True in each row, because falling back to a tab also counts as opened.
        EXPECT_TRUE(links.open(c.link));
        EXPECT_EQ(pages.opened, c.opened);
        EXPECT_EQ(posted, c.posted);
    }
}

} // namespace
