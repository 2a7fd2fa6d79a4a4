/*
 * Follows one fixed day of sample data through the day card: the painter's layout and texts, the
 * exported PNG, and the window that shares or saves it. The exported bytes are parsed by hand as
 * well as by Qt, so the header itself is checked and not just the decoded picture. The share test
 * uses a recording service that answers through the event loop, so it starts a share and then
 * waits for the window's signal.
 */
#include "Features/Connected/DayCardData.h"
#include "Features/Connected/DayCardExporter.h"
#include "Features/Connected/DayCardPainter.h"
#include "Features/Connected/DayCardWindow.h"
#include "Platform/ShareService.h"
#include "support/FeatureRig.h"
#include "support/WaitUntil.h"

#include <QColorSpace>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const QDateTime kDay(QDate(2026, 12, 13), QTime(17, 30));

DayCardData sample()
{
    DayCardData data;
    data.date = kDay;
    data.activeSeconds = 5 * 3600 + 12 * 60;
    data.firstActive = QDateTime(QDate(2026, 12, 13), QTime(9, 5));
    data.longestFocusSeconds = 301;
    data.longestFocusApp = "Notes";
    data.appSwitches = 214;
    data.keystrokes = 12345;
    data.mouseMeters = 850;
    data.apps = {{"Code", 3 * 3600, {}}, {"Firefox", 3600, {}}, {"Terminal", 5, {}}};
    data.weatherText = "21\u00b0 \u00b7 Partly cloudy in Lisbon";
    data.weatherSymbol = "cloud.sun.fill";
    data.palette = Palette::sceneStandIn();
    return data;
}

// What a PNG's header says: its size, colour type, and whether it names a
// colour space (an sRGB or an ICC chunk before the image data).
struct PngFacts {
    int width = 0;
    int height = 0;
    int colourType = -1;
    bool colourSpaceChunk = false;
};

// Input that is not a PNG returns the defaults, whose colour type of -1 matches no real PNG.
PngFacts facts(const QByteArray& png)
{
    PngFacts f;
    // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 length, 4 type, 13 data and 4
    // checksum. With that many present, the fixed offsets below are in range.
    if (!png.startsWith("\x89PNG\r\n\x1a\n") || png.size() < 33)
        return f;
    // PNG numbers are big-endian. The cast to quint8 comes first because char may be signed, and a
    // byte such as 0x80 would otherwise spread its sign bit over the higher bytes.
    const auto be32 = [&png](qsizetype at) {
        return (quint32(quint8(png[at])) << 24) | (quint32(quint8(png[at + 1])) << 16)
            | (quint32(quint8(png[at + 2])) << 8) | quint32(quint8(png[at + 3]));
    };
    f.width = int(be32(16));
    f.height = int(be32(20));
    f.colourType = quint8(png[25]);
    qsizetype at = 8;
    while (at + 8 <= png.size()) {
        const quint32 length = be32(at);
        const QByteArray type = png.mid(at + 4, 4);
        if (type == "IDAT")
            break;
        if (type == "sRGB" || type == "iCCP")
            f.colourSpaceChunk = true;
        // The length counts the data alone, so 12 is added for length, type and checksum. From
        // offset 8 the 13-byte IHDR leads to 8 + 12 + 13 = 33.
        at += 12 + length;
    }
    return f;
}

// Notes what it was asked to share. The outcome is read when the queued answer runs, not when
// share() is called, so the object has to outlive that answer.
class RecordingShare : public ShareService
{
public:
    Outcome outcome = Outcome::handedOver;
    QStringList paths;
    bool existedWhenShared = false;

    void share(const QString& path, std::function<void(Outcome)> done) override
    {
        paths.append(path);
        // Checked during the call, because the file may be gone once done has run.
        existedWhenShared = QFile::exists(path);
        QMetaObject::invokeMethod(
            qApp, [this, done] { done(outcome); }, Qt::QueuedConnection);
    }
};

} // namespace

