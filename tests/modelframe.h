#pragma once

// Frames of the double-precision water model, laid out as the renderer and
// the view read back: top row first, pixel centres at half-pixel window
// coordinates. The model is slow, so rows are shared out among threads.

#include "watermodel.h"

#include <QImage>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace ModelFrames {

inline int toByte(double c) { return int(std::lround(std::clamp(c, 0.0, 1.0) * 255.0)); }

// Calls row(r) for every r in [0, height), on all processors at once.
template <typename Row>
void forEachRow(int height, const Row &row)
{
    const int workers = int(std::max(1u, std::thread::hardware_concurrency()));
    auto rows = [&](int first) {
        for (int r = first; r < height; r += workers)
            row(r);
    };
    std::vector<std::thread> threads;
    for (int i = 1; i < workers; ++i)
        threads.emplace_back(rows, i);
    rows(0);
    for (std::thread &thread : threads)
        thread.join();
}

// The window coordinate of the pixel centres in image row `row`.
inline double windowY(int row, int height) { return height - 1 - row + 0.5; }

inline QImage frame(QSize size, double time)
{
    QImage image(size, QImage::Format_RGB32);
    const int width = size.width(), height = size.height();
    forEachRow(height, [&](int row) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(row));
        for (int x = 0; x < width; ++x) {
            const WaterModel::Vec3 c =
                WaterModel::pixel({ x + 0.5, windowY(row, height) }, width, height, time);
            line[x] = qRgb(toByte(c.x), toByte(c.y), toByte(c.z));
        }
    });
    return image;
}

} // namespace ModelFrames
