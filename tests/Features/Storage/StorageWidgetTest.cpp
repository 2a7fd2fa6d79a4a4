/*
 * Checks the storage widget in layers: first the plain functions for texts, colours and widths,
 * then pixels of a rendered bar, then the buttons and live updates, and at the end its
 * registration with the view factory. Tests that need data build a StorageRig, hand its store a
 * reading through apply(), and then build the widget on that same store. Ejecting and content
 * changes take effect after the call that starts them, so those tests wait or run the event loop
 * before they look.
 */
#include "Features/Storage/StorageWidget.h"
#include "Core/BackgroundJobs.h"
#include "Features/Storage/StorageStore.h"
#include "Features/Storage/StorageWidgetButton.h"
#include "Features/Storage/StorageWidgetTexts.h"
#include "Features/Storage/StorageWidgetViews.h"
#include "Surface/WidgetViewFactory.h"
#include "support/EditingFixture.h"
#include "support/FakeVolumes.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QImage>
#include <QJsonObject>
#include <QMouseEvent>
#include <QThreadPool>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Volume = StorageVolume;
namespace Texts = StorageWidgetTexts;

// Decimal gigabyte, 10^9 bytes and not 2^30. The expected texts rely on this: 2000 of these read
// as "2 TB".
constexpr qint64 kGigabyte = 1'000'000'000;

// The field after the two sizes comes from the path: true for "/" and false for any other. A test
// therefore picks its startup volume by choosing "/" as the path, and cannot set the two apart.
Volume shownVolume(
    const char* path, const char* name, qint64 total, qint64 free, bool ejectable = false, bool network = false)
{
    return Volume {QString::fromUtf8(path), QString::fromUtf8(name), total, free, QString::fromUtf8(path) == "/",
        ejectable, network};
}

// Black ground and a pure blue accent make pixels easy to judge: strong blue means fill, and a
// dark pixel means there is none.
Palette testPalette()
{
    Palette palette;
    palette.top = Qt::black;
    palette.bottom = Qt::black;
    palette.accent = QColor(0, 0, 255);
    palette.text = Qt::white;
    // White at alpha 15 of 255, about 6 %, which stays dark over the black ground.
    palette.cardFill = QColor(255, 255, 255, 15);
    return palette;
}

// Members are built in the order written, so the volumes, defaults and clock exist before the
// store that is constructed from them, and are destroyed after it. Keep the store last.
struct StorageRig {
    FakeVolumes volumes;
    Defaults defaults {QString()};
    // The fixed day makes "yesterday" 1 March 2026, the key that setYesterday writes. Change one
    // and the other has to follow.
    VirtualClock clock {QDateTime(QDate(2026, 3, 2), QTime(9, 0))};
    // The same clock fills both of the last two parameters, so they cannot disagree about the
    // time.
    StorageStore store {volumes, nullptr, nullptr, defaults, clock, clock};

    // The destructor body runs before the members are destroyed. Waiting here lets background jobs
    // finish while the fake volumes and the store still exist; without it a late job could use
    // them after their end.
    ~StorageRig() { BackgroundJobs::pool().waitForDone(); }
    // Stores a history with a single entry, the free bytes of the day before the rig's clock. JSON
    // numbers are doubles, which hold whole numbers exactly up to 2^53, far above the byte counts
    // used here.
    void setYesterday(qint64 freeBytes)
    {
        defaults.setDictionary(
            StorageStore::historyKey, QJsonObject {{QStringLiteral("2026-03-01"), double(freeBytes)}});
    }
};

