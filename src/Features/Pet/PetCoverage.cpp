#include "Features/Pet/PetCoverage.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

PetCoverage::PetCoverage(const QPainterPath& path, const QTransform& toPixels, int width, int height)
    : m_oddEven(path.fillRule() == Qt::OddEvenFill)
    , m_width(std::max(width, 0))
    , m_height(std::max(height, 0))
    , m_words((m_width + 64) / 64)
{
    // Curves are cut into lines as the painter's own fill cuts them, so the
    // edges land where a fill or a clip of the same path puts them.
    const double scale = std::sqrt(std::abs(toPixels.determinant()));
    const double tolerance = scale > 0 ? 0.25 / scale : 0.25;
    QPolygonF current;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        if (element.isMoveTo()) {
            if (current.size() > 1)
                m_polygons.push_back(toPixels.map(current));
            current.clear();
            current << QPointF(element);
        } else if (element.isLineTo()) {
            current << QPointF(element);
        } else if (element.isCurveTo() && i + 2 < path.elementCount()) {
            addCurve(
                current, current.last(), path.elementAt(i), path.elementAt(i + 1), path.elementAt(i + 2), tolerance);
            i += 2;
        }
    }
    if (current.size() > 1)
        m_polygons.push_back(toPixels.map(current));
    reset(1);
}

void PetCoverage::addCurve(QPolygonF& polygon, QPointF p1, QPointF p2, QPointF p3, QPointF p4, double tolerance)
{
    // Halves the curve until each piece lies within the tolerance of its
    // chord (measured against the chord's length), at most nine times over.
    struct Piece {
        QPointF p1, p2, p3, p4;
        int levels;
    };
    Piece stack[10];
    int top = 0;
    stack[0] = {p1, p2, p3, p4, 9};
    while (top >= 0) {
        Piece& piece = stack[top];
        const QPointF chord = piece.p4 - piece.p1;
        double length = std::abs(chord.x()) + std::abs(chord.y());
        double distance = 0;
        if (length > 1) {
            distance = std::abs(chord.x() * (piece.p1.y() - piece.p2.y()) - chord.y() * (piece.p1.x() - piece.p2.x()))
                + std::abs(chord.x() * (piece.p1.y() - piece.p3.y()) - chord.y() * (piece.p1.x() - piece.p3.x()));
        } else {
            distance = std::abs(piece.p1.x() - piece.p2.x()) + std::abs(piece.p1.y() - piece.p2.y())
                + std::abs(piece.p1.x() - piece.p3.x()) + std::abs(piece.p1.y() - piece.p3.y());
            length = 1;
        }
        if (distance < tolerance * length || piece.levels == 0) {
            polygon << piece.p4;
            --top;
            continue;
        }
        // De Casteljau at one half: the first half stays on top of the
        // stack, to be cut again or taken first.
        const QPointF a = (piece.p1 + piece.p2) / 2;
        const QPointF b = (piece.p2 + piece.p3) / 2;
        const QPointF c = (piece.p3 + piece.p4) / 2;
        const QPointF ab = (a + b) / 2;
        const QPointF bc = (b + c) / 2;
        const QPointF middle = (ab + bc) / 2;
        const int levels = piece.levels - 1;
        const QPointF end = piece.p4;
        stack[top + 1] = {piece.p1, a, ab, middle, levels};
        stack[top] = {middle, bc, c, end, levels};
        ++top;
    }
}

void PetCoverage::reset(int layers)
{
    m_layers = std::max(layers, 1);
    // Kept from frame to frame, and left empty by every reader: a fresh
    // buffer of this size each frame costs more in page faults than the
    // drawing itself.
    static thread_local std::vector<float> cells;
    static thread_local std::vector<uint64_t> marks;
    const size_t cellCount = size_t(m_width) * size_t(m_height) * size_t(m_layers);
    if (cells.size() < cellCount)
        cells.resize(cellCount, 0.0F);
    const size_t markCount = size_t(m_words) * size_t(m_height);
    if (marks.size() < markCount)
        marks.resize(markCount, 0);
    m_cells = cells.data();
    m_marks = marks.data();
}

