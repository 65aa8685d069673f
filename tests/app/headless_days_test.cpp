// The headless day run's own parts: its options, the CSV of the day figures and the chart.
#include "app/headless_days.h"
#include "app/day_plot.h"
#include "app/options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// Checks the parts of a day run without playing a day: command lines go through app::ParseOptions,
// hand-filled day figures through the CSV and text forms, and made-up days through
// app::DrawDayPlot into pixels in memory. Words splits a command line into the argument list the
// parser takes. Charts are judged by Count, which looks for exact colours, and by where those
// pixels lie, so no stored picture is needed.
std::vector<std::string> Words(const std::string& s) {
    std::istringstream in(s);
    std::vector<std::string> out;
    for (std::string w; in >> w;) out.push_back(w);
    return out;
}

TEST(HeadlessDaysOptions, TheDayRunTakesItsOptions) {
    std::string error;
    // The list starts at the first option, with no program name before it. Words splits at white
    // space and knows no quotes, so a value here cannot hold a space.
    const auto o = app::ParseOptions(
        Words("--headless --days 30 --seed 4 --autoplay --report days.csv --plot days.png"), error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->days, 30);
    EXPECT_TRUE(o->autoplay);
    EXPECT_EQ(o->report, "days.csv");
    EXPECT_EQ(o->plot, "days.png");
}

TEST(HeadlessDaysOptions, MisusedOptionsSayWhatIsWrong) {
    // The last two cases miss a value in different ways: --report ends the line, while --plot is
    // followed by another option, which must not be taken as its file name.
    const struct {
        const char* args;
        const char* mentions;
    } cases[] = {
        {"--days 3", "add --headless"},
        {"--headless --autoplay", "--autoplay goes with --days"},
        {"--headless --report r.csv", "--report goes with --days"},
        {"--headless --plot p.png", "--plot goes with --days"},
        {"--headless --days 3 --report", "--report needs a value"},
        {"--headless --days 3 --plot --autoplay", "--plot needs a value"},
    };
    for (const auto& c : cases) {
        std::string error;
        EXPECT_FALSE(app::ParseOptions(Words(c.args), error)) << c.args;
        EXPECT_NE(error.find(c.mentions), std::string::npos) << c.args << " gave: " << error;
    }
    const std::string usage = app::UsageText();
    for (const char* opt : {"--autoplay", "--report", "--plot"})
        EXPECT_NE(usage.find(opt), std::string::npos) << opt;
}

TEST(HeadlessDaysReport, OneCsvLinePerDayUnderAHeader) {
    // Service revenue, wages, repairs and washes are left unset, so the zeros expected for day 1
    // rest on the defaults of DayFigures.
    game::autoplay::DayFigures a;
    a.day = 1;
    a.carsSold = 4;
    a.sales = 98400;
    a.profit = 21300;
    a.cash = -1200;
    a.served = 9;
    a.sentAway = 5;
    game::autoplay::DayFigures b = a;
    b.day = 2;
    b.serviceRevenue = 350;
    b.wages = 1178;
    b.repairs = 2;
    b.washes = 1;
    // Amounts are bare digits here, since a thousands comma would split a column. The columns also
    // run in another order than Line's text: wages come after the customers, not before the cash.
    EXPECT_EQ(app::DaysCsv({a, b}),
              "day,cars_sold,sales,profit,service_revenue,cash,customers_served,customers_sent_away,wages,"
              "repairs,washes\n"
              "1,4,98400,21300,0,-1200,9,5,0,0,0\n"
              "2,4,98400,21300,350,-1200,9,5,1178,2,1\n");
    EXPECT_EQ(
        a.Line(),
        "day 1: 4 cars sold, sales $98,400, profit $21,300, service $0, wages $0, cash $-1,200, served 9, "
        "sent away 5");
    // Line leaves out repairs and washes: b has 2 and 1, yet only the CSV shows them.
    EXPECT_EQ(b.Line(),
              "day 2: 4 cars sold, sales $98,400, profit $21,300, service $350, wages $1,178, cash $-1,200, "
              "served 9, sent away 5");
}

