// Shared main for every test executable: a QApplication on the offscreen
// platform so timers, queued calls and widgets behave as in the program, and
// private XDG folders so no test ever reads or writes the user's profile.
//
// A warning that a test does not expect fails that test, as the end-to-end
// tests fail on warnings in the program's log: a test that provokes one on
// purpose collects it with LogCapture.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QtMessageHandler g_defaultHandler = nullptr;

// Messages of the platform plugin itself, which say nothing about our code.
bool isPlatformNoise(const QMessageLogContext& context)
{
    return context.category && QByteArray(context.category).startsWith("qt.qpa.");
}

void failOnWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (g_defaultHandler)
        g_defaultHandler(type, context, text);
    if (type == QtDebugMsg || type == QtInfoMsg || isPlatformNoise(context))
        return;
    if (::testing::UnitTest::GetInstance()->current_test_info())
        ADD_FAILURE() << "unexpected log message [" << (context.category ? context.category : "default")
                      << "]: " << text.toStdString();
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
    g_defaultHandler = qInstallMessageHandler(failOnWarning);
    return RUN_ALL_TESTS();
}