TEST(DayCard, ExportsA1080By1350OpaqueSrgbPng)
{
    const auto bytes = DayCardExporter::png(sample(), {}, FramingSettings());
    ASSERT_TRUE(bytes);
    const PngFacts f = facts(*bytes);
    EXPECT_EQ(f.width, 1080);
    EXPECT_EQ(f.height, 1350);
    EXPECT_EQ(f.colourType, 2) << "RGB without alpha";
    EXPECT_TRUE(f.colourSpaceChunk);
    const QImage image = QImage::fromData(*bytes);
    EXPECT_EQ(image.colorSpace(), QColorSpace(QColorSpace::SRgb));
    EXPECT_FALSE(image.hasAlphaChannel());
    EXPECT_EQ(DayCardExporter::fileName(kDay), "My day 2026-12-13.png");
}

TEST(DayCard, TheSwitchesAndTheDataDecideWhichPartsAreDrawn)
{
    struct Case {
        const char* name;
        bool showApps, showWeather, haveApps, haveWeather;
        bool apps, pill;
    };
    // A part needs both its switch and its data: "no weather" leaves the switch on and still draws
    // no pill.
    const Case cases[] = {
        {"everything", true, true, true, true, true, true},
        {"apps off", false, true, true, true, false, true},
        {"weather off", true, false, true, true, true, false},
        {"no weather", true, true, true, false, true, false},
        {"no apps", true, true, false, true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DayCardData data = sample();
        if (!c.haveApps)
            data.apps.clear();
        if (!c.haveWeather) {
            data.weatherText.reset();
            data.weatherSymbol.reset();
        }
        // Half the export size in the same shape. The limits below are in these pixels: the stats
        // end at 645 at the latest, and a hero without apps starts below 225.
        QImage image(540, 675, QImage::Format_RGB32);
        QPainter painter(&image);
        const auto layout = DayCardPainter::paint(painter, data, {c.showApps, c.showWeather}, FramingSettings());
        EXPECT_EQ(layout.appsBlock.has_value(), c.apps);
        EXPECT_EQ(layout.weatherPill.has_value(), c.pill);
        EXPECT_LE(layout.stats.bottom(), 675 - 30);
        if (!c.apps) {
            EXPECT_GT(layout.hero.top(), 675 / 3.0) << "without apps the hero sits low";
        }
    }
}

TEST(DayCard, ThePictureChangesWithTheSwitches)
{
    const QImage all = DayCardExporter::render(sample(), {true, true}, FramingSettings());
    const QImage noApps = DayCardExporter::render(sample(), {false, true}, FramingSettings());
    EXPECT_NE(all, noApps);
    EXPECT_EQ(all, DayCardExporter::render(sample(), {true, true}, FramingSettings()))
        << "the same data, the same picture";
}

TEST(DayCard, WritesTheFocusLineCountsAndWeather)
{
    DayCardData data = sample();
    data.firstActive.reset();
    EXPECT_EQ(DayCardPainter::focusLine(data, FramingSettings()), "Longest focus 5m in Notes");
    // Focus counts only above 300 seconds: at 301 it is shown, cut to whole minutes as 5m. At 300,
    // with no first activity either, the line is empty.
    data.longestFocusSeconds = 300;
    EXPECT_EQ(DayCardPainter::focusLine(data, FramingSettings()), "");
    data.firstActive = QDateTime(QDate(2026, 12, 13), QTime(9, 5));
    data.longestFocusSeconds = 301;
    EXPECT_EQ(DayCardPainter::focusLine(data, FramingSettings()), "Started at 9:05 am, longest focus 5m in Notes");

    // The grouping comma follows the default locale, so the locale is fixed first. From 10000 on
    // the count is given in thousands with one decimal: 12345 becomes 12.3k.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(DayCardPainter::compact(9999), "9,999");
    EXPECT_EQ(DayCardPainter::compact(10000), "10.0k");
    EXPECT_EQ(DayCardPainter::compact(12345), "12.3k");

    struct Tiles {
        qint64 keystrokes;
        double metres;
        QStringList labels;
    };
    // First active gets a place only when another tile drops out: keystrokes and 10 metres already
    // make three. Zero keystrokes or a mere 1 metre leaves out that tile.
    const Tiles tiles[] = {
        {5, 10, {"app switches", "keystrokes", "mouse travel"}},
        {0, 10, {"app switches", "mouse travel", "first active"}},
        {0, 1, {"app switches", "first active"}},
    };
    for (const Tiles& t : tiles) {
        data.keystrokes = t.keystrokes;
        data.mouseMeters = t.metres;
        QStringList labels;
        for (const auto& tile : DayCardPainter::tiles(data, FramingSettings()))
            labels.append(tile.label);
        EXPECT_EQ(labels, t.labels);
    }

    // Halves round away from zero, so 21.5 gives 22 and -0.5 gives -1. The flag switches to
    // Fahrenheit: 20 * 9 / 5 + 32 = 68.
    EXPECT_EQ(DayCardData::weatherLine(21.5, false, "Clear", {}), "22\u00b0 \u00b7 Clear");
    EXPECT_EQ(DayCardData::weatherLine(-0.5, false, "Fog", "Oslo"), "-1\u00b0 \u00b7 Fog in Oslo");
    EXPECT_EQ(DayCardData::weatherLine(20, true, "Clear", {}), "68\u00b0 \u00b7 Clear");
}

TEST(DayCard, CaptureTakesTheFirstThreeAppsInOrder)
{
    FeatureRig rig;
    // The third app stays in spite of its 3 seconds; only the fourth is cut off.
    rig.state.setRankedApps({{"a", "A", 100, {}}, {"b", "B", 50, {}}, {"c", "C", 3, {}}, {"d", "D", 2, {}}});
    const DayCardData data = DayCardData::capture(rig.state, rig.prefs, Palette::sceneStandIn());
    ASSERT_EQ(data.apps.size(), 3);
    EXPECT_EQ(data.apps.at(2).name, "C");
    EXPECT_FALSE(data.weatherText.has_value());
}

TEST(DayCard, TheSharedFileIsRemovedOnceHandedOver)
{
    FeatureRig rig;
    RecordingShare share;
    DayCardWindow window(DayCardWindow::Services {rig.analytics, rig.clock, {}, nullptr, &share});
    window.present(sample());
    bool shared = false;
    QObject::connect(&window, &DayCardWindow::shared, [&] { shared = true; });
    window.share();
    ASSERT_TRUE(waitUntil([&] { return shared; }));
    ASSERT_EQ(share.paths.size(), 1);
    EXPECT_TRUE(share.existedWhenShared);
    EXPECT_TRUE(share.paths.first().endsWith("/My day 2026-12-13.png"));
    EXPECT_FALSE(QFile::exists(share.paths.first()));

    // This outcome moves the removal from the answer to the closing of the window, so the second
    // file outlives the signal.
    share.outcome = ShareService::Outcome::shownInFolder;
    shared = false;
    window.share();
    ASSERT_TRUE(waitUntil([&] { return shared; }));
    EXPECT_TRUE(QFile::exists(share.paths.last())) << "the file manager shows it";
    window.close();
    EXPECT_FALSE(QFile::exists(share.paths.last())) << "gone with the window";
}

TEST(DayCard, SavesAPngAndResetsTheSwitchesOnEveryOpening)
{
    FeatureRig rig;
    DayCardWindow window(DayCardWindow::Services {rig.analytics, rig.clock, {}, nullptr, nullptr});
    DayCardData data = sample();
    // The symbol stays set, so the missing text alone is what disables the weather switch.
    data.weatherText.reset();
    window.present(data);
    EXPECT_FALSE(window.isWeatherToggleEnabled());
    window.setShowApps(false);
    QTemporaryDir folder;
    const QString path = folder.filePath("day.png");
    ASSERT_TRUE(window.writeTo(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(facts(file.readAll()).width, 1080);
    window.present(sample());
    EXPECT_TRUE(window.showApps());
    EXPECT_TRUE(window.isWeatherToggleEnabled());
}
