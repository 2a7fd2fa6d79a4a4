#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>
#include <optional>

// Space a panel reserves along one edge of the whole X screen (the root
// window), as a window manager hint gives it: a thickness measured from that
// root edge and the stretch of the edge it covers (inclusive ends). A panel
// on the bottom of a shorter monitor reserves its own height plus the gap
// below that monitor, because the thickness counts from the root's edge.
struct PanelStrut {
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    int leftStartY = 0;
    int leftEndY = 0;
    int rightStartY = 0;
    int rightEndY = 0;
    int topStartX = 0;
    int topEndX = 0;
    int bottomStartX = 0;
    int bottomEndX = 0;

    // From the twelve values of a partial strut; nullopt for another count.
    static std::optional<PanelStrut> fromPartial(const QList<quint32>& values);
    // From the four values of an old-style strut, which always spans the
    // whole edge of the root window.
    static std::optional<PanelStrut> fromFull(const QList<quint32>& values, const QSize& root);
};

// What panels take away from each edge of a screen, in the screen's own
// pixels. Platform-free arithmetic so every rule is checked without an X
// server.
class ScreenInsets
{
public:
    // The insets that leave exactly the part of `screen` inside `workArea`.
    // A work area that misses the screen says nothing about it: no insets.
    static QMargins fromWorkArea(const QRect& screen, const QRect& workArea);

    // The insets the struts carve out of `screen`, the deepest strut winning
    // on each edge; `root` is the size of the whole X screen. Each inset is
    // at most the screen's extent on that axis.
    static QMargins fromStruts(const QRect& screen, const QSize& root, const QList<PanelStrut>& struts);

    // The insets of one screen out of `screenCount`. The window manager's
    // work area is a single rectangle for all screens together, so it is
    // exact only for a lone screen; with several, the struts decide when any
    // panel declares one, and the work area is the fallback.
    static QMargins combine(const QRect& screen, int screenCount, const std::optional<QRect>& workArea,
        const QSize& root, const QList<PanelStrut>& struts);

    // Device pixels to device-independent ones, rounding each inset up so a
    // panel is never partly covered.
    static QMargins toLogical(const QMargins& native, qreal devicePixelRatio);

    // `rect` less the insets; never narrower or lower than zero.
    static QRect shrink(const QRect& rect, const QMargins& insets);
};
