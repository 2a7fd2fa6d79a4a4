/*
 * Counts how often an everyday view announces a change of its contents. A table gives each view a
 * starting state, a change of the models that must stay silent, and a change that shows and must
 * be announced exactly once. Announcements are gathered until the event loop turns, so the loop is
 * run by hand after building the view and after each step.
 */
#include "EverydayViews.h"
#include "Ui/WidgetView.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

using namespace EverydayViews;

// The column redraws its cached picture on every contentChanged(), so an
// everyday view must announce a change only when what it shows changed, and
// once for any number of model changes in one turn of the event loop.
TEST(EverydayViewRefresh, AnnouncesOnlyWhatChangesOnShow)
{
    ScopedTimeZone local("Europe/Berlin");
    // Returns a step that moves the model's clock on from wherever it stands, so the same helper
    // serves as a silent step for one view and as a visible one for another.
    const auto later
        = [](qint64 seconds) { return [seconds](Model& m) { m.state.setNow(m.state.now().addSecs(seconds)); }; };
    const auto nothing = [](Model&) {};
    const struct Case {
        const char* name;
        std::function<void(Model&)> arrange;
        Maker make;
        std::function<void(Model&)> quiet; // changes models, not what is shown
        std::function<void(Model&)> change; // changes what is shown, in several writes
    } cases[] = {
        {"agenda", nothing, agenda(false), later(60),
            [](Model& m) {
                // Two separate writes, the agenda and the clock format, have to end in a single
                // announcement.
                m.fillUpcoming();
                m.prefs.setUse24HourClock(true);
            }},
        {"agenda running", [](Model& m) { m.fillAgenda(); }, agenda(false),
            [](Model& m) { m.store.setAgenda(m.store.agenda(), m.store.allDayTitles(), true, false); },
            later(60)}, // the bar grows
        {"agenda access", [](Model& m) { m.store.setAgendaAccess(EverydayAccess::notDetermined); }, agenda(true),
            later(60), [](Model& m) { m.store.setAgendaAccess(EverydayAccess::denied); }},
        {"birthdays", nothing, birthdays(false), later(60),
            [](Model& m) {
                m.fillBirthdays(3);
                m.state.setNow(m.state.now().addSecs(60));
            }},
        {"hourly", nothing, hourly(false), later(60),
            [](Model& m) {
                m.where = GeoCoordinate {52.5, 13.4};
                m.state.setNow(m.state.now().addSecs(60));
                m.prefs.setUnitSystem(UnitSystem::metric);
            }},
        {"hourly chart", [](Model& m) { m.fillForecast(false); }, hourly(true), later(20),
            [](Model& m) { m.prefs.setUnitSystem(UnitSystem::metric); }},
        {"moon", nothing, moon(false), later(60), later(3 * 86400)},
        {"word", nothing, word(true), later(60), later(86400)},
        {"world clocks",
            [](Model& m) {
                WorldClocks::save(m.settings, {WorldCity {QStringLiteral("Asia/Tokyo"), QStringLiteral("Tokyo")}});
            },
            worldClocks(false), later(20),
            [](Model& m) {
                // A minute changes the time on show, so the silent step for this view is 20
                // seconds, where most others take a whole minute.
                m.state.setNow(m.state.now().addSecs(60));
                m.prefs.setUse24HourClock(true);
            }},
    };
    for (const Case& c : cases) {
        Model model;
        c.arrange(model);
        const View view = c.make(model);
        // Delivers what building the view has posted before the counter is connected; otherwise
        // that first refresh would be counted against the silent step.
        QCoreApplication::processEvents();
        int changes = 0;
        QObject::connect(qobject_cast<WidgetView*>(view.get()), &WidgetView::contentChanged, [&changes] { ++changes; });
        c.quiet(model);
        // Without this turn of the loop the count would still be 0 for a view that announces too
        // much, and the check would prove nothing.
        QCoreApplication::processEvents();
        EXPECT_EQ(changes, 0) << c.name;
        c.change(model);
        QCoreApplication::processEvents();
        // A count of 0 would leave an old picture in the column, and 2 or more would mean that
        // single writes are announced one by one.
        EXPECT_EQ(changes, 1) << c.name;
    }
}

} // namespace
