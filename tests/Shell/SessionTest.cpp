#include "Shell/Session.h"
#include "Core/NotificationNames.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "support/ProcessSession.h"

#include <gtest/gtest.h>

// The user's choices are kept in the session's stored settings and
// announced on the session's notification centre, which every other part
// of the run listens to.
TEST(Session, ThePreferencesUseTheSessionsDefaultsAndNotificationCentre)
{
    Session& session = processSession();
    PreferencesStore& prefs = session.prefs();
    EXPECT_EQ(&prefs, &session.prefs());
    int posted = 0;
    QObject context;
    session.center().observe(
        NotificationNames::zeltPreferencesChanged, &context, [&](const Notification&) { ++posted; });
    prefs.setUse24HourClock(!prefs.use24HourClock());
    EXPECT_EQ(session.defaults().boolValue(PreferencesStore::use24HourClockKey), prefs.use24HourClock());
    EXPECT_EQ(posted, 1);
}
