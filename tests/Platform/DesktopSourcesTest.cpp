#include "Platform/DesktopSources.h"
#include "support/FakeDesktopSources.h"

#include <gtest/gtest.h>

TEST(DesktopSources, AddressesNameAKindAndASource)
{
    using K = DesktopSources::Kind;
    struct Case {
        const char* address;
        std::optional<std::pair<K, QString>> parsed;
    };
    const Case cases[] = {
        {"eds:calendar/system-calendar", std::make_pair(K::calendar, QString("system-calendar"))},
        {"eds:tasks/a/b", std::make_pair(K::tasks, QString("a/b"))},
        {"eds:contacts/1f2e", std::make_pair(K::contacts, QString("1f2e"))},
        {"eds:calendar/", std::nullopt},
        {"eds:/uid", std::nullopt},
        {"eds:mail/uid", std::nullopt},
        {"/home/ada/eds:calendar/x.ics", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DesktopSources::parseAddress(QString::fromLatin1(c.address)), c.parsed) << c.address;
    EXPECT_EQ(DesktopSources::address(K::tasks, "list-1"), QString("eds:tasks/list-1"));
}

TEST(DesktopSources, TheServedFolderIsReadThroughTheServiceOnlyWhileItListsSources)
{
    const QStringList paths {"/home/ada/.local/share/evolution/calendar", "/home/ada/.calendars",
        "/home/ada/.local/share/evolution-backup/old.ics", "/home/ada/.local/share/evolution"};
    FakeDesktopSources service;
    EXPECT_EQ(service.withSources(paths, DesktopSources::Kind::calendar), paths) << "nothing listed: files as before";
    service.calendars = {"eds:calendar/system-calendar"};
    EXPECT_EQ(service.withSources(paths, DesktopSources::Kind::calendar),
        QStringList({"/home/ada/.calendars", "/home/ada/.local/share/evolution-backup/old.ics",
            "eds:calendar/system-calendar"}));
    EXPECT_EQ(service.withSources(paths, DesktopSources::Kind::tasks), paths);
}
