#include "Render/PixelOps.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

// How rough an image's pixels are, for the change tracker: apart from the
// pixel loops, which it shares nothing with.
namespace PixelOps {

std::vector<Roughness> measureCells(const QImage& image, int cellSide)
{
    // Byte by byte over the rows (each channel against the same channel of
    // its neighbours), so the compiler can run it many bytes at a time.
    const int w = image.width();
    const int h = image.height();
    const int columns = (w + cellSide - 1) / cellSide;
    const int rows = (h + cellSide - 1) / cellSide;
    std::vector<Roughness> cells(size_t(columns) * size_t(rows));
    if (w <= 0 || h <= 0)
        return cells;
    const size_t stride = size_t(w) * 4 + 8;
    std::vector<int> above(stride, 0), here(stride, 0), below(stride, 0);
    // Rows as ints with a transparent pixel of margin at each end.
    const auto load = [&](int y, std::vector<int>& out) {
        if (y < 0 || y >= h) {
            std::fill(out.begin(), out.end(), 0);
            return;
        }
        const uchar* row = image.constScanLine(y);
        for (int i = 0; i < w * 4; ++i)
            out[size_t(i) + 4] = row[i];
    };
    load(0, here);
    // Each cell in 4 x 4 squares, to say where in it the steps lie.
    const int square = std::max(cellSide / 4, 1);
    for (int y = 0; y < h; ++y) {
        load(y + 1, below);
        Roughness* cellRow = &cells[size_t(y / cellSide) * size_t(columns)];
        const int squareRow = std::min((y % cellSide) / square, 3);
        for (int c = 0; c < columns; ++c) {
            Roughness& cell = cellRow[c];
            const int end = std::min((c + 1) * cellSide, w);
            for (int q = 0; q < 4; ++q) {
                const int from = 4 + (c * cellSide + q * square) * 4;
                const int to = q == 3 ? 4 + end * 4 : std::min(from + square * 4, 4 + end * 4);
                int maxValue = 0, slopeX = 0, slopeY = 0, curvature = 0;
                for (int i = from; i < to; ++i) {
                    const int v = here[size_t(i)];
                    const int left = here[size_t(i) - 4];
                    const int right = here[size_t(i) + 4];
                    const int up = above[size_t(i)];
                    const int down = below[size_t(i)];
                    maxValue = std::max(maxValue, v);
                    slopeX = std::max(slopeX, std::max(std::abs(right - v), std::abs(v - left)));
                    slopeY = std::max(slopeY, std::max(std::abs(down - v), std::abs(v - up)));
                    curvature
                        = std::max(curvature, std::max(std::abs(left - 2 * v + right), std::abs(up - 2 * v + down)));
                }
                const auto bit = quint16(1u << (4 * squareRow + q));
                cell.maxValue = std::max(cell.maxValue, maxValue);
                cell.slopeX = std::max(cell.slopeX, slopeX);
                cell.slopeY = std::max(cell.slopeY, slopeY);
                cell.curvature = std::max(cell.curvature, curvature);
                if (slopeX > 0)
                    cell.stepsX |= bit;
                if (slopeY > 0)
                    cell.stepsY |= bit;
            }
        }
        std::swap(above, here);
        std::swap(here, below);
    }
    return cells;
}

Roughness measure(const QImage& image)
{
    Roughness whole;
    for (const Roughness& cell : measureCells(image, std::max(image.width(), 1))) {
        whole.maxValue = std::max(whole.maxValue, cell.maxValue);
        whole.curvature = std::max(whole.curvature, cell.curvature);
        whole.slopeX = std::max(whole.slopeX, cell.slopeX);
        whole.slopeY = std::max(whole.slopeY, cell.slopeY);
    }
    return whole;
}

} // namespace PixelOps
