/*
 * Pins down small value types of the models: their equality has to look at each field, and their
 * text forms are read back from the exact spelling alone. The raw-value tests write an enumerator
 * with rawValue and read it with fromRawValue, where foreign text gives an empty optional instead
 * of a default. The tables are run in a loop, and SCOPED_TRACE names the row that failed.
 */
#include "Models/AppUsage.h"
#include "Models/ContributionLayout.h"
#include "Models/DesktopCategory.h"
#include "Models/DeviceBattery.h"
#include "Models/FocusState.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(AppUsageRecord, EqualityAndHashCoverEveryField)
{
    const AppUsage base {QStringLiteral("org.example.editor"), QStringLiteral("Editor"), 125.5,
        QStringLiteral("/usr/share/applications/editor.desktop")};

    AppUsage same = base;
    EXPECT_EQ(same, base);
    EXPECT_EQ(qHash(same), qHash(base));
    // Equal records must agree under a seed too, since QHash and QSet pass one to qHash.
    EXPECT_EQ(qHash(same, 17), qHash(base, 17));
    EXPECT_EQ(base.id(), QStringLiteral("org.example.editor"));

    // Each row makes one edit to a fresh copy of base, so it fails when operator== skips just that
    // field. The icon path is tried as absent, as present but null, and as another text.
    struct Change {
        const char* what;
        std::function<void(AppUsage&)> apply;
    };
    const Change changes[] = {
        {"bundleID", [](AppUsage& u) { u.bundleID = QStringLiteral("org.example.viewer"); }},
        {"name", [](AppUsage& u) { u.name = QStringLiteral("Editor Pro"); }},
        {"seconds", [](AppUsage& u) { u.seconds += 1; }},
        {"iconPath absent", [](AppUsage& u) { u.iconPath.reset(); }},
        {"iconPath empty", [](AppUsage& u) { u.iconPath = QString(); }},
        {"iconPath other", [](AppUsage& u) { u.iconPath = QStringLiteral("/opt/editor.desktop"); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        AppUsage changed = base;
        change.apply(changed);
        // Hashes are not compared here, because unequal records may share one.
        EXPECT_NE(changed, base);
    }
}

TEST(AppUsageRecord, IconPathFromAbsentToPresentMakesRecordsDiffer)
{
    const AppUsage withoutIcon {QStringLiteral("org.example.mail"), QStringLiteral("Mail"), 60, std::nullopt};
    AppUsage withIcon = withoutIcon;
    withIcon.iconPath = QStringLiteral("/usr/share/applications/mail.desktop");
    EXPECT_NE(withoutIcon, withIcon);

    // Same app, same name, different seconds: two distinct set members.
    AppUsage later = withoutIcon;
    later.seconds = 61;
    // Four values go in and three remain: the repeat of withoutIcon merges, while an icon path or
    // one more second makes a new member. Two of the members share an id(), so it cannot stand in
    // for equality.
    const QSet<AppUsage> set {withoutIcon, withoutIcon, withIcon, later};
    EXPECT_EQ(set.size(), 3);
    EXPECT_EQ(withoutIcon.id(), later.id());
}

TEST(FocusStateRawValue, RoundTripsAndRejectsOtherText)
{
    const std::pair<FocusState, const char*> cases[] = {
        {FocusState::off, "off"},
        {FocusState::on, "on"},
        {FocusState::unknown, "unknown"},
    };
    for (const auto& [state, text] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(rawValue(state), QLatin1String(text));
        EXPECT_EQ(fromRawValue<FocusState>(QLatin1String(text)), state);
    }
    // FocusState::unknown is a value with its own text. Foreign text such as "dnd" does not turn
    // into it; the reader returns an empty optional and leaves the fallback to the caller.
    for (const char* other : {"On", "OFF", "", " on", "on ", "unknown\n", "dnd"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(fromRawValue<FocusState>(QLatin1String(other)).has_value());
    }
    EXPECT_NE(qHash(FocusState::on), qHash(FocusState::off));
}

TEST(DesktopCategoryRawValue, ListsCasesInOrderAndRoundTrips)
{
    const QStringList expected {QStringLiteral("screenshots"), QStringLiteral("images"), QStringLiteral("documents"),
        QStringLiteral("archives"), QStringLiteral("media"), QStringLiteral("folders"), QStringLiteral("other")};
    // The names are gathered in list order and compared as a whole, so a new, removed or moved
    // category fails here until expected is changed too.
    QStringList listed;
    for (DesktopCategory category : allCasesOf<DesktopCategory>()) {
        listed << rawValue(category);
        EXPECT_EQ(fromRawValue<DesktopCategory>(rawValue(category)), category);
    }
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(fromRawValue<DesktopCategory>(QStringLiteral("folders")), DesktopCategory::folders);
    for (const char* other : {"Folders", "folder", "", "screenshot", "others"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(fromRawValue<DesktopCategory>(QLatin1String(other)).has_value());
    }
}

TEST(ContributionLayoutRawValue, ListsCasesInOrderAndRoundTrips)
{
    QStringList listed;
    for (ContributionLayout layout : allCasesOf<ContributionLayout>()) {
        listed << rawValue(layout);
        EXPECT_EQ(fromRawValue<ContributionLayout>(rawValue(layout)), layout);
    }
    EXPECT_EQ(listed, QStringList({"m3", "m6", "y1", "y2", "y3", "y4"}));
    for (const char* other : {"Y1", "y5", "m12", "", "1y"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(fromRawValue<ContributionLayout>(QLatin1String(other)).has_value());
    }
}

TEST(DeviceBatteryRecord, SymbolFollowsTheFirstMatchingWordRow)
{
    // Word rows are tried in a fixed order, whatever the case of the name, and the first hit
    // decides: "Wireless Headset Mouse" stops at headset before mouse is looked at. A name with no
    // known word, even an empty one, gives battery.75; that symbol does not follow the percentage,
    // which is 50 here.
    const std::pair<const char*, const char*> cases[] = {
        {"Magic Mouse", "magicmouse"},
        {"MX Master Mouse", "magicmouse"},
        {"Magic Keyboard", "keyboard"},
        {"Magic Trackpad", "rectangle.and.hand.point.up.left"},
        {"Apple Pencil", "pencil"},
        {"Jane's AirPods Pro", "airpodspro"},
        {"Studio Headphones", "airpodspro"},
        {"Galaxy Buds2", "airpodspro"},
        {"USB Headset", "airpodspro"},
        // "wireless" alone suggests earphones, but a named device kind wins over it.
        {"Wireless Earphones", "airpodspro"},
        {"Logitech Wireless Mouse", "magicmouse"},
        {"Wireless Keyboard", "keyboard"},
        {"Wireless Headset Mouse", "airpodspro"},
        // Mouse is tested before keyboard.
        {"Keyboard and Mouse Combo", "magicmouse"},
        {"MOUSE", "magicmouse"},
        {"Game Controller", "battery.75"},
        {"", "battery.75"},
    };
    for (const auto& [name, symbol] : cases) {
        SCOPED_TRACE(name);
        // The extra parentheses keep the comma inside the braces from splitting the macro
        // arguments.
        EXPECT_EQ((DeviceBattery {QString::fromUtf8(name), 50}.symbol()), QLatin1String(symbol));
    }
}

TEST(DeviceBatteryRecord, EqualityCoversNameAndPercent)
{
    const DeviceBattery mouse {QStringLiteral("Mouse"), 80};
    EXPECT_EQ(mouse, (DeviceBattery {QStringLiteral("Mouse"), 80}));
    EXPECT_NE(mouse, (DeviceBattery {QStringLiteral("Mouse"), 79}));
    // Names compare with case, unlike the word search in symbol().
    EXPECT_NE(mouse, (DeviceBattery {QStringLiteral("mouse"), 80}));
}
