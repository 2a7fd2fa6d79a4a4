// Moves the pointer back and forth by 3 pixels through XTest at a steady
// rate, for measurements of what pointer motion costs the program.
// Usage: tool_pointer_flood [EVENTS_PER_SECOND=1000] [SECONDS=20]
#include <X11/Xlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <thread>

int main(int argc, char** argv)
{
    const int rate = argc > 1 ? std::atoi(argv[1]) : 1000;
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    using FakeRelativeMotion = int (*)(Display*, int, int, unsigned long);
    // XTest is loaded at run time: only this tool needs it.
    void* library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    auto move
        = library ? reinterpret_cast<FakeRelativeMotion>(dlsym(library, "XTestFakeRelativeMotionEvent")) : nullptr;
    Display* display = XOpenDisplay(nullptr);
    if (!move || !display || rate <= 0) {
        std::fprintf(stderr, "tool_pointer_flood: needs an X display and libXtst.so.6\n");
        return 2;
    }
    auto next = std::chrono::steady_clock::now();
    const auto step = std::chrono::nanoseconds(1000000000LL / rate);
    const long total = long(rate) * seconds;
    for (long i = 0; i < total; ++i) {
        const int delta = (i % 2 == 0) ? 3 : -3;
        move(display, delta, delta, 0);
        XFlush(display);
        next += step;
        std::this_thread::sleep_until(next);
    }
    XSync(display, False);
    XCloseDisplay(display);
    std::printf("sent %ld motion events\n", total);
    return 0;
}
