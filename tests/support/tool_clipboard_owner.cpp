// Copies the text given on the command line to the X clipboard, the way an
// editor does, and keeps serving it until it is stopped (the X clipboard
// lives only as long as its owner).
//   tool_clipboard_owner [--slow] <text>
//   tool_clipboard_owner [--slow] --secret <text>
//   tool_clipboard_owner [--slow] --files <path>...
//   tool_clipboard_owner [--slow] --picture <width> <height>
//   tool_clipboard_owner --burst <text>
// --secret marks the text the way password managers do. --files copies
// local files, as a file manager does. --picture copies a PNG picture of
// that size, of noise so it stays big (a 2040x1460 one is about 9 MB, which
// travels in many chunks). Once it owns the clipboard it prints "ready".
// With --slow it prints "asked" whenever another program asks what it
// offers or for its content, and answers a second later, like a program
// that is busy (once per question, however often the toolkit looks at the
// content while answering it). With --burst it copies "<text> 1",
// "<text> 2", ... a thousand times a second until it is stopped, as a
// misbehaving program does.
#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstring>

namespace {

// Content that can be told to answer late.
class SlowMimeData : public QMimeData
{
public:
    bool slow = false;

    QStringList formats() const override
    {
        lag();
        return QMimeData::formats();
    }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        lag();
        return QMimeData::retrieveData(mimeType, type);
    }

private:
    void lag() const
    {
        if (!slow || m_lagged)
            return;
        m_lagged = true;
        std::printf("asked\n");
        std::fflush(stdout);
        QThread::sleep(1);
        // The next question comes in another turn of the event loop.
        QTimer::singleShot(0, [this] { m_lagged = false; });
    }

    mutable bool m_lagged = false;
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    int at = 1;
    const bool slow = at < argc && std::strcmp(argv[at], "--slow") == 0;
    if (slow)
        ++at;
    if (at >= argc)
        return 2;
    if (std::strcmp(argv[at], "--burst") == 0) {
        if (at + 1 >= argc)
            return 2;
        const QString text = QString::fromLocal8Bit(argv[at + 1]);
        qint64 copies = 0;
        QTimer burst;
        QObject::connect(&burst, &QTimer::timeout,
            [&] { QGuiApplication::clipboard()->setText(text + QLatin1Char(' ') + QString::number(++copies)); });
        burst.start(1);
        std::printf("ready\n");
        std::fflush(stdout);
        return app.exec();
    }
    auto* data = new SlowMimeData;
    const char* option = argv[at];
    if (std::strcmp(option, "--picture") == 0) {
        if (at + 2 >= argc)
            return 2;
        QImage noise(std::atoi(argv[at + 1]), std::atoi(argv[at + 2]), QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        noise.convertToFormat(QImage::Format_RGB888).save(&buffer, "PNG", 0);
        data->setData(QStringLiteral("image/png"), png);
    } else if (std::strcmp(option, "--files") == 0) {
        QList<QUrl> urls;
        for (int i = at + 1; i < argc; ++i)
            urls.append(QUrl::fromLocalFile(QString::fromLocal8Bit(argv[i])));
        data->setUrls(urls);
    } else if (std::strcmp(option, "--secret") == 0) {
        if (at + 1 >= argc)
            return 2;
        data->setText(QString::fromLocal8Bit(argv[at + 1]));
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), "secret");
    } else {
        data->setText(QString::fromLocal8Bit(option));
    }
    QGuiApplication::clipboard()->setMimeData(data);
    std::printf("ready\n");
    std::fflush(stdout);
    data->slow = slow;
    return app.exec();
}
