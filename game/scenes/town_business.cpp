/*
 * Turns the text of business.json into checked data and builds four windows from it: reports,
 * marketing, research and the vehicle designer. BuildTownBusiness checks the business data against
 * the town data, collects the lot vehicle templates, has BuildBusiness do the building and then
 * connects the bottom bar's buttons. BuildBusiness adds the managers to the manager object, fills
 * them with data, and lets one function per window create the widgets and store pointers to them
 * in its manager. The managers are thus the shared state: clicks call their methods, and they
 * write back into the stored labels, sliders and bars. Data must be in a manager before its window
 * is built, and the wiring checks and first texts come after that.
 */
#include "game/scenes/town_business.h"
#include "game/core/feedback.h"
#include "game/scenes/data_fields.h"

#include "engine/core/log.h"
#include "engine/io/storage.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/core/business_window.h"
#include "game/core/player_manager.h"
#include "game/flow/save_manager.h"
#include "game/growth/marketing_manager.h"
#include "game/growth/research_manager.h"
#include "game/sales/reports_manager.h"
#include "game/ui/format.h"
#include "game/ui/mesh_kinds.h"
#include "game/ui/upright_layout.h"
#include "game/vehicles/vehicle_designer.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <limits>

namespace game {
using namespace engine;
using json = nlohmann::json;

namespace {

// The limit is 2,147,483,647. Half of it, rounded down, is 1,073,741,823, and doubling that gives
// 2,147,483,646, which still fits in 32 bits.
constexpr int kMaxMoney = std::numeric_limits<int32_t>::max();

// Reads fields of business.json; every failure names the file and the field.

constexpr const char* kTypeKeys[3] = {"Coupe", "Sports", "Truck"};

}  // namespace

// Reads the text section by section into one BusinessData. The file name serves error messages
// alone; no file is opened here, so a test can pass its own text.
BusinessData ParseBusinessData(const std::string& text, const std::string& fileName) {
    const DataFields c(fileName);
    const json root = c.Parse(text);
    BusinessData d;

    const json& mk = c.Get(root, "", "marketing");
    d.marketingTitle = c.Str(mk, "marketing", "title");
    const json& lines = c.Get(mk, "marketing", "lines");
    // This check must come before the loop, which indexes entries 0 to 2 without looking at the
    // size again.
    if (!lines.is_array() || lines.size() != 3)
        c.Fail("marketing.lines", "must be a list of 3 entries: coupe, sports, truck");
    for (size_t i = 0; i < 3; ++i) {
        // The path of the entry goes into error messages: for i = 1 it is "marketing.lines[1]".
        const std::string p = fmt::format("marketing.lines[{}]", i);
        auto& l = d.marketing[i];
        l.name = c.Str(lines[i], p, "name");
        l.level = c.Int(lines[i], p, "level", 1, 1000);
        l.perMinute = c.Int(lines[i], p, "perMinute", 0, 60);
        // A price of 0 would never grow; the price doubles with each level, so it must leave room.
        l.cost = c.Int(lines[i], p, "cost", 1, kMaxMoney / 2);
    }

    const json& rs = c.Get(root, "", "research");
    d.researchTitle = c.Str(rs, "research", "title");
    // BuildResearch takes one name per meter by index, so ResearchManager::kMeters must not exceed
    // this count of 3.
    d.researchMeters = c.Fixed<3>(rs, "research", "meters");
    d.tokenCaption = c.Str(rs, "research", "tokenCaption");
    d.fullCaption = c.Str(rs, "research", "fullCaption");

    const json& rp = c.Get(root, "", "reports");
    d.reportsTitle = c.Str(rp, "reports", "title");
    // The order matters, because BuildReports pairs these captions by index with vehicle sales,
    // car profit, service revenue and wages.
    d.totals = c.Fixed<4>(rp, "reports", "totals");
    // Page captions in the order of the pages: all time, daily, chart.
    d.pages = c.Fixed<3>(rp, "reports", "pages");
    d.emptyAllTime = c.Str(rp, "reports", "emptyAllTime");
    d.emptyDaily = c.Str(rp, "reports", "emptyDaily");
    // Captions in the order vehicle costs, advert costs, wages; BuildReports matches them to the
    // value labels by index.
    d.spentToday = c.Fixed<3>(rp, "reports", "spentToday");
    d.serviceToday = c.Str(rp, "reports", "serviceToday");
    d.chartLegend = c.Fixed<2>(rp, "reports", "chartLegend");

    const json& ds = c.Get(root, "", "designer");
    d.designerTitle = c.Str(ds, "designer", "title");
    // Between 1 and 8 names are accepted here. CheckBusinessAgainstTown later demands exactly one
    // per engineering firm of the town.
    d.firmNames = c.Strings(ds, "designer", "firmNames", 1, 8);
    // Five attributes at 10 points each hold the largest allowance (50), so every point can be spent.
    d.attributes = c.Strings(ds, "designer", "attributes", 5, 5);
    d.chooseFirm = c.Str(ds, "designer", "chooseFirm");
    d.develop = c.Str(ds, "designer", "develop");
    d.back = c.Str(ds, "designer", "back");
    d.notEnoughPoints = c.Str(ds, "designer", "notEnoughPoints");
    d.newDesign = c.Str(ds, "designer", "newDesign");
    d.testDrive = c.Str(ds, "designer", "testDrive");
    return d;
}

// The path is passed twice: once to read the file and once as the name that error messages show.
BusinessData LoadBusinessData(const std::string& path) {
    return ParseBusinessData(DataFields::ReadFile(path), path);
}

// Checks the rules that span both files, which neither can check alone. It throws DataFileError at
// the first breach and changes nothing, so it belongs before any building.
void CheckBusinessAgainstTown(const BusinessData& biz, const TownData& town, const std::string& townFile,
                              const std::string& bizFile) {
    // Throws, so the code after each check can rely on the condition that was tested.
    const auto fail = [](const std::string& file, const std::string& field, const std::string& why) {
        throw DataFileError(fmt::format("{}: field \"{}\" {}", file, field, why));
    };
    // Firms and names are separate lists joined by index, so their lengths must be equal.
    if (biz.firmNames.size() != town.engineeringFirms.size())
        fail(bizFile, "designer.firmNames",
             fmt::format("must name each of the {} engineering firms of {} (names {})",
                         town.engineeringFirms.size(), townFile, biz.firmNames.size()));
    // One flag per vehicle type, set once a firm has claimed that type.
    std::vector<bool> typeTaken(town.vehicleTypes.size(), false);
    for (size_t i = 0; i < town.engineeringFirms.size(); ++i) {
        const EngineeringFirms& f = town.engineeringFirms[i];
        const std::string p = fmt::format("engineeringFirms[{}]", i);
        // The sign is tested first, because a negative number cast to size_t becomes a huge one.
        // After this check the type is a valid index into vehicleTypes and typeTaken.
        if (f.carType < 0 || static_cast<size_t>(f.carType) >= town.vehicleTypes.size())
            fail(townFile, p + ".carType",
                 fmt::format("must be a vehicle type from 0 to {}", town.vehicleTypes.size() - 1));
        const size_t t = static_cast<size_t>(f.carType);
        // Two firms of one type would deliver the same models.
        if (typeTaken[t]) fail(townFile, p + ".carType", "is already the type of another firm");
        typeTaken[t] = true;
        // With maxCars = 2 a firm delivers designs 0, 1 and 2, so its vehicle type needs at least
        // 3 models.
        const size_t models = town.vehicleTypes[t].models.size();
        // A firm delivers designs while curCar <= maxCars: maxCars + 1 of them, one model each.
        if (f.maxCars < 0 || static_cast<size_t>(f.maxCars) + 1 > models)
            fail(townFile, p + ".maxCars",
                 fmt::format("allows {} designs but vehicle type {} has {} models", f.maxCars + 1, f.carType,
                             models));
        // The value maxCars + 1 is allowed and means that every design has been delivered. With
        // maxCars = 2, curCar may be 0 to 3, and 3 no longer satisfies curCar <= maxCars.
        if (f.curCar < 0 || f.curCar > f.maxCars + 1)
            fail(townFile, p + ".curCar", fmt::format("must be from 0 to {}", f.maxCars + 1));
    }
}

// The one place that forms this name, so registering and looking up a template agree. Type 1,
// model 2 gives "Showroom_1_2".
std::string ShowroomTemplateName(int type, int model) {
    return fmt::format("Showroom_{}_{}", type, model);
}

// ---- screens ----

namespace {

using ui::colour::kInk;
using ui::colour::kInkSoft;

// Makes a slider from 0 to maxValue that starts at 0 and is moved by code alone.
Slider* ReadOnlySlider(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                       glm::vec2 size, float maxValue) {
    Slider* s = ui::MakeSlider(parent, name, anchor, pos, size, 0.0f, maxValue, 0.0f);
    s->interactable = false;          // shows a value; the player does not drag it
    s->disabledColor = glm::vec4(1);  // and it is not greyed for that
    return s;
}

// Builds the window with its three pages and hands each label, list and bar that changes to the
// ReportsManager. The manager and the page listeners keep plain pointers to these widgets, so the
// widgets must live as long as they are used.
void BuildReports(BusinessScreens& out, ReportsManager* rm, Transform* canvas, Scene& scene,
                  const BusinessData& biz) {
    ui::Window w = ui::MakeWindow(canvas, "Reports Window", biz.reportsTitle, {1120, 640});
    // Upright the table of figures is scaled to the screen's width; its texts stay readable.
    w.card->gameObject()->AddComponent<ui::UprightMinText>();
    out.reportsWindow = w;
    rm->window = w.root;
    w.close->onClick.AddListener([rm] { rm->CloseScreen(); });
    Transform* body = w.body->transform();
    const float bw = w.body->sizeDelta.x;

    // Totals: four cards across the top.
    Text** totals[4] = {&rm->report_VehSales, &rm->report_CarProfit, &rm->report_ServiceRevenue,
                        &rm->report_Wages};
    // Four cards with three gaps of 20 fill the width exactly. For a body 1080 wide a card is 255,
    // and the last one runs from 825 to 1080.
    const float cardW = (bw - 60) / 4;
    // The index ties caption, value label and manager field together, so biz.totals and the
    // pointer table above must keep the same order.
    for (int i = 0; i < 4; ++i) {
        Image* card = ui::Panel(body, fmt::format("Total {}", i), ui::kTopLeft,
                                {static_cast<float>(i) * (cardW + 20), 0}, {cardW, 84}, {1, 1, 1, 1}, 12.0f);
        ui::Label(card->transform(), "Caption", biz.totals[static_cast<size_t>(i)], ui::kTop, {0, -6},
                  {cardW - 20, 30}, 20.0f, kInkSoft);
        *totals[i] = ui::Label(card->transform(), "Value", "$0", ui::kBottom, {0, 8}, {cardW - 20, 40}, 30.0f,
                               kInk, TextAnchor::MiddleCenter, true);
    }

    // Page buttons.
    const float tabW = 200;
    for (int i = 0; i < 3; ++i)
        out.reportPageButtons[static_cast<size_t>(i)] =
            ui::MakeButton(body, fmt::format("Page {}", i), biz.pages[static_cast<size_t>(i)], ui::kTopLeft,
                           {static_cast<float>(i) * (tabW + 12), -96}, {tabW, 64}, ui::Style::Neutral);

    // Scaled to the screen's width upright, the controls grow so that a thumb still finds them.
    if (ui::UprightLayout* up = ui::UprightLayout::instance) {
        constexpr float kUprightH = 72.0f;
        up->Add(w.close->gameObject()->GetComponent<RectTransform>(),
                ui::Placement::At(ui::kTopRight, {-12, -8}, {kUprightH + 8, kUprightH + 8}));
        // These taller buttons start at -92 and end at -164, which still leaves 8 above the pages
        // at -172. A larger height or offset needs a new pageTop.
        for (int i = 0; i < 3; ++i)
            up->Add(
                out.reportPageButtons[static_cast<size_t>(i)]->gameObject()->GetComponent<RectTransform>(),
                ui::Placement::At(ui::kTopLeft, {static_cast<float>(i) * (tabW + 12), -92},
                                  {tabW, kUprightH}));
    }
    // The page buttons end 160 below the top, or 164 when upright, so the pages start at 172 and
    // take the rest of the body's height.
    const float pageTop = -172, pageH = w.body->sizeDelta.y - 172;
    const float rowW = bw - 20;
    // Must be set before the row template is registered and the lists are made, since both read
    // it; rows and list spacing then agree.
    rm->rowHeight = 72;
    ReportsManager::RegisterRowTemplate(scene, kReportRowTemplate, rowW, rm->rowHeight);
    // The manager refers to the row template by the same name under which it was just registered.
    rm->recordCarPrefab = kReportRowTemplate;

    // All-time page.
    RectTransform* p0 = ui::Node(body, "All Time Page", ui::kTop, {0, pageTop}, {bw, pageH});
    ui::Label(p0->transform(), "Empty", biz.emptyAllTime, ui::kTop, {0, -20}, {bw, 40}, 22.0f, kInkSoft);
    ui::List l0 =
        ui::MakeList(p0->transform(), "All Time List", ui::kTop, {0, 0}, {bw, pageH}, false, rm->rowHeight);
    // Rows belong under the list's content node rather than under the list itself.
    rm->prefabParentForever = l0.content->transform();
    rm->foreverList = l0.list;

    // Daily page: today's costs in three columns (vehicles, marketing, tonight's wages), today's
    // service revenue under them, then the rows of past days.
    RectTransform* p1 = ui::Node(body, "Daily Page", ui::kTop, {0, pageTop}, {bw, pageH});
    // Each column is a third of the width. The value label starts 140 before the column's right
    // edge and is 120 wide, so 20 stays free before the next column.
    const float costW = bw / 3;
    const char* costNames[3] = {"Vehicle Costs", "Advert Costs", "Wages Today"};
    // Same order as costNames and biz.spentToday; swapping one alone would put a figure under the
    // wrong caption.
    Text** costs[3] = {&rm->report_vehicleCosts, &rm->report_advertCosts, &rm->report_wagesToday};
    for (int i = 0; i < 3; ++i) {
        const float x = costW * static_cast<float>(i);
        ui::Label(p1->transform(), std::string(costNames[i]) + " Caption",
                  biz.spentToday[static_cast<size_t>(i)], ui::kTopLeft, {x, 0}, {costW - 130, 36}, 20.0f,
                  kInkSoft, TextAnchor::MiddleLeft);
        *costs[i] = ui::Label(p1->transform(), costNames[i], "$0", ui::kTopLeft, {x + costW - 140, 0},
                              {120, 36}, 22.0f, kInk, TextAnchor::MiddleRight, true);
    }
    // Under them what came in today from the services (the mechanic shop's repairs).
    ui::Label(p1->transform(), "Service Today Caption", biz.serviceToday, ui::kTopLeft, {0, -40},
              {costW - 130, 36}, 20.0f, kInkSoft, TextAnchor::MiddleLeft);
    rm->report_serviceToday =
        ui::Label(p1->transform(), "Service Today", "$0", ui::kTopLeft, {costW - 140, -40}, {120, 36}, 22.0f,
                  ui::colour::kMoneyUp, TextAnchor::MiddleRight, true);
    ui::Label(p1->transform(), "Empty", biz.emptyDaily, ui::kTop, {0, -100}, {bw, 40}, 22.0f, kInkSoft);
    // The service line ends 76 below the page top and the list starts at 84. Its height shrinks by
    // the same 84, so it ends at the bottom of the page.
    ui::List l1 = ui::MakeList(p1->transform(), "Daily List", ui::kTop, {0, -84}, {bw, pageH - 84}, false,
                               rm->rowHeight);
    rm->prefabParent = l1.content->transform();
    rm->dailyList = l1.list;

    // Chart page: two bars a day (cash, profit) on one scale.
    RectTransform* p2 = ui::Node(body, "Chart Page", ui::kTop, {0, pageTop}, {bw, pageH});
    rm->chartCaption = ui::Label(p2->transform(), "Caption", "", ui::kTop, {0, 0}, {bw, 36}, 22.0f, kInk);
    ui::Icon(p2->transform(), "Legend Cash", "", ui::kTopLeft, {0, -44}, {24, 24}, ui::colour::kSecondary);
    ui::Label(p2->transform(), "Legend Cash Text", biz.chartLegend[0], ui::kTopLeft, {32, -40}, {160, 32},
              20.0f, kInkSoft, TextAnchor::MiddleLeft);
    ui::Icon(p2->transform(), "Legend Profit", "", ui::kTopLeft, {200, -44}, {24, 24}, ui::colour::kMoneyUp);
    ui::Label(p2->transform(), "Legend Profit Text", biz.chartLegend[1], ui::kTopLeft, {232, -40}, {160, 32},
              20.0f, kInkSoft, TextAnchor::MiddleLeft);
    // Bars stand 36 above the page bottom, so the highest ends 94 below the page top. Caption and
    // legend take up to 72 of those 94, which keeps them clear of the bars.
    rm->chartBarMaxHeight = pageH - 130;
    // The scale at the left: three lines (the top, its half, $0) with their values.
    constexpr float kAxisW = 130.0f, kBase = 36.0f;
    for (int k = 0; k < 3; ++k) {
        // The heights for k = 0, 1 and 2 are the base plus the full, half and zero bar height, so
        // the last line lies on the foot of the bars.
        const float y = kBase + rm->chartBarMaxHeight * (1.0f - 0.5f * static_cast<float>(k));
        Image* line = ui::Panel(p2->transform(), fmt::format("Grid {}", k), ui::kBottomLeft, {kAxisW, y},
                                {bw - kAxisW, 2}, ui::colour::kCardLine, 0.0f);
        // A pivot at half height centres the line, 2 thick, on y, so it marks the exact value.
        line->rectTransform()->pivot = {0, 0.5f};
        // A decoration must not catch clicks or drags meant for something else.
        line->raycastTarget = false;
        // The labels are stored from the top down (full, half, zero); code that fills them must
        // follow this order.
        rm->chartAxisLabels.push_back(ui::Label(p2->transform(), fmt::format("Axis {}", k), "",
                                                ui::kBottomLeft, {0, y}, {kAxisW - 10, 28}, 18.0f, kInkSoft,
                                                TextAnchor::MiddleRight));
        // The same vertical pivot as the grid line keeps the number level with it.
        rm->chartAxisLabels.back()->rectTransform()->pivot = {0, 0.5f};
    }
    // The columns share the width to the right of the scale, so a change of kChartDays makes them
    // wider or narrower.
    const float colW = (bw - kAxisW) / static_cast<float>(ReportsManager::kChartDays);
    for (size_t i = 0; i < ReportsManager::kChartDays; ++i) {
        // The middle of the day's column. The cash bar covers x - 30 to x - 2 and the profit bar x
        // + 2 to x + 30, so a pair needs 60 of the column's width.
        const float x = kAxisW + colW * static_cast<float>(i) + colW * 0.5f;
        Image* cash = ui::Panel(p2->transform(), fmt::format("Cash {}", i), ui::kBottomLeft, {x - 30, 36},
                                {28, 0}, ui::colour::kSecondary, 4.0f);
        // With the pivot at the lower left corner a bar grows upwards from its foot when its
        // height is set. It starts with height 0. The foot at 36 must equal kBase, or the bars
        // would not stand on the zero line.
        cash->rectTransform()->pivot = {0, 0};
        Image* profit = ui::Panel(p2->transform(), fmt::format("Profit {}", i), ui::kBottomLeft, {x + 2, 36},
                                  {28, 0}, ui::colour::kMoneyUp, 4.0f);
        profit->rectTransform()->pivot = {0, 0};
        cash->raycastTarget = profit->raycastTarget = false;
        // The same index in the cash bars, profit bars and day labels means the same day column,
        // so all three lists grow together here.
        rm->chartCashBars.push_back(cash->rectTransform());
        rm->chartProfitBars.push_back(profit->rectTransform());
        rm->chartDayLabels.push_back(ui::Label(p2->transform(), fmt::format("Day {}", i), "", ui::kBottomLeft,
                                               {x - colW * 0.5f, 0}, {colW, 30}, 18.0f, kInkSoft));
    }

    out.reportPages = {p0->gameObject(), p1->gameObject(), p2->gameObject()};
    // Copies of the two arrays go into the listener, because out belongs to the caller and may be
    // gone or moved when a button is clicked.
    const auto pages = out.reportPages;
    const auto buttons = out.reportPageButtons;
    // Makes the chosen page active, turns the other two off and repaints the three buttons to
    // match. Changing a page's active state elsewhere would leave the buttons showing the wrong
    // choice.
    const auto show = [pages, buttons](int page) {
        for (size_t i = 0; i < 3; ++i) {
            pages[i]->SetActive(static_cast<int>(i) == page);
            ui::PaintChoice(buttons[i], static_cast<int>(i) == page, ui::colour::kSecondary);
        }
    };
    // Each listener holds its own copy of show and of i, so button 2 still opens page 2 after the
    // loop has ended.
    for (int i = 0; i < 3; ++i) buttons[static_cast<size_t>(i)]->onClick.AddListener([show, i] { show(i); });
    // Without this first call all three pages would lie on top of each other until a click.
    show(0);
    // The two refreshes come last, once the chart widgets and the all-time list are in the
    // manager.
    rm->RefreshChart();
    rm->UpdateForeverReport();
}

// Builds one row per marketing line. The levels and costs must already be in the manager, because
// LoadMarketing at the end works on lines that have both data and widgets.
void BuildMarketing(BusinessScreens& out, MarketingManager* mm, Transform* canvas, const BusinessData& biz) {
    ui::Window w = ui::MakeWindow(canvas, "Marketing Window", biz.marketingTitle, {960, 520});
    out.marketingWindow = w;
    mm->window = w.root;
    w.close->onClick.AddListener([mm] { mm->CloseScreen(); });
    Transform* body = w.body->transform();
    const float bw = w.body->sizeDelta.x;
    // In the same order as the marketing lines and kTypeKeys: coupe, sports, truck. The index
    // chooses the method that a row's button calls.
    void (MarketingManager::*ops[3])() = {&MarketingManager::UpgradeCoupe, &MarketingManager::UpgradeeSports,
                                          &MarketingManager::UpgradeTruck};
    for (int i = 0; i < 3; ++i) {
        // The price guard below keeps this pointer, so the manager must not move its lines while
        // the button exists.
        MarketingManager::Line* line = mm->LineOf(i);
        // Rows are 120 high and 132 apart, which leaves a gap of 12.
        Image* row = ui::Panel(body, fmt::format("Row {}", i), ui::kTop, {0, -static_cast<float>(i) * 132.0f},
                               {bw, 120}, {1, 1, 1, 1}, 14.0f);
        Transform* r = row->transform();
        ui::Icon(r, "Car", fmt::format("Car_{}", kTypeKeys[i]), ui::kLeft, {16, 0}, {96, 72});
        ui::Label(r, "Name", biz.marketing[static_cast<size_t>(i)].name, ui::kTopLeft, {128, -10}, {200, 40},
                  28.0f, kInk, TextAnchor::MiddleLeft, true);
        ui::Label(r, "Level Caption", "Level", ui::kBottomLeft, {128, 14}, {80, 36}, 20.0f, kInkSoft,
                  TextAnchor::MiddleLeft);
        line->lvlTxt = ui::Label(r, "Level", "", ui::kBottomLeft, {200, 14}, {80, 36}, 24.0f, kInk,
                                 TextAnchor::MiddleLeft, true);
        line->perMinTxt = ui::Label(r, "Per Minute", "", ui::kLeft, {340, 20}, {180, 40}, 24.0f, kInk,
                                    TextAnchor::MiddleLeft, true);
        line->levelMeter = ReadOnlySlider(r, "Level Meter", ui::kLeft, {340, -24}, {240, 20}, 1.0f);
        // A copy for the click listener, since the ops array ends with this function.
        auto op = ops[i];
        line->button = ui::MakeButton(r, "Upgrade", "", ui::kRight, {-16, 0}, {280, 64}, ui::Style::Primary,
                                      [mm, op] { (mm->*op)(); });
        line->btnText = ui::Caption(line->button);
        // The guard gets a function rather than a number, so a price that has grown since is read
        // afresh. When the cost can no longer be doubled it gets -1 instead of a price.
        CashGate::Guard(line->button,
                        [line] { return MarketingManager::CanDouble(line->cost) ? line->cost : -1LL; });
        out.marketingButtons[static_cast<size_t>(i)] = line->button;
    }
    mm->LoadMarketing();
}

// Builds the token line and one row per meter, then lets the manager fill in the first values.
void BuildResearch(BusinessScreens& out, ResearchManager* rs, Transform* canvas, const BusinessData& biz) {
    ui::Window w = ui::MakeWindow(canvas, "Research Window", biz.researchTitle, {860, 500});
    out.researchWindow = w;
    rs->window = w.root;
    w.close->onClick.AddListener([rs] { rs->CloseScreen(); });
    Transform* body = w.body->transform();
    const float bw = w.body->sizeDelta.x;
    rs->tokenAmountText = ui::Label(body, "Tokens", "", ui::kTop, {0, 0}, {bw, 44}, 28.0f, kInk,
                                    TextAnchor::MiddleCenter, true);
    for (int i = 0; i < ResearchManager::kMeters; ++i) {
        const size_t k = static_cast<size_t>(i);
        // The token line is 44 high and the first row starts at 56. Rows are 98 high and 110
        // apart, so there is a gap of 12 everywhere.
        Image* row = ui::Panel(body, fmt::format("Meter Row {}", i), ui::kTop,
                               {0, -56 - static_cast<float>(i) * 110.0f}, {bw, 98}, {1, 1, 1, 1}, 14.0f);
        Transform* r = row->transform();
        ui::Label(r, "Name", biz.researchMeters[k], ui::kLeft, {20, 0}, {200, 40}, 26.0f, kInk,
                  TextAnchor::MiddleLeft, true);
        // The meter starts at 230 and ends 290 before the right edge. The button with its margin
        // takes 256 there, so 34 stays free between them.
        rs->images[k] = ui::Meter(r, "Meter", ui::kLeft, {230, 0}, {bw - 520, 28});
        rs->tokenButtons[k] = ui::MakeButton(r, "Token", biz.tokenCaption, ui::kRight, {-16, 0}, {240, 64},
                                             ui::Style::Primary, [rs, i] { rs->GiveToken(i); });
        rs->tokenButtonTexts[k] = ui::Caption(rs->tokenButtons[k]);
        out.researchButtons[k] = rs->tokenButtons[k];
    }
    // The captions go in before the two updates, so the manager already has its texts when it
    // first refreshes the rows.
    rs->tokenCaption = biz.tokenCaption;
    rs->fullCaption = biz.fullCaption;
    rs->UpdateFillAmounts();
    rs->UpdateTokenText();
}

// Builds three panels that fill the same area: firm list, points and development. Just the firm
// list is left active, and the manager gets each panel's object to switch between them.
void BuildDesigner(BusinessScreens& out, VehicleDesigner* vd, Transform* canvas, const BusinessData& biz) {
    ui::Window w = ui::MakeWindow(canvas, "Designer Window", biz.designerTitle, {1000, 640});
    out.designerWindow = w;
    vd->window = w.root;
    vd->closeBtn = w.close;
    w.close->onClick.AddListener([vd] { vd->CloseScreen(); });
    Transform* body = w.body->transform();
    const float bw = w.body->sizeDelta.x, bh = w.body->sizeDelta.y;

    // The firm list.
    RectTransform* firms = ui::Node(body, "Firm List", ui::kCentre, {0, 0}, {bw, bh});
    vd->firmListPanel = firms->gameObject();
    ui::Label(firms->transform(), "Choose", biz.chooseFirm, ui::kTop, {0, 0}, {bw, 40}, 24.0f, kInkSoft);
    // Reads the firms from the manager, so engFirms must be filled before this function runs;
    // otherwise the list would have no buttons.
    for (size_t i = 0; i < vd->engFirms.size(); ++i) {
        const int idx = static_cast<int>(i);
        Button* b = ui::MakeButton(firms->transform(), fmt::format("Firm {}", i), "", ui::kTop,
                                   {0, -52 - static_cast<float>(i) * 124.0f}, {bw - 40, 112},
                                   ui::Style::Neutral, [vd, idx] { vd->SelectFirmType(idx); });
        // The name and price labels below take the place of the button's own caption.
        if (Text* cap = ui::Caption(b)) cap->gameObject()->SetActive(false);
        // The picture keys cover types 0 to 2, so a higher type shows the last one: carType 4
        // becomes index 2, "Car_Truck".
        ui::Icon(b->transform(), "Car",
                 fmt::format("Car_{}", kTypeKeys[std::clamp(vd->engFirms[i].carType, 0, 2)]), ui::kLeft,
                 {16, 0}, {120, 84});
        // Names, prices and buttons are added once per firm, so an index in these lists is also
        // the index in engFirms and the one passed to SelectFirmType.
        vd->formNamesText.push_back(ui::Label(b->transform(), "Name", "", ui::kTopLeft, {152, -12},
                                              {bw - 240, 44}, 28.0f, kInk, TextAnchor::MiddleLeft, true));
        vd->firmPricesText.push_back(ui::Label(b->transform(), "Price", "", ui::kBottomLeft, {152, 12},
                                               {bw - 240, 40}, 22.0f, kInkSoft, TextAnchor::MiddleLeft));
        vd->firmButtons.push_back(b);
    }
    out.firmButtons = vd->firmButtons;

    // The points panel.
    RectTransform* pts = ui::Node(body, "Points Panel", ui::kCentre, {0, 0}, {bw, bh});
    vd->ptsDesignCar = pts->gameObject();
    Transform* pt = pts->transform();
    vd->carTypeText = ui::Label(pt, "Car Type", "Car Type: ", ui::kTopLeft, {0, 0}, {bw / 2, 44}, 26.0f, kInk,
                                TextAnchor::MiddleLeft, true);
    vd->ptsText = ui::Label(pt, "Points", "", ui::kTopRight, {0, 0}, {bw / 2, 44}, 26.0f, kInk,
                            TextAnchor::MiddleRight, true);
    // One value per attribute, all starting at 0. The index is the same as in vehSliders and the
    // number that AddPt and RemovePt receive.
    vd->carAttributes.assign(biz.attributes.size(), 0.0f);
    for (size_t i = 0; i < biz.attributes.size(); ++i) {
        const int cat = static_cast<int>(i);
        // Rows are 64 high and 70 apart. With five attributes the last starts at 340 and ends 404
        // below the top.
        const float y = -60 - static_cast<float>(i) * 70.0f;
        RectTransform* row = ui::Node(pt, fmt::format("Attribute {}", i), ui::kTop, {0, y}, {bw, 64});
        Transform* r = row->transform();
        ui::Label(r, "Name", biz.attributes[i], ui::kLeft, {0, 0}, {220, 56}, 24.0f, kInk,
                  TextAnchor::MiddleLeft);
        out.removeButtons.push_back(ui::MakeButton(r, "Remove", "-", ui::kLeft, {240, 0}, {72, 64},
                                                   ui::Style::Secondary, [vd, cat] { vd->RemovePt(cat); }));
        // The width is what remains after 332 on the left, 72 for the add button and a gap of 40
        // before it.
        vd->vehSliders.push_back(
            ReadOnlySlider(r, "Slider", ui::kLeft, {332, 0}, {bw - 332 - 72 - 40, 24}, 1.0f));
        out.addButtons.push_back(ui::MakeButton(r, "Add", "+", ui::kRight, {0, 0}, {72, 64},
                                                ui::Style::Secondary, [vd, cat] { vd->AddPt(cat); }));
    }
    out.backButton = ui::MakeButton(pt, "Back", biz.back, ui::kBottomLeft, {0, 0}, {200, 64},
                                    ui::Style::Neutral, [vd] { vd->BackToFirms(); });
    vd->nextDesignBtn = ui::MakeButton(pt, "Develop", biz.develop, ui::kBottomRight, {0, 0}, {260, 64},
                                       ui::Style::Primary, [vd] { vd->StartProgress(); });
    out.developButton = vd->nextDesignBtn;
    // The label is centred and 520 narrower than the body, so it ends exactly where the develop
    // button, 260 wide, begins. Widening either makes them overlap. The label's object is stored,
    // so that it can be switched on and off.
    vd->notEnoughPts = ui::Label(pt, "Not Enough Points", biz.notEnoughPoints, ui::kBottom, {0, 8},
                                 {bw - 520, 48}, 20.0f, ui::colour::kDanger)
                           ->gameObject();
    vd->notEnoughPts->SetActive(false);
    pts->gameObject()->SetActive(false);

    // The development panel.
    RectTransform* dev = ui::Node(body, "Development Panel", ui::kCentre, {0, 0}, {bw, bh});
    vd->finishDesignCar = dev->gameObject();
    Transform* dt = dev->transform();
    vd->inProgressText = ui::Label(dt, "Progress Text", "", ui::kTop, {0, -10}, {bw, 48}, 28.0f, kInk,
                                   TextAnchor::MiddleCenter, true);
    vd->progressBarSlider = ReadOnlySlider(dt, "Progress", ui::kTop, {0, -76}, {bw - 200, 28}, 1.0f);
    Image* frame = ui::Panel(dt, "Preview", ui::kCentre, {0, -20}, {420, 240}, {1, 1, 1, 1}, 18.0f);
    vd->carPreviewPicture = frame->gameObject();
    vd->vehPreview = ui::Icon(frame->transform(), "Picture", "", ui::kCentre, {0, 0}, {380, 200});
    vd->carPreviewPicture->SetActive(false);
    // Leads to the same method as the back button of the points panel.
    out.newDesignButton = ui::MakeButton(dt, "New Design", biz.newDesign, ui::kBottomLeft, {0, 0}, {240, 64},
                                         ui::Style::Neutral, [vd] { vd->BackToFirms(); });
    vd->testDrBtn = ui::MakeButton(dt, "Test Drive", biz.testDrive, ui::kBottomRight, {0, 0}, {240, 64},
                                   ui::Style::Primary, [vd] { vd->TestDrive(); });
    // Starts disabled and is not enabled anywhere in this function; that is left to the manager.
    vd->testDrBtn->interactable = false;
    dev->gameObject()->SetActive(false);
}

}  // namespace

// This and the three functions after it do nothing while their manager pointer is null, so they
// can be called on a BusinessScreens that was not built.
void BusinessScreens::OpenReports() {
    if (reports) reports->OpenScreen();
}
void BusinessScreens::OpenMarketing() {
    if (marketing) marketing->OpenScreen();
}
void BusinessScreens::OpenResearch() {
    if (research) research->OpenScreen();
}
void BusinessScreens::OpenDesigner() {
    if (designer) designer->OpenScreen();
}
// Runs the button's own click listeners, so page and button colours change just as they do for a
// click. A page outside 0 to 2, or a button that was not built, is ignored.
void BusinessScreens::ShowReportPage(int page) {
    if (page >= 0 && page < 3 && reportPageButtons[static_cast<size_t>(page)])
        reportPageButtons[static_cast<size_t>(page)]->onClick.Invoke();
}

// The order here is data, then windows, then cross references, then checks. The manager object
// should already carry its PlayerManager, which is looked up near the end and shared by three of
// the managers.
BusinessScreens BuildBusiness(Scene& scene, GameObject* manager, Transform* canvas, const TownData& town,
                              const ModelTemplates& models, const BusinessData& biz) {
    BusinessScreens out;
    // Gives the position of a name in the town's bottom bar, or -1 when the bar does not list it.
    const auto menuIndex = [&](const char* name) {
        const auto it = std::find(town.bottomBar.begin(), town.bottomBar.end(), name);
        return it == town.bottomBar.end() ? -1 : static_cast<int>(it - town.bottomBar.begin());
    };

    out.reports = manager->AddComponent<ReportsManager>();
    out.reports->bottomMenuIndex = menuIndex("Reports");

    out.marketing = manager->AddComponent<MarketingManager>();
    // Copies the starting values into the manager before BuildMarketing runs, because that
    // function ends with LoadMarketing.
    for (int i = 0; i < 3; ++i) {
        MarketingManager::Line* l = out.marketing->LineOf(i);
        const auto& src = biz.marketing[static_cast<size_t>(i)];
        l->level = src.level;
        l->peopleMin = src.perMinute;
        l->cost = src.cost;
    }
    out.marketing->bottomMenuIndex = menuIndex("Marketing");
    out.marketing->reportMan = out.reports;

    out.research = manager->AddComponent<ResearchManager>();
    out.research->bottomMenuIndex = menuIndex("Research");

    // Showroom models: one template per catalogue model, carrying its prices.
    VehicleDesigner* vd = manager->AddComponent<VehicleDesigner>();
    out.designer = vd;
    vd->bottomMenuIndex = menuIndex("Designer");
    // Both lists must be in place before BuildDesigner, which makes one button per entry of
    // engFirms.
    vd->engFirms = town.engineeringFirms;
    vd->firmNames = biz.firmNames;
    GameObject* showroom = scene.CreateGameObject("Showroom Models");
    showroom->transform()->SetPosition(town.showroomPosition);
    // Showroom vehicles get the same transform as parent and as spawn point, placed at the town's
    // showroom position.
    vd->spawnParent = showroom->transform();
    vd->carSpawnPt = showroom->transform();
    for (size_t t = 0; t < town.vehicleTypes.size(); ++t) {
        VehiclePrefabs p;
        const auto& type = town.vehicleTypes[t];
        for (size_t n = 0; n < type.models.size(); ++n) {
            // A copy on purpose: the template function below captures it and may run after the
            // town data is gone.
            const TownData::Model md = type.models[n];
            const int ti = static_cast<int>(t), ni = static_cast<int>(n);
            const std::string name = ShowroomTemplateName(ti, ni);
            const std::string picture = fmt::format("Car_{}_{}", ti, ni);
            // The function runs when an object is made from the template, not now. It captures
            // everything by value and takes the scene as a parameter, so it depends on nothing
            // local to this call.
            scene.RegisterTemplate(name, [md, ti, ni, name, picture](Scene& s) {
                GameObject* go = s.CreateGameObject(name);
                // Type 1, model 2 gives variant 102. The numbers stay distinct as long as a type
                // has at most 100 models.
                mesh::Render(go, mesh::kCar, ti * 100 + ni);
                auto* sv = go->AddComponent<ShowroomVehicle>();
                sv->vehName = md.stats.model;
                sv->vehImg = picture;
                sv->price = md.price;
                sv->suggested = md.salePrice;
                return go;
            });
            p.prefabs.push_back(name);
            p.sprites.push_back(picture);
            // A model without a lot template is skipped. The lot templates are filled in catalogue
            // order, so gaps can occur at the end alone and the index in lotPrefabs still equals
            // the model number.
            if (t < models.lotTemplates.size() && n < models.lotTemplates[t].size())
                p.lotPrefabs.push_back(models.lotTemplates[t][n]);
        }
        // Added once per vehicle type, even for one without models, so the index stays the type
        // number.
        vd->vehPrefabs.push_back(std::move(p));
    }

    BuildReports(out, out.reports, canvas, scene, biz);
    BuildMarketing(out, out.marketing, canvas, biz);
    BuildResearch(out, out.research, canvas, biz);
    BuildDesigner(out, vd, canvas, biz);
    // Works on each window's root and its close button, so it has to follow the four build
    // functions.
    for (const ui::Window* w :
         {&out.reportsWindow, &out.marketingWindow, &out.researchWindow, &out.designerWindow})
        w->root->AddComponent<EscapeClosesWindow>()->closeControl = w->close;
    out.reports->playerMan = manager->GetComponent<PlayerManager>();
    out.marketing->playerMan = out.reports->playerMan;
    vd->playerMan = out.reports->playerMan;
    // The wiring is checked after the windows and the player manager have been assigned; earlier,
    // fields would still be empty.
    out.reports->CheckWiring();
    out.marketing->CheckWiring();
    out.research->CheckWiring();
    vd->CheckWiring();
    // These calls write into the designer's labels and buttons, which exist since BuildDesigner.
    vd->WriteFirmTexts();
    vd->UpdateFirmButtons();
    vd->UpdatePointsText();
    return out;
}

// Reads business.json from the data folder and passes it to the overload below, which does the
// work.
BusinessScreens BuildTownBusiness(Scene& scene, const TownData& town, GameObject* manager) {
    return BuildTownBusiness(scene, town, LoadBusinessData(DataFolder() + "/business.json"), manager);
}

// Takes business data that has already been read. The check comes first, so when it throws, this
// function has added nothing to the scene.
BusinessScreens BuildTownBusiness(Scene& scene, const TownData& town, const BusinessData& biz,
                                  GameObject* manager) {
    CheckBusinessAgainstTown(biz, town, "town.json", "business.json");
    // Lot vehicle templates, one per catalogue model in catalogue order.
    ModelTemplates models;
    // May be null; then every type gets an empty list and the designer has no lot templates.
    SaveManager* save = manager->GetComponent<SaveManager>();
    // Runs on across the types, because vehPrefabs is one flat list. If type 0 has 3 models, model
    // 0 of type 1 is at index 3.
    size_t index = 0;
    for (const auto& type : town.vehicleTypes) {
        // Adds a list for every type, even if it stays empty, so the position in lotTemplates
        // equals the type number.
        models.lotTemplates.emplace_back();
        for (size_t n = 0; n < type.models.size(); ++n, ++index)
            if (save && index < save->vehPrefabs.size())
                models.lotTemplates.back().push_back(save->vehPrefabs[index]);
    }
    GameObject* canvas = ui::MakeCanvas(scene, "BusinessCanvas", 10);
    BusinessScreens out = BuildBusiness(scene, manager, canvas->transform(), town, models, biz);

    // The bottom bar's buttons of these screens.
    const auto bind = [&](const char* tab, std::function<void()> open) {
        // The bar's buttons are found by object name, such as "Tab Reports". Renaming them, or
        // looking before the bar exists, leaves the screen without its button.
        GameObject* go = scene.FindAny(std::string("Tab ") + tab);
        Button* b = go ? go->GetComponent<Button>() : nullptr;
        if (!b) {
            Log::Print("The bottom bar has no \"{}\" button", tab);
            // A button that is not found is logged and skipped; the other screens are still
            // connected.
            return;
        }
        b->interactable = true;
        b->onClick.AddListener(std::move(open));
    };
    // The listeners capture these pointers by value. Capturing out by reference would leave them
    // with a local variable that ends when this function returns.
    ReportsManager* rm = out.reports;
    MarketingManager* mm = out.marketing;
    ResearchManager* rs = out.research;
    VehicleDesigner* vd = out.designer;
    bind("Reports", [rm] { rm->OpenScreen(); });
    bind("Marketing", [mm] { mm->OpenScreen(); });
    bind("Research", [rs] { rs->OpenScreen(); });
    bind("Designer", [vd] { vd->OpenScreen(); });
    return out;
}

}  // namespace game
