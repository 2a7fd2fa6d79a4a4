#include "Platform/ScreenInsets.h"

#include <algorithm>
#include <cmath>

namespace {

// Whether the closed ranges [start, end] and [from, from + length) overlap.
bool spans(int start, int end, int from, int length)
{
    return length > 0 && start <= end && start < from + length && end >= from;
}

QMargins clampToScreen(const QMargins& insets, const QRect& screen)
{
    const auto clamp = [](int value, int extent) { return std::clamp(value, 0, std::max(0, extent)); };
    return QMargins(clamp(insets.left(), screen.width()), clamp(insets.top(), screen.height()),
        clamp(insets.right(), screen.width()), clamp(insets.bottom(), screen.height()));
}

QMargins maxPerEdge(const QMargins& a, const QMargins& b)
{
    return QMargins(std::max(a.left(), b.left()), std::max(a.top(), b.top()), std::max(a.right(), b.right()),
        std::max(a.bottom(), b.bottom()));
}

} // namespace

std::optional<PanelStrut> PanelStrut::fromPartial(const QList<quint32>& values)
{
    if (values.size() != 12)
        return std::nullopt;
    // Cardinals above INT_MAX are nonsense for screen coordinates; clamp them
    // instead of letting them wrap negative.
    const auto v = [&](int i) { return int(std::min<quint32>(values[i], quint32(std::numeric_limits<int>::max()))); };
    return PanelStrut {v(0), v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9), v(10), v(11)};
}

std::optional<PanelStrut> PanelStrut::fromFull(const QList<quint32>& values, const QSize& root)
{
    if (values.size() != 4)
        return std::nullopt;
    const auto v = [&](int i) { return int(std::min<quint32>(values[i], quint32(std::numeric_limits<int>::max()))); };
    const int lastX = std::max(0, root.width() - 1);
    const int lastY = std::max(0, root.height() - 1);
    return PanelStrut {v(0), v(1), v(2), v(3), 0, lastY, 0, lastY, 0, lastX, 0, lastX};
}

QMargins ScreenInsets::fromWorkArea(const QRect& screen, const QRect& workArea)
{
    const QRect inside = screen.intersected(workArea);
    if (inside.isEmpty())
        return QMargins();
    // Exclusive right and bottom edges: QRect::right() is one short of them.
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    return QMargins(inside.x() - screen.x(), inside.y() - screen.y(), screenRight - (inside.x() + inside.width()),
        screenBottom - (inside.y() + inside.height()));
}

QMargins ScreenInsets::fromStruts(const QRect& screen, const QSize& root, const QList<PanelStrut>& struts)
{
    if (screen.isEmpty())
        return QMargins();
    const int screenRight = screen.x() + screen.width();
    const int screenBottom = screen.y() + screen.height();
    QMargins insets;
    for (const PanelStrut& strut : struts) {
        // Each reserved band runs from the root's edge inwards; only the part
        // of it lying inside this screen takes space from the screen.
        if (strut.left > 0 && spans(strut.leftStartY, strut.leftEndY, screen.y(), screen.height()))
            insets.setLeft(std::max(insets.left(), strut.left - screen.x()));
        if (strut.right > 0 && spans(strut.rightStartY, strut.rightEndY, screen.y(), screen.height()))
            insets.setRight(std::max(insets.right(), screenRight - (root.width() - strut.right)));
        if (strut.top > 0 && spans(strut.topStartX, strut.topEndX, screen.x(), screen.width()))
            insets.setTop(std::max(insets.top(), strut.top - screen.y()));
        if (strut.bottom > 0 && spans(strut.bottomStartX, strut.bottomEndX, screen.x(), screen.width()))
            insets.setBottom(std::max(insets.bottom(), screenBottom - (root.height() - strut.bottom)));
    }
    return clampToScreen(insets, screen);
}

QMargins ScreenInsets::combine(const QRect& screen, int screenCount, const std::optional<QRect>& workArea,
    const QSize& root, const QList<PanelStrut>& struts)
{
    const QMargins fromPanels = fromStruts(screen, root, struts);
    if (!workArea)
        return fromPanels;
    const QMargins fromArea = fromWorkArea(screen, *workArea);
    // A lone screen: the work area also holds what the window manager keeps
    // free on its own (margins), so the larger inset of the two is right.
    if (screenCount <= 1)
        return maxPerEdge(fromPanels, fromArea);
    return struts.isEmpty() ? fromArea : fromPanels;
}

QMargins ScreenInsets::toLogical(const QMargins& native, qreal devicePixelRatio)
{
    if (!(devicePixelRatio > 0) || devicePixelRatio == 1.0)
        return native;
    const auto scale = [&](int value) { return int(std::ceil(value / devicePixelRatio - 1e-9)); };
    return QMargins(scale(native.left()), scale(native.top()), scale(native.right()), scale(native.bottom()));
}

QRect ScreenInsets::shrink(const QRect& rect, const QMargins& insets)
{
    const int width = std::max(0, rect.width() - insets.left() - insets.right());
    const int height = std::max(0, rect.height() - insets.top() - insets.bottom());
    return QRect(rect.x() + insets.left(), rect.y() + insets.top(), width, height);
}
