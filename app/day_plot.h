#pragma once
// The headless run's chart: cash and profit per day as two coloured lines over a labelled grid,
// drawn into a plain RGBA pixel buffer (no window, no GL) with a small built-in bitmap font.
#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct DayPoint {
    int day = 0;
    int64_t cash = 0;
    int64_t profit = 0;
};

struct Pixels {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;  // top row first
    // The colour at (x, y), or 0 outside; for the tests.
    uint32_t At(int x, int y) const;
};

// Draws the chart; an empty list gives the frame and a "NO DAYS" note.
Pixels DrawDayPlot(const std::vector<DayPoint>& days, int width = 1000, int height = 600);

// The two line colours (0xRRGGBB), for the legend and the tests.
constexpr uint32_t kCashColour = 0x1f6fd1;
constexpr uint32_t kProfitColour = 0xe0701a;

// "1, 2, 5 times a power of ten" steps that give about `ticks` divisions of [lo, hi].
double NiceStep(double lo, double hi, int ticks);
// Short money labels for the axis: "$0", "$2,500", "$40K", "$1.2M", "-$5K".
std::string AxisMoney(double v, double step);

}  // namespace app
