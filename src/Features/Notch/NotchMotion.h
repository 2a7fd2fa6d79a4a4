#pragma once

// How a notch surface moves to its new state: the three panel springs, the
// two toast springs and the fast ease-in a toast leaves with when the panel
// takes over. progress() maps the seconds since the change to the share of
// the way done (a spring overshoots past 1 and settles back).
class NotchMotion
{
public:
    enum class Kind { none, peekSpring, openSpring, closeSpring, toastIn, toastOut, toastFastOut };

    struct Spring {
        double response = 0; // seconds
        double dampingFraction = 1;
    };

    static Spring spring(Kind kind);
    // Share of the way done after `seconds`; exactly 1 from duration() on.
    static double progress(Kind kind, double seconds);
    // When the motion counts as settled (the spring's swing is below a
    // thousandth of the distance).
    static double duration(Kind kind);

    // The content's reveal: eased in after a delay when it appears, eased
    // out quickly when it goes.
    struct Fade {
        double delay = 0;
        double duration = 0;
        bool easeOut = true; // else ease-in
    };
    static double fadeProgress(const Fade& fade, double seconds);
};
