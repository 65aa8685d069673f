/*
 * Renders a list of daily cash and profit figures into a caller-owned RGBA buffer, entirely in
 * memory. DrawDayPlot sizes and whitens the buffer, wraps it in a Canvas, picks a value range that
 * includes zero, rounds that range outwards with NiceStep, and then maps days and dollars to
 * pixels through two small lambdas. Drawing order matters because later shapes overwrite earlier
 * ones: grid and labels, axes, data lines, then the legend. Every shape and letter ends in
 * Canvas::Put, which does the clipping.
 */
#include "app/day_plot.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

namespace app {
namespace {

// A 5 x 7 bitmap font of the characters the chart writes; lower case is drawn as upper case.
struct Glyph {
    char c;
    // Each row must hold at least five characters, '#' for a set pixel, because Canvas::Text reads
    // columns 0 to 4 without checking the length.
    const char* rows[7];
};
const Glyph kFont[] = {
    {' ', {".....", ".....", ".....", ".....", ".....", ".....", "....."}},
    {'$', {"..#..", ".####", "#.#..", ".###.", "..#.#", "####.", "..#.."}},
    {',', {".....", ".....", ".....", ".....", ".##..", "..#..", ".#..."}},
    {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
    {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
    {':', {".....", ".##..", ".##..", ".....", ".##..", ".##..", "....."}},
    {'/', {"....#", "...#.", "...#.", "..#..", ".#...", ".#...", "#...."}},
    {'(', {"...#.", "..#..", ".#...", ".#...", ".#...", "..#..", "...#."}},
    {')', {".#...", "..#..", "...#.", "...#.", "...#.", "..#..", ".#..."}},
    {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
    {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
    {'3', {"#####", "...#.", "..#..", "...#.", "....#", "#...#", ".###."}},
    {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
    {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
    {'6', {"..##.", ".#...", "#....", "####.", "#...#", "#...#", ".###."}},
    {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
    {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
    {'9', {".###.", "#...#", "#...#", ".####", "....#", "...#.", ".##.."}},
    {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
    {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
    {'D', {"###..", "#..#.", "#...#", "#...#", "#...#", "#..#.", "###.."}},
    {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
    {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
    {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
    {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
    {'I', {".###.", "..#..", "..#..", "..#..", "..#..", "..#..", ".###."}},
    {'J', {"..###", "...#.", "...#.", "...#.", "...#.", "#..#.", ".##.."}},
    {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
    {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
    {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
    {'N', {"#...#", "#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#"}},
    {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
    {'Q', {".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"}},
    {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
    {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
    {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
    {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
    {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
    {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "#.#.#", ".#.#."}},
    {'X', {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}},
    {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    {'Z', {"#####", "....#", "...#.", "..#..", ".#...", "#....", "#####"}},
};

// Linear search, null for a character outside the table. The cast to unsigned char is needed
// because toupper is undefined for negative char values.
const Glyph* GlyphOf(char c) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    for (const Glyph& g : kFont)
        if (g.c == u) return &g;
    return nullptr;
}

// Colours are 0xRRGGBB, the byte order Put splits and Pixels::At puts back together.
constexpr uint32_t kBackground = 0xffffff;
constexpr uint32_t kInk = 0x2b2f36;
constexpr uint32_t kGrid = 0xe3e6ea;
constexpr uint32_t kAxis = 0x6b7280;
constexpr uint32_t kZero = 0x9aa1ab;

// Holds only a reference, so the Pixels must outlive it, and rgba must already have width * height
// * 4 bytes before anything is drawn.
class Canvas {
  public:
    explicit Canvas(Pixels& p) : p_(p) {}

    // Points off the image are ignored, so the callers may pass shapes that hang over an edge.
    // Pixels are replaced, not blended, and become opaque.
    void Put(int x, int y, uint32_t c) {
        if (x < 0 || y < 0 || x >= p_.width || y >= p_.height) return;
        unsigned char* px =
            &p_.rgba[(static_cast<size_t>(y) * static_cast<size_t>(p_.width) + static_cast<size_t>(x)) * 4];
        px[0] = static_cast<unsigned char>(c >> 16);
        px[1] = static_cast<unsigned char>(c >> 8);
        px[2] = static_cast<unsigned char>(c);
        px[3] = 255;
    }
    // Both corners are included, so x0 == x1 gives a line one pixel wide. The loops are clamped to
    // the image first; reversed corners draw nothing.
    void Fill(int x0, int y0, int x1, int y1, uint32_t c) {
        for (int y = std::max(0, y0); y <= std::min(p_.height - 1, y1); ++y)
            for (int x = std::max(0, x0); x <= std::min(p_.width - 1, x1); ++x) Put(x, y, c);
    }
    void Dot(double x, double y, int r, uint32_t c) {
        const int cx = static_cast<int>(std::lround(x)), cy = static_cast<int>(std::lround(y));
        // The extra r in the limit rounds the disc out. With r = 1 the limit is 2, so the corners
        // count and the dot is a full 3 x 3 square; with r = 2 it is 6, so (2, 1) is in and (2, 2)
        // is out.
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx)
                if (dx * dx + dy * dy <= r * r + r) Put(cx + dx, cy + dy, c);
    }
    // A line `r` pixels either side of the centre.
    void Line(double x0, double y0, double x1, double y1, int r, uint32_t c) {
        // Stepping along the longer axis keeps neighbouring dots at most a pixel apart, so the
        // line has no gaps. At least one step is taken, which avoids dividing by zero when both
        // ends coincide.
        const double len = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
        const int n = std::max(1, static_cast<int>(std::ceil(len)));
        for (int i = 0; i <= n; ++i) {
            const double t = static_cast<double>(i) / n;
            Dot(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t, r, c);
        }
    }
    // Each character takes five columns plus one of space, and the last space is taken off: "CASH"
    // at scale 2 is 4 * 12 - 2 = 46 pixels.
    static int TextWidth(const std::string& s, int scale) {
        return static_cast<int>(s.size()) * 6 * scale - scale;
    }
    void Text(int x, int y, const std::string& s, int scale, uint32_t c) {
        for (char ch : s) {
            if (const Glyph* g = GlyphOf(ch))
                for (int row = 0; row < 7; ++row)
                    for (int col = 0; col < 5; ++col)
                        if (g->rows[row][col] == '#')
                            Fill(x + col * scale, y + row * scale, x + (col + 1) * scale - 1,
                                 y + (row + 1) * scale - 1, c);
            // Advances even when there was no glyph, leaving a blank cell, so the drawn text
            // agrees with TextWidth.
            x += 6 * scale;
        }
    }
    // Centred on x, top at y.
    void TextCentred(int x, int y, const std::string& s, int scale, uint32_t c) {
        Text(x - TextWidth(s, scale) / 2, y, s, scale, c);
    }
    void TextRight(int x, int y, const std::string& s, int scale, uint32_t c) {
        Text(x - TextWidth(s, scale), y, s, scale, c);
    }

  private:
    Pixels& p_;
};

}  // namespace

// Alpha is left out, so a black pixel and a point outside both give 0.
uint32_t Pixels::At(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return 0;
    const unsigned char* px =
        &rgba[(static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4];
    return (static_cast<uint32_t>(px[0]) << 16) | (static_cast<uint32_t>(px[1]) << 8) | px[2];
}

// Takes the raw division and rounds it up to 1, 2, 5 or 10 times its power of ten. For -200 to
// 12000 in 6 ticks, raw is about 2033, p is 1000, and the step is 5000. An empty, reversed or NaN
// range gives 1.
double NiceStep(double lo, double hi, int ticks) {
    const double span = hi - lo;
    if (!(span > 0.0) || ticks < 1) return 1.0;
    const double raw = span / ticks;
    const double p = std::pow(10.0, std::floor(std::log10(raw)));
    // The tiny tolerance keeps a raw value that rounding pushed just above a nice step from
    // jumping to the next one.
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (raw <= m * p * (1.0 + 1e-9)) return m * p;
    return 10.0 * p;
}

// The step helps choose the unit, so neighbouring labels stay distinct: 12000 is "$12K" with a
// step of 2000 but "$12,000" with a step of 500.
std::string AxisMoney(double v, double step) {
    const std::string sign = v < -0.5 ? "-" : "";
    const double a = std::abs(v);
    // Also turns the small remainder a summed grid value may leave near zero into a plain "$0".
    if (a < 0.5) return "$0";
    if (a >= 1e6 && step >= 1e5) {
        std::string s = fmt::format("{:.1f}", a / 1e6);
        if (s.size() > 2 && s.compare(s.size() - 2, 2, ".0") == 0) s.resize(s.size() - 2);
        return sign + "$" + s + "M";
    }
    if (a >= 1e4 && step >= 1e3) return sign + fmt::format("${:.0f}K", a / 1e3);
    // Plain dollars with thousands separators.
    std::string digits = fmt::format("{:.0f}", a), out;
    // A comma goes in wherever the digits still to come are a multiple of three: in "12500" that
    // is at i = 2, giving "12,500".
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return sign + "$" + out;
}

// Days must come in ascending order, since the first and last entries set the horizontal range.
// The minimum size of 320 x 240 keeps the plot area positive, at 170 x 100 pixels inside the
// margins.
Pixels DrawDayPlot(const std::vector<DayPoint>& days, int width, int height) {
    Pixels pix;
    pix.width = std::max(320, width);
    pix.height = std::max(240, height);
    pix.rgba.assign(static_cast<size_t>(pix.width) * static_cast<size_t>(pix.height) * 4, 255);
    Canvas cv(pix);
    cv.Fill(0, 0, pix.width - 1, pix.height - 1, kBackground);

    const int left = 120, right = pix.width - 30, top = 70, bottom = pix.height - 70;
    cv.TextCentred(pix.width / 2, 18, "CASH AND PROFIT PER DAY", 3, kInk);

    // The value range: both lines and zero.
    double lo = 0.0, hi = 0.0;
    for (const DayPoint& d : days) {
        lo = std::min({lo, static_cast<double>(d.cash), static_cast<double>(d.profit)});
        hi = std::max({hi, static_cast<double>(d.cash), static_cast<double>(d.profit)});
    }
    // With all values zero the range would be empty and Y would divide by zero, so the axis runs
    // to 1000 instead.
    if (hi - lo < 1.0) hi = lo + 1000.0;
    const double step = NiceStep(lo, hi, 6);
    // Both ends move out to whole steps, so grid lines fall on them: -200 to 12000 with a step of
    // 5000 becomes -5000 to 15000.
    lo = std::floor(lo / step) * step;
    hi = std::ceil(hi / step) * step;
    const int firstDay = days.empty() ? 1 : days.front().day;
    const int lastDay = days.empty() ? 1 : days.back().day;
    // At least 1, so X can't divide by zero when the entries share one day.
    const double daySpan = std::max(1, lastDay - firstDay);
    auto X = [&](double day) {
        return days.size() <= 1 ? (left + right) / 2.0 : left + (day - firstDay) / daySpan * (right - left);
    };
    // Pixel rows count downwards, so lo lands on bottom and hi on top.
    auto Y = [&](double v) { return bottom - (v - lo) / (hi - lo) * (bottom - top); };

    // Grid and the value axis.
    for (double v = lo; v <= hi + step * 0.5; v += step) {
        const int y = static_cast<int>(std::lround(Y(v)));
        // v is a running sum and may miss zero by a rounding error, so it is compared with a small
        // fraction of the step.
        cv.Fill(left, y, right, y, std::abs(v) < step * 1e-6 ? kZero : kGrid);
        cv.TextRight(left - 10, y - 7, AxisMoney(v, step), 2, kInk);
    }
    // The day axis: about ten labels at most.
    const int dayStep = std::max(1, static_cast<int>(NiceStep(0, daySpan, 10)));
    // dayStep is at least 1 because a short span gives a fractional step that truncates to 0,
    // which would break the modulo below.
    for (int d = firstDay; d <= lastDay; ++d) {
        if ((d - firstDay) % dayStep != 0 && d != lastDay) continue;
        // The last day gets a label too, unless it would crowd the one before. At width 1000, days
        // 1 to 32 use a step of 5; day 32 is about 27 pixels from day 31, so it is skipped.
        if (d == lastDay && (d - firstDay) % dayStep != 0 && X(d) - X(d - (d - firstDay) % dayStep) < 40)
            continue;
        const int x = static_cast<int>(std::lround(X(d)));
        cv.Fill(x, bottom, x, bottom + 6, kAxis);
        cv.TextCentred(x, bottom + 12, std::to_string(d), 2, kInk);
    }
    // Drawn after the grid, so the axis covers the grid line at the bottom.
    cv.Fill(left, top, left + 1, bottom, kAxis);
    cv.Fill(left, bottom, right, bottom + 1, kAxis);
    cv.TextCentred((left + right) / 2, pix.height - 28, "DAY", 2, kInk);

    if (days.empty()) {
        cv.TextCentred((left + right) / 2, (top + bottom) / 2, "NO DAYS", 3, kAxis);
        return pix;
    }
    // The two lines, a dot on each day.
    auto Draw = [&](auto value, uint32_t colour) {
        // Writing i + 1 < size avoids unsigned wrap-around; a single day draws no line, only its
        // dot.
        for (size_t i = 0; i + 1 < days.size(); ++i)
            cv.Line(X(days[i].day), Y(value(days[i])), X(days[i + 1].day), Y(value(days[i + 1])), 1, colour);
        const int r = days.size() > 60 ? 2 : 4;
        for (const DayPoint& d : days) cv.Dot(X(d.day), Y(value(d)), r, colour);
    };
    Draw([](const DayPoint& d) { return static_cast<double>(d.cash); }, kCashColour);
    Draw([](const DayPoint& d) { return static_cast<double>(d.profit); }, kProfitColour);

    // The legend, top left inside the chart.
    const int lx = left + 16, ly = top + 10;
    // Painted last, so this panel hides any data that runs beneath it.
    cv.Fill(lx - 8, ly - 8, lx + 250, ly + 58, 0xf6f7f9);
    cv.Fill(lx, ly + 6, lx + 36, ly + 9, kCashColour);
    cv.Text(lx + 48, ly, "CASH", 2, kInk);
    cv.Fill(lx, ly + 36, lx + 36, ly + 39, kProfitColour);
    cv.Text(lx + 48, ly + 30, "PROFIT OF SALES", 2, kInk);
    return pix;
}

}  // namespace app
