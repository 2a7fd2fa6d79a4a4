// Copies the text given on the command line to the X clipboard, the way an
// editor does, and keeps serving it until it is stopped (the X clipboard
// lives only as long as its owner). With --picture, copies a PNG picture of
// that size instead, of noise so it stays big (a 2040x1460 one is about
// 9 MB, which travels in many pieces).
//   tool_clipboard_owner <text>
//   tool_clipboard_owner --picture <width> <height>
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    if (std::strcmp(argv[1], "--picture") == 0) {
        if (argc < 4)
            return 2;
        QImage noise(std::atoi(argv[2]), std::atoi(argv[3]), QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        noise.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG", 0);
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/png"), png);
        QGuiApplication::clipboard()->setMimeData(data);
    } else {
        QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(argv[1]));
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