TEST(StorageWidgetTexts, UsageTextRoundsHalvesAwayFromZero)
{
    // The share is rounded to a whole percent: 333 of 1000 GB is 33.3 and reads 33. Zero use is
    // written in MB, not GB, and free space above the total ends in that same text.
    struct Case {
        qint64 total;
        qint64 free;
        const char* text;
    };
    const Case cases[] = {
        {1000 * kGigabyte, 667 * kGigabyte, "333 GB used · 33%"},
        {1000 * kGigabyte, 665 * kGigabyte, "335 GB used · 34%"}, // 33.5 goes up
        {2000 * kGigabyte, 1500 * kGigabyte, "500 GB used · 25%"}, {100 * kGigabyte, 100 * kGigabyte, "0 MB used · 0%"},
        {100 * kGigabyte, 0, "100 GB used · 100%"},
        {100 * kGigabyte, 150 * kGigabyte, "0 MB used · 0%"}, // free above total: no negative use
        {0, 0, "0 MB used · 0%"}, // no capacity: no division
    };
    // The expected text is streamed as the failure message so that a failing row names itself, and
    // EXPECT lets the remaining rows run.
    for (const Case& c : cases)
        EXPECT_EQ(Texts::usageText(shownVolume("/", "Computer", c.total, c.free)), QString::fromUtf8(c.text)) << c.text;
}