TEST(HeadlessDaysReport, AnUnwritableReportIsAnErrorNotASilentLoss) {
    std::string error;
    EXPECT_FALSE(app::WriteWholeFile("/nonexistent-folder/days.csv", "x", error));
    EXPECT_NE(error.find("/nonexistent-folder/days.csv"), std::string::npos) << error;
}

TEST(DayPlot, AxisStepsAndMoneyLabels) {
    // The range is divided by the third argument and rounded up to a round step: 1234567 / 6 is
    // about 205761, which passes 200000 and becomes 500000; 10000 / 4 is 2500 and becomes 5000.
    EXPECT_DOUBLE_EQ(app::NiceStep(0, 100, 5), 20);
    EXPECT_DOUBLE_EQ(app::NiceStep(0, 1200000, 6), 200000);
    EXPECT_DOUBLE_EQ(app::NiceStep(0, 1234567, 6), 500000);
    EXPECT_DOUBLE_EQ(app::NiceStep(-5000, 5000, 4), 5000);
    // Shortening must not lose digits: 2500 stays "$2,500" and 1200000 keeps its decimal as
    // "$1.2M", while 2000000 needs none. The minus sign stands before the dollar sign, unlike in
    // DayFigures::Line.
    const struct {
        double v, step;
        const char* text;
    } labels[] = {
        {0, 1000, "$0"},          {2500, 500, "$2,500"},
        {40000, 10000, "$40K"},   {1200000, 200000, "$1.2M"},
        {2000000, 500000, "$2M"}, {-5000, 5000, "-$5,000"},
        {-20000, 10000, "-$20K"},
    };
    for (const auto& l : labels) EXPECT_EQ(app::AxisMoney(l.v, l.step), l.text) << l.v;
}

// Counts pixels of exactly this colour.
int Count(const app::Pixels& p, uint32_t colour) {
    int n = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) == colour) ++n;
    return n;
}

TEST(DayPlot, TwoColouredLinesOverTheDays) {
    std::vector<app::DayPoint> days;
    // Cash climbs from 70000 on day 1 to 940000 on day 30, while profit swings between 20000 and
    // -5000, so the chart also has to reach below zero.
    for (int d = 1; d <= 30; ++d) days.push_back({d, 40000 + d * 30000, d % 2 ? 20000 : -5000});
    const app::Pixels p = app::DrawDayPlot(days, 1000, 600);
    ASSERT_EQ(p.width, 1000);
    ASSERT_EQ(p.height, 600);
    ASSERT_EQ(p.rgba.size(), 1000u * 600u * 4u);
    EXPECT_GT(Count(p, app::kCashColour), 500) << "the cash line";
    EXPECT_GT(Count(p, app::kProfitColour), 500) << "the profit line";
    // The cash line climbs: its pixels in the right half stand higher (smaller y) than in the left.
    long leftY = 0, rightY = 0, left = 0, right = 0;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.At(x, y) == app::kCashColour && y > 150) {  // below the legend
                (x < 500 ? leftY : rightY) += y;
                ++(x < 500 ? left : right);
            }
    // Both halves need cash pixels before the averages below divide by these counts; an ASSERT
    // ends the test where an EXPECT would go on to divide by zero.
    ASSERT_GT(left, 0);
    ASSERT_GT(right, 0);
    EXPECT_LT(rightY / right, leftY / left);
    // A white background with dark ink for the axes and labels.
    EXPECT_EQ(p.At(2, 2), 0xffffffu);
    EXPECT_GT(Count(p, 0x2b2f36), 1000) << "title, labels and day numbers";
}

TEST(DayPlot, NoDaysStillGivesAPicture) {
    const app::Pixels p = app::DrawDayPlot({}, 640, 400);
    EXPECT_EQ(p.width, 640);
    // Counted over the whole picture, so without days not even a legend may show the cash colour.
    EXPECT_EQ(Count(p, app::kCashColour), 0);
    EXPECT_GT(Count(p, 0x2b2f36), 100);
    // One point has no neighbour to draw a line to and spans no range of days, so it needs a mark
    // of its own.
    const app::Pixels one = app::DrawDayPlot({{1, 40000, 5000}}, 640, 400);
    EXPECT_GT(Count(one, app::kCashColour), 10) << "a single day is a dot";
}

}  // namespace
