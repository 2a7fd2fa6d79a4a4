// Shared main for every test executable: a QApplication on the offscreen
// platform so timers, queued calls and widgets behave as in the program, and
// private XDG folders so no test ever reads or writes the user's profile.
//
// A warning logged while a test runs fails that test, as the end-to-end
// tests fail on one in the program's log: a warning is a fault until a test
// says it expects it (by holding a LogCapture, which takes the messages of
// its lifetime). Qt's own categories ("qt.*") and the offscreen platform's
// "This plugin does not support ..." stay informational: they describe the
// platform the tests run on, not our code.
#include <QApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

QtMessageHandler g_printer = nullptr;

void guard(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_printer)
        g_printer(type, context, text);
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return;
    const char* category = context.category ? context.category : "";
    if (qstrncmp(category, "qt.", 3) == 0 || text.startsWith(QLatin1String("This plugin does not support")))
        return;
    if (::testing::UnitTest::GetInstance()->current_test_info() == nullptr)
        return;
    ADD_FAILURE() << "unexpected warning [" << category << "]: " << text.toStdString();
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(variable, (home.path() + QLatin1Char('/') + QLatin1String(variable)).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    g_printer = qInstallMessageHandler(&guard);
    return RUN_ALL_TESTS();
}