TEST(StorageWidgetTexts, ByteTextsPickTeraOrGigabytes)
{
    // This text names the total alone. The free gigabyte does not appear in it, and 2000 GB turns
    // into 2 TB while 500 GB keeps its unit.
    EXPECT_EQ(
        Texts::freeOfText(shownVolume("/", "Computer", 2000 * kGigabyte, kGigabyte)), QStringLiteral("free of 2 TB"));
    EXPECT_EQ(
        Texts::freeOfText(shownVolume("/", "Computer", 500 * kGigabyte, kGigabyte)), QStringLiteral("free of 500 GB"));
    // The opposite choice: the free amount is shown and the 64 GB total is not. 12,340,000,000
    // bytes keep two decimals, 12.34 GB.
    EXPECT_EQ(Texts::otherFreeText(shownVolume("/media/usb", "Stick", 64 * kGigabyte, 12'340'000'000)),
        QStringLiteral("12.34 GB free"));
    EXPECT_EQ(
        Texts::ejectHelp(shownVolume("/media/usb", "Stick", 64 * kGigabyte, kGigabyte)), QStringLiteral("Eject Stick"));
    EXPECT_EQ(Texts::header(), QStringLiteral("COMPUTER STORAGE"));
}

// Half a gigabyte is the smallest difference worth telling. One byte less in either direction
// still reads as the same, while exactly 500,000,000 bytes reads as "500 MB more".
TEST(StorageWidgetTexts, ChangeSinceYesterday)
{
    struct Case {
        qint64 now;
        std::optional<qint64> yesterday;
        std::optional<QString> text;
    };
    // The sign becomes "more" or "less" and the amount picks its own unit, from MB up to TB. With
    // no value for yesterday there is no text at all, which differs from "about the same".
    const Case cases[] = {
        {80 * kGigabyte, std::nullopt, std::nullopt},
        {80 * kGigabyte + 499'999'999, 80 * kGigabyte, QStringLiteral("about the same as yesterday")},
        {80 * kGigabyte - 499'999'999, 80 * kGigabyte, QStringLiteral("about the same as yesterday")},
        {80 * kGigabyte + 500'000'000, 80 * kGigabyte, QStringLiteral("500 MB more than yesterday")},
        {80 * kGigabyte - 2'500'000'000, 80 * kGigabyte, QStringLiteral("2.5 GB less than yesterday")},
        {0, 2000 * kGigabyte, QStringLiteral("2 TB less than yesterday")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts::changeText(c.now, c.yesterday), c.text) << c.now;
}

// Each limit belongs to the calmer band: 0.85 is still the accent and 0.95 is still filling up.
// The rows just above the limits catch a comparison that includes the edge on the wrong side.
TEST(StorageWidgetTexts, FillColourBands)
{
    const QColor accent(0, 0, 255);
    struct Case {
        double fraction;
        QColor colour;
    };
    const Case cases[] = {
        {0.0, accent},
        {0.85, accent},
        {0.8500001, Texts::fillingUpColour()},
        {0.95, Texts::fillingUpColour()},
        {0.9500001, Texts::nearlyFullColour()},
        {1.0, Texts::nearlyFullColour()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Texts::fillColour(c.fraction, accent), c.colour) << c.fraction;
    // The rows above compare one function of Texts with another, so a changed colour would pass
    // them. These two lines pin the actual values.
    EXPECT_EQ(Texts::nearlyFullColour(), QColor::fromRgbF(1.0f, 0.42f, 0.38f));
    EXPECT_EQ(Texts::fillingUpColour(), QColor::fromRgbF(1.0f, 0.72f, 0.35f));

    // Whole-percent volumes hit the band edges exactly.
    EXPECT_EQ(
        Texts::fillColour(Texts::usedFraction(shownVolume("/", "C", 100 * kGigabyte, 15 * kGigabyte)), accent), accent);
    // Dividing 95 by 100 gives the same double as the literal 0.95, so this volume stays in the
    // middle band. 96 % is the first whole percent beyond it.
    EXPECT_EQ(Texts::fillColour(Texts::usedFraction(shownVolume("/", "C", 100 * kGigabyte, 5 * kGigabyte)), accent),
        Texts::fillingUpColour());
    EXPECT_EQ(Texts::fillColour(Texts::usedFraction(shownVolume("/", "C", 100 * kGigabyte, 4 * kGigabyte)), accent),
        Texts::nearlyFullColour());
}

// The arguments are bar width, bar height and fraction. The result stays between the height and
// the width: half of 300 is 150, a fraction of 1.7 stops at 300, and 0 gives the height, 8.
TEST(StorageWidgetTexts, FillWidthNeverBelowTheBarHeightAndAlwaysFinite)
{
    EXPECT_DOUBLE_EQ(Texts::fillWidth(300, 8, 0), 8);
    EXPECT_DOUBLE_EQ(Texts::fillWidth(300, 8, 0.5), 150);
    EXPECT_DOUBLE_EQ(Texts::fillWidth(300, 8, 1.7), 300);
    EXPECT_DOUBLE_EQ(Texts::fillWidth(300, 8, std::nan("")), 8);
    // Half of an infinite width would be infinite too, so the result falls back to the height,
    // here 4.
    EXPECT_DOUBLE_EQ(Texts::fillWidth(std::numeric_limits<double>::infinity(), 4, 0.5), 4);
    EXPECT_DOUBLE_EQ(Texts::usedFraction(shownVolume("/", "C", 0, 0)), 0);
}

TEST(StorageWidgetTexts, OtherVolumeIcons)
{
    // The share is both ejectable and on the network, which shows that the network icon is chosen
    // ahead of the external drive. With neither flag set, the internal drive remains.
    EXPECT_EQ(Texts::otherIcon(shownVolume("/net", "Share", kGigabyte, 0, true, true)), QStringLiteral("network"));
    EXPECT_EQ(
        Texts::otherIcon(shownVolume("/media/usb", "Stick", kGigabyte, 0, true)), QStringLiteral("externaldrive"));
    EXPECT_EQ(Texts::otherIcon(shownVolume("/data", "Data", 3 * kGigabyte, 0)), QStringLiteral("internaldrive"));
}

// The startup bar drawn for a volume used to the given share, sampled near
// the end of its fill where the gradient is at nearly full strength.
QColor startupBarColour(qint64 freeOfHundredGB)
{
    StorageRig rig;
    rig.store.apply({shownVolume("/", "Computer", 100 * kGigabyte, freeOfHundredGB * kGigabyte)});
    StorageWidget widget(testPalette(), false, rig.store);
    // The widget is not shown here, so nothing else gives it its preferred size. The image and the
    // bar rectangle both depend on that size.
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Filling it first gives parts that the widget leaves
    // unpainted a known colour.
    image.fill(Qt::black);
    widget.render(&image);
    const QRectF bar = widget.startupBarRect();
    // Repeats the width calculation to find where the fill ends. A bar 300 wide at 85 % has a fill
    // of 255, so the sample lies about 230 from its left edge.
    const double fill = Texts::fillWidth(bar.width(), bar.height(), Texts::usedFraction(*rig.store.startup()));
    return image.pixelColor(int(bar.left() + fill * 0.9), int(bar.center().y()));
}

void expectNear(const QColor& seen, const QColor& wanted)
{
    // Room for the gradient, which is not quite at full strength at the sample point. The two
    // warning colours differ by about 8 in blue, inside this tolerance, but by about 77 in green,
    // so green tells them apart.
    constexpr int tolerance = 12;
    EXPECT_NEAR(seen.red(), wanted.red(), tolerance) << seen.name().toStdString();
    EXPECT_NEAR(seen.green(), wanted.green(), tolerance) << seen.name().toStdString();
    EXPECT_NEAR(seen.blue(), wanted.blue(), tolerance) << seen.name().toStdString();
}

// The argument is the free space out of 100 GB, so 15 means 85 % used.
TEST(StorageWidgetRender, BarColourAt85And95And96PercentUsed)
{
    expectNear(startupBarColour(15), QColor(0, 0, 255)); // 85 %: the accent
    expectNear(startupBarColour(5), Texts::fillingUpColour()); // 95 %
    expectNear(startupBarColour(4), Texts::nearlyFullColour()); // 96 %
}

TEST(StorageWidgetRender, AnEmptyVolumeStillShowsAFillAsWideAsTheBarIsHigh)
{
    StorageRig rig;
    rig.store.apply({shownVolume("/", "Computer", 100 * kGigabyte, 100 * kGigabyte)});
    StorageWidget widget(testPalette(), false, rig.store);
    widget.resize(widget.sizeHint());
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    widget.render(&image);
    const QRectF bar = widget.startupBarRect();
    // Sampled at mid-height, at 4 and at 20 from the left: one point on each side of the fill's
    // end at 8. The wide gap between the limits 150 and 60 leaves room for gradient and blending.
    const int y = int(bar.center().y());
    EXPECT_GT(image.pixelColor(int(bar.left() + 4), y).blue(), 150); // inside the 8-point fill
    EXPECT_LT(image.pixelColor(int(bar.left() + 20), y).blue(), 60); // the bare track
}

TEST(StorageWidget, NoStartupVolumeDrawsNothingAndHasNoContent)
{
    StorageRig rig;
    rig.store.apply({});
    // Built for the notch, where a widget with volumes does have buttons. The missing settings
    // button is therefore due to the empty reading.
    StorageWidget widget(testPalette(), true, rig.store);
    EXPECT_TRUE(widget.isEmpty());
    EXPECT_EQ(widget.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(widget.findChildren<QAbstractButton*>().isEmpty());
    EXPECT_FALSE(StorageWidget::hasContent(rig.store));
}

// The stick is ejectable, so the lack of a button comes from the place and not from the volume. It
// still gets its bar, and the startup volume is not counted among the other bars.
TEST(StorageWidget, TheDesktopHasNoButtons)
{
    StorageRig rig;
    rig.store.apply({shownVolume("/", "Computer", 500 * kGigabyte, 100 * kGigabyte),
        shownVolume("/media/usb", "Stick", 64 * kGigabyte, kGigabyte, true)});
    StorageWidget widget(testPalette(), false, rig.store);
    EXPECT_EQ(widget.sizeHint().width(), StorageWidget::kDesktopWidth);
    EXPECT_TRUE(widget.findChildren<QAbstractButton*>().isEmpty());
    EXPECT_EQ(widget.otherBarRects().size(), 1);
}

TEST(StorageWidget, InTheNotchEjectableAndNetworkVolumesGetAnEjectButtonAndItEjects)
{
    StorageRig rig;
    // Data has neither flag and must stay without a button, while the share and the stick must
    // each get one.
    rig.store.apply({shownVolume("/", "Computer", 500 * kGigabyte, 100 * kGigabyte),
        shownVolume("/data", "Data", 3 * kGigabyte, kGigabyte),
        shownVolume("/media/usb", "Stick", 64 * kGigabyte, kGigabyte, true),
        shownVolume("/net/share", "Share", kGigabyte, kGigabyte / 2, true, true)});
    ASSERT_EQ(rig.store.others().size(), 3);
    StorageWidget widget(testPalette(), true, rig.store);
    widget.resize(widget.sizeHint());
    EXPECT_EQ(widget.sizeHint().width(), StorageWidget::kNotchWidth);

    QStringList helps;
    StorageWidgetButton* stick = nullptr;
    // The settings button is of the same class, so circles are picked out by shape before their
    // tooltips are collected.
    for (auto* button : widget.findChildren<StorageWidgetButton*>()) {
        if (button->shape() != StorageWidgetButton::Shape::circle)
            continue;
        helps.append(button->toolTip());
        EXPECT_EQ(button->symbol(), QStringLiteral("eject.fill"));
        EXPECT_TRUE(widget.rect().contains(button->geometry()));
        if (button->toolTip() == QStringLiteral("Eject Stick"))
            stick = button;
    }
    // Sorted because the order in which child widgets are found is not what this test checks.
    helps.sort();
    EXPECT_EQ(helps, (QStringList {"Eject Share", "Eject Stick"}));
    ASSERT_NE(stick, nullptr);

    // A press and release on the circle ejects through the store.
    const QPointF centre = QRectF(stick->rect()).center();
    QMouseEvent press(
        QEvent::MouseButtonPress, centre, stick->mapToGlobal(centre), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, centre, stick->mapToGlobal(centre), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers at once and leaves the event with the caller, as an object on the stack
    // requires; postEvent would take ownership of it.
    QCoreApplication::sendEvent(stick, &press);
    QCoreApplication::sendEvent(stick, &release);
    // The eject is not finished when the click returns, so the test waits for the fake to record
    // it. The list must then hold the stick's path and no other.
    ASSERT_TRUE(waitUntil([&] { return !rig.volumes.ejected().isEmpty(); }));
    EXPECT_EQ(rig.volumes.ejected(), (QStringList {"/media/usb"}));
}

TEST(StorageWidget, ACornerOutsideTheEjectCircleDoesNotClick)
{
    StorageRig rig;
    rig.store.apply({shownVolume("/", "Computer", 500 * kGigabyte, 100 * kGigabyte),
        shownVolume("/media/usb", "Stick", 64 * kGigabyte, kGigabyte, true)});
    StorageWidget widget(testPalette(), true, rig.store);
    StorageWidgetButton* eject = nullptr;
    for (auto* button : widget.findChildren<StorageWidgetButton*>())
        if (button->shape() == StorageWidgetButton::Shape::circle)
            eject = button;
    ASSERT_NE(eject, nullptr);
    int clicks = 0;
    QObject::connect(eject, &QAbstractButton::clicked, [&clicks] { ++clicks; });
    // Inside the button's rectangle but outside its circle. In a button 20 wide, the point (1, 1)
    // is about 12.7 from the centre while the radius is 10.
    const QPointF corner(1, 1);
    QMouseEvent press(
        QEvent::MouseButtonPress, corner, eject->mapToGlobal(corner), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(
        QEvent::MouseButtonRelease, corner, eject->mapToGlobal(corner), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(eject, &press);
    QCoreApplication::sendEvent(eject, &release);
    EXPECT_EQ(clicks, 0);
}

TEST(StorageWidget, TheSettingsButtonSitsBelowTheVolumesAndOpensTheSettings)
{
    StorageRig rig;
    rig.store.apply({shownVolume("/", "Computer", 500 * kGigabyte, 100 * kGigabyte),
        shownVolume("/data", "Data", 3 * kGigabyte, kGigabyte)});
    StorageWidget widget(testPalette(), true, rig.store);
    widget.resize(widget.sizeHint());
    int opened = 0;
    // The callback just counts, so the final check shows that one click opens the settings exactly
    // once.
    widget.setOpenSettings([&opened] { ++opened; });

    StorageWidgetButton* settings = nullptr;
    int ejects = 0;
    for (auto* button : widget.findChildren<StorageWidgetButton*>()) {
        if (button->shape() == StorageWidgetButton::Shape::capsule)
            settings = button;
        else
            ++ejects;
    }
    EXPECT_EQ(ejects, 0); // an internal, fixed volume cannot be ejected
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->text(), QStringLiteral("Storage settings"));
    EXPECT_EQ(settings->symbol(), QStringLiteral("gearshape"));
    ASSERT_EQ(widget.otherBarRects().size(), 1);
    // The bar of the one other volume is the lowest bar, so starting at or below its bottom edge
    // puts the button beneath the volumes.
    EXPECT_GE(settings->geometry().top(), widget.otherBarRects().first().bottom());
    EXPECT_LE(settings->geometry().bottom(), widget.height());
    settings->click();
    EXPECT_EQ(opened, 1);
}

TEST(StorageWidget, FollowsTheStoreAndSignalsOnlyRealChanges)
{
    StorageRig rig;
    // Stored before the first reading, so the widget has a value to compare with: 100 GB free
    // against 80 yesterday.
    rig.setYesterday(80 * kGigabyte);
    rig.store.apply({shownVolume("/", "Computer", 500 * kGigabyte, 100 * kGigabyte)});
    StorageWidget widget(testPalette(), true, rig.store);
    const int heightBefore = widget.sizeHint().height();
    int changes = 0;
    QObject::connect(&widget, &WidgetView::contentChanged, [&changes] { ++changes; });

    // An identical reading must stay silent. The event loop runs before the check because a queued
    // signal would otherwise arrive later, and the zero would prove nothing.
    rig.store.apply({shownVolume("/", "Computer", 500 * kGigabyte, 100 * kGigabyte)});
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 0);

    rig.store.apply({shownVolume("/", "Computer", 500 * kGigabyte, 90 * kGigabyte),
        shownVolume("/media/usb", "Stick", 64 * kGigabyte, kGigabyte, true)});
    ASSERT_TRUE(waitUntil([&] { return changes == 1; }));
    // Another turn of the event loop gives a second, unwanted signal the chance to arrive before
    // the count is checked again.
    QCoreApplication::processEvents();
    EXPECT_EQ(changes, 1); // one re-read for the three changes of one reading
    EXPECT_GT(widget.sizeHint().height(), heightBefore);
    EXPECT_EQ(widget.findChildren<StorageWidgetButton*>().size(), 2); // eject and settings

    rig.store.apply({});
    ASSERT_TRUE(waitUntil([&] { return widget.isEmpty(); }));
    // findChildren returns hidden children as well, so an empty list means the buttons are gone
    // and not merely hidden.
    EXPECT_TRUE(widget.findChildren<StorageWidgetButton*>().isEmpty());
}

TEST(StorageWidgetViews, RegistersTheStorageKindWithItsContentTest)
{
    StorageRig rig;
    EditingFixture fixture;
    WidgetContentTests tests;
    WidgetViewFactory factory(tests);
    StorageWidgetViews::registerAll(factory, rig.store);
    // The view is registered although the store has no reading yet. Having a view and having
    // something to show are separate questions, and here the second one is answered no.
    ASSERT_TRUE(factory.hasView(WidgetKind::storage));
    EXPECT_FALSE(factory.hasContent(WidgetKind::storage, fixture.state, fixture.prefs));

    // Nothing is registered again after this reading, so the changed answer shows that the content
    // test looks at the store when it is asked.
    rig.store.apply({shownVolume("/", "Computer", 500 * kGigabyte, 100 * kGigabyte)});
    EXPECT_TRUE(factory.hasContent(WidgetKind::storage, fixture.state, fixture.prefs));
    // The view is created without a parent, so the pointer owns it. Declared last, it is destroyed
    // before the store it shows.
    std::unique_ptr<QWidget> view(
        factory.create(WidgetKind::storage, {testPalette(), true, fixture.state, fixture.prefs}));
    auto* widget = qobject_cast<StorageWidget*>(view.get());
    ASSERT_NE(widget, nullptr);
    EXPECT_TRUE(widget->inNotch());
    EXPECT_FALSE(widget->isEmpty());
}

} // namespace
