// Copies the text given on the command line to the X clipboard, the way an
// editor does, and keeps serving it until it is stopped (the X clipboard
// lives only as long as its owner).
//   tool_clipboard_owner <text>
#include <QClipboard>
#include <QGuiApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc < 2)
        return 2;
    QGuiApplication::clipboard()->setText(QString::fromLocal8Bit(argv[1]));
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}
