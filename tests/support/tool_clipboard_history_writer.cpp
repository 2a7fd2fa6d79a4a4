// Child process for the clipboard crash test: writes the clipboard history in
// a tight loop until it is killed. Every round's entries all carry the
// round's number, so a reader can tell a whole file from a torn one.
#include "Features/Media/ClipboardHistoryFile.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    std::printf("ready\n");
    std::fflush(stdout);
    for (qint64 round = 1;; ++round) {
        QList<ClipItem> items;
        for (int i = 0; i < 40 + int(round % 60); ++i) {
            ClipItem item;
            item.id = QUuid::createUuid();
            item.date = QDateTime::currentDateTime();
            item.text = QString::number(round) + QLatin1Char(' ') + QString(2000, QLatin1Char('x'));
            items.append(item);
        }
        ClipboardHistoryFile::write(folder, items);
    }
}