void PetCoverage::lay(QPointF shift, int layer)
{
    for (const QPolygonF& polygon : m_polygons) {
        if (polygon.size() < 2)
            continue;
        // Every subpath is closed for filling, whether or not it says so.
        QPointF previous = polygon.last() + shift;
        for (const QPointF& point : polygon) {
            const QPointF next = point + shift;
            addLine(previous, next, layer);
            previous = next;
        }
    }
}

void PetCoverage::clearMarks(int y)
{
    std::fill_n(m_marks + size_t(y) * size_t(m_words), m_words, 0);
}

void PetCoverage::addLine(QPointF from, QPointF to, int layer)
{
    // Each edge adds, pixel by pixel along its rows, the signed area it
    // closes off to its right; a row's running sum is then the winding
    // coverage of each pixel. An edge is cut where it leaves the grid's
    // width and the part outside is laid along the grid's side: left of the
    // grid all its area falls into the first pixel, as it should; right of
    // it, it changes nothing the grid shows.
    for (const double side : {0.0, double(m_width)}) {
        if ((from.x() < side && to.x() > side) || (from.x() > side && to.x() < side)) {
            const double t = (side - from.x()) / (to.x() - from.x());
            const QPointF cut(side, from.y() + t * (to.y() - from.y()));
            addLine(from, cut, layer);
            addLine(cut, to, layer);
            return;
        }
    }
    const auto inside = [this](double x) { return std::clamp(x, 0.0, double(m_width)); };
    double x0 = from.x();
    double y0 = from.y();
    double x1 = to.x();
    double y1 = to.y();
    if (y0 == y1)
        return;
    float direction = 1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
        direction = -1;
    }
    const double slope = (x1 - x0) / (y1 - y0);
    const double top = std::max(y0, 0.0);
    const double bottom = std::min(y1, double(m_height));
    if (top >= bottom)
        return;
    double along = x0 + (top - y0) * slope;
    // Everything here is at or right of 0 and below the top: a truncation is
    // the floor, without a call into the maths library on every row.
    const auto ceiling = [](double v) {
        const int whole = int(v);
        return double(whole) < v ? whole + 1 : whole;
    };
    const int endRow = ceiling(bottom);
    float* const cells = m_cells + size_t(layer);
    const size_t layers = size_t(m_layers);
    for (int row = int(top); row < endRow; ++row) {
        const double rowTop = std::max(double(row), top);
        const double rowBottom = std::min(double(row + 1), bottom);
        const double dy = rowBottom - rowTop;
        const double alongNext = along + slope * dy;
        const double x = inside(along);
        const double xNext = inside(alongNext);
        const float d = float(dy) * direction;
        const double left = std::min(x, xNext);
        const double right = std::max(x, xNext);
        const int first = int(left);
        const double leftFloor = first;
        const int last = ceiling(right);
        float* const rowCells = cells + size_t(row) * size_t(m_width) * layers;
        uint64_t* const rowMarks = m_marks + size_t(row) * size_t(m_words);
        const auto add = [&](int column, double value) {
            // Beyond the last pixel nothing changes what the row shows.
            if (column >= m_width)
                return;
            rowCells[size_t(column) * layers] += float(value);
            rowMarks[column >> 6] |= uint64_t(1) << (column & 63);
        };
        if (last <= first + 1) {
            // Within one pixel: the area right of the edge's middle.
            const double middle = 0.5 * (x + xNext) - leftFloor;
            add(first, d * (1 - middle));
            add(first + 1, d * middle);
        } else {
            // Across several pixels: a triangle in the first, a trapezoid in
            // each one after, the rest of the row beyond the last.
            const double inverse = 1 / (right - left);
            const double leftPart = left - leftFloor;
            const double firstArea = 0.5 * inverse * (1 - leftPart) * (1 - leftPart);
            const double rightPart = right - double(last) + 1;
            const double lastArea = 0.5 * inverse * rightPart * rightPart;
            add(first, d * firstArea);
            if (last == first + 2) {
                add(first + 1, d * (1 - firstArea - lastArea));
            } else {
                const double second = inverse * (1.5 - leftPart);
                add(first + 1, d * (second - firstArea));
                for (int cell = first + 2; cell < last - 1; ++cell)
                    add(cell, d * inverse);
                const double beforeLast = second + double(last - first - 3) * inverse;
                add(last - 1, d * (1 - beforeLast - lastArea));
            }
            add(last, d * lastArea);
        }
        along = alongNext;
    }
}
