// Child process for the settings crash test: writes settings in a tight loop
// until it is killed. Each round stores a counter and a blob whose content
// depends on the counter, so a reader can tell a consistent file from a torn one.
#include "Platform/Defaults.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    Defaults defaults(QString::fromLocal8Bit(argv[1]));
    qint64 counter = defaults.intValue(QStringLiteral("counter")).value_or(0);
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) {
        ++counter;
        defaults.setString(
            QStringLiteral("blob"), QString(20000 + int(counter % 977), QChar(u'a' + int(counter % 26))));
        defaults.setInt(QStringLiteral("counter"), counter);
    }
}
