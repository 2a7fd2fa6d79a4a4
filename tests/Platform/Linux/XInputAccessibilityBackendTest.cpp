#include "Platform/Linux/XInputAccessibilityBackend.h"

#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

TEST(XInputAccessibilityBackend, NoDisplayMeansNotTrusted)
{
    // A display that does not exist must read as "not trusted", not abort.
    XInputAccessibilityBackend backend(QByteArrayLiteral(":4711"));
    EXPECT_FALSE(backend.isTrusted());
}

TEST(XInputAccessibilityBackend, AServerWithXInput2IsTrusted)
{
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty())
        GTEST_SKIP() << "no Xvfb to start a display";
    QProcess server;
    // -displayfd 1: the server picks a free display and prints its number once
    // ready. -noreset: a session's server does not restart when its last
    // client leaves, so neither may this one between two checks.
    server.start(xvfb,
        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("320x240x24")});
    ASSERT_TRUE(server.waitForStarted(5000));
    while (!server.canReadLine() && server.waitForReadyRead(10000)) { }
    const QByteArray number = server.readLine().trimmed();
    ASSERT_FALSE(number.isEmpty());

    XInputAccessibilityBackend backend(":" + number);
    EXPECT_TRUE(backend.isTrusted());
    EXPECT_TRUE(backend.isTrusted()) << "each check opens and closes its own connection";

    server.terminate();
    server.waitForFinished(5000);
}
