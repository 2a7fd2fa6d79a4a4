// How long a program takes from its launch to its first pixels on screen:
// reads one pixel of the root window, starts the program, then reads that
// pixel again every millisecond until it changes, and prints the time in
// milliseconds. The program is then asked to quit (SIGTERM) and waited for.
// The pixel must be one the program's first window paints over, in a colour
// other than what the screen showed before.
// Usage: tool_first_pixels X Y PROGRAM [ARGS...]
// Exits 1 when nothing changed within 20 s, 2 on wrong use.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

unsigned long pixelAt(Display* display, int x, int y)
{
    XImage* image = XGetImage(display, DefaultRootWindow(display), x, y, 1, 1, AllPlanes, ZPixmap);
    if (!image)
        return ~0UL;
    const unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: tool_first_pixels X Y PROGRAM [ARGS...]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        std::fprintf(stderr, "tool_first_pixels: no X display\n");
        return 2;
    }
    const unsigned long before = pixelAt(display, x, y);
    const auto launched = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        execvp(argv[3], argv + 3);
        _exit(127);
    }
    if (child < 0)
        return 2;
    int result = 1;
    while (std::chrono::steady_clock::now() - launched < std::chrono::seconds(20)) {
        if (pixelAt(display, x, y) != before) {
            const auto elapsed = std::chrono::steady_clock::now() - launched;
            std::printf("%.1f\n", std::chrono::duration<double, std::milli>(elapsed).count());
            result = 0;
            break;
        }
        if (waitpid(child, nullptr, WNOHANG) == child) {
            std::fprintf(stderr, "tool_first_pixels: the program ended before it drew\n");
            XCloseDisplay(display);
            return 1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    std::fflush(stdout);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    XCloseDisplay(display);
    return result;
}
