/*
 * Draws the everyday views from prepared models and compares each picture with a stored one. For
 * every case a new model is arranged, a view is made from it, rendered into an image and, if a
 * folder is given in the environment, saved there. The comparison comes last: sizes first, then
 * the largest difference in a channel. Time zone, clock and data are fixed, as a picture can be
 * repeated only if nothing in it comes from the machine's own day.
 */
#include "EverydayViews.h"
#include "support/ImageDifference.h"

#include <QCoreApplication>
#include <QDir>

#include <gtest/gtest.h>

namespace {

using namespace EverydayViews;

// Every everyday view in the states it can be in, on the desktop and in the
// notch, drawn from fixed data and compared with pictures taken when the
// looks were last changed on purpose. Text antialiasing may move a channel by
// a level or two; anything more is a change of looks.
constexpr int kTolerance = 4;

struct Pictures : ::testing::Test {
    // A member of the fixture, so the zone is in place before the test body builds its first model
    // and stays until the last view is gone.
    ScopedTimeZone local {"Europe/Berlin"};

    // Gives the view its preferred size and paints it without showing a window. The image has one
    // pixel per unit of that size, so a change of the size hint also shows up as a different
    // picture size.
    QImage picture(QWidget& view)
    {
        // Lets posted updates and layout work finish first, as the size hint asked for next may
        // depend on them.
        QCoreApplication::processEvents();
        view.resize(view.sizeHint());
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so without this the places the view leaves
        // unpainted would differ from run to run.
        image.fill(Qt::transparent);
        // With DrawChildren alone the window background is left out, so what the view does not
        // paint stays transparent and does not take on the colour of the system's theme.
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(Pictures, EveryViewLooksAsItsReferencePicture)
{
    // EVERYDAY_REFERENCE_OUT=<folder> writes the current pictures there, to
    // be looked at and copied into the data folder when the looks change on
    // purpose.
    const QString out = qEnvironmentVariable("EVERYDAY_REFERENCE_OUT");
    if (!out.isEmpty())
        QDir().mkpath(out);
    const QString folder = qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/Features/Everyday/data/");
    const auto nothing = [](Model&) {};

    // The name doubles as the file name of the reference, so renaming a case means renaming its
    // picture too.
    const struct Case {
        const char* name;
        std::function<void(Model&)> arrange;
        std::function<View(Model&)> make;
    } cases[] = {
        {"agenda-day", [](Model& m) { m.fillAgenda(); }, agenda(false)},
        {"agenda-day-24h",
            [](Model& m) {
                m.fillAgenda();
                m.prefs.setUse24HourClock(true);
            },
            agenda(true)},
        {"agenda-next", [](Model& m) { m.fillUpcoming(); }, agenda(false)},
        {"agenda-open", nothing, agenda(false)},
        {"agenda-done", [](Model& m) { m.store.setAgenda({}, {QStringLiteral("Holiday")}, true, false); },
            agenda(false)},
        {"agenda-failed", [](Model& m) { m.store.setAgenda({}, {}, false, true); }, agenda(false)},
        {"agenda-ask-desktop", [](Model& m) { m.store.setAgendaAccess(EverydayAccess::notDetermined); }, agenda(false)},
        {"agenda-ask-notch", [](Model& m) { m.store.setAgendaAccess(EverydayAccess::notDetermined); }, agenda(true)},
        {"agenda-denied-notch", [](Model& m) { m.store.setAgendaAccess(EverydayAccess::denied); }, agenda(true)},
        {"birthdays-list", [](Model& m) { m.fillBirthdays(7); }, birthdays(false)},
        {"birthdays-two", [](Model& m) { m.fillBirthdays(2); }, birthdays(true)},
        {"birthdays-loading", nothing, birthdays(false)},
        {"birthdays-none", [](Model& m) { m.store.setBirthdays({}, false); }, birthdays(false)},
        {"birthdays-failed", [](Model& m) { m.store.setBirthdays({}, true); }, birthdays(false)},
        {"birthdays-ask-desktop", [](Model& m) { m.store.setContactsAccess(EverydayAccess::notDetermined); },
            birthdays(false)},
        {"birthdays-ask-notch", [](Model& m) { m.store.setContactsAccess(EverydayAccess::notDetermined); },
            birthdays(true)},
        {"birthdays-denied-notch", [](Model& m) { m.store.setContactsAccess(EverydayAccess::denied); },
            birthdays(true)},
        {"hourly-no-location", nothing, hourly(false)},
        {"hourly-fetching",
            [](Model& m) {
                // A place without a forecast: together with the case before, which has neither,
                // this separates waiting for data from not knowing where to look.
                m.where = GeoCoordinate {52.5, 13.4};
            },
            hourly(false)},
        {"hourly-chart", [](Model& m) { m.fillForecast(false); }, hourly(false)},
        {"hourly-rain",
            [](Model& m) {
                m.fillForecast(true);
                m.prefs.setUse24HourClock(true);
            },
            hourly(true)},
        {"hourly-stale",
            [](Model& m) {
                // The forecast is put in first and the clock set afterwards, with no new forecast
                // following, so the view meets data from another time.
                m.fillForecast(false);
                m.state.setNow(berlin(3, 3, 4, 30));
            },
            hourly(false)},
        {"moon-waxing", nothing, moon(false)},
        {"moon-waning", [](Model& m) { m.state.setNow(berlin(3, 12, 22)); }, moon(true)},
        {"world-clocks-empty", [](Model& m) { m.settings.set(EverydaySettings::worldClocks, QByteArray("[]")); },
            worldClocks(false)},
        {"world-clocks",
            [](Model& m) {
                WorldClocks::save(m.settings,
                    {WorldCity {QStringLiteral("Asia/Tokyo"), QStringLiteral("Tokyo")},
                        WorldCity {QStringLiteral("America/Los_Angeles"), QStringLiteral("Los Angeles")},
                        WorldCity {QStringLiteral("Europe/London"), QStringLiteral("London")}});
            },
            worldClocks(false)},
        {"world-clocks-24h",
            [](Model& m) {
                // This zone is five and a half hours ahead of UTC, so the picture covers a
                // difference from Berlin that is not in whole hours, and a shown name that differs
                // from the zone's own.
                WorldClocks::save(m.settings, {WorldCity {QStringLiteral("Asia/Kolkata"), QStringLiteral("Mumbai")}});
                m.prefs.setUse24HourClock(true);
            },
            worldClocks(true)},
        {"word-desktop", nothing, word(false)},
        {"word-notch", [](Model& m) { m.state.setNow(berlin(7, 19, 9)); }, word(true)},
    };
    for (const Case& c : cases) {
        Model model;
        c.arrange(model);
        const View view = c.make(model);
        const QImage image = picture(*view);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".png");
        // Saved before the comparison, so a new case leaves its picture in the folder even while
        // it has no reference yet.
        if (!out.isEmpty())
            image.save(out + QLatin1Char('/') + name);
        // A file that cannot be read gives a null image of size 0x0, which the size check below
        // reports. The conversion matters for the others: premultiplied and plain channels differ
        // wherever a pixel is partly transparent, so both images must have the same format.
        const QImage reference = QImage(folder + name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (reference.size() != image.size()) {
            // A picture missing or of another size: say which, go on with the others.
            ADD_FAILURE() << c.name << ": " << image.width() << "x" << image.height() << " against "
                          << reference.width() << "x" << reference.height() << " in " << qPrintable(folder + name);
            // Skips the channel comparison, which makes sense only for images of equal size, and
            // lets the remaining cases run.
            continue;
        }
        // The worst single channel decides, not an average, so one small spot that is off by 5
        // fails even if the rest matches exactly.
        EXPECT_LE(maxChannelDifference(reference, image), kTolerance) << c.name;
    }
}

} // namespace
