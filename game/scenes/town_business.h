#pragma once
// The lot's business screens and their managers: sales reports, marketing, research and the vehicle
// designer. Their tunable values and texts live in data/business.json; the firms of a new game and
// the catalogue of models come from the lot's own data (data/town.json).
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/core/save_records.h"
#include "game/scenes/town_data.h"
#include "game/ui/ui_builder.h"

#include <array>
#include <string>
#include <vector>

namespace game {

class MarketingManager;
class ReportsManager;
class ResearchManager;
class VehicleDesigner;

struct BusinessData {
    struct MarketingLine {
        std::string name;
        int level = 1;
        int perMinute = 0;
        int cost = 0;
    };
    std::string marketingTitle;
    std::array<MarketingLine, 3> marketing;  // coupe, sports, truck

    std::string researchTitle;
    std::array<std::string, 3> researchMeters;
    std::string tokenCaption, fullCaption;

    std::string reportsTitle;
    std::array<std::string, 4> totals;  // vehicle sales, sales profit, service revenue, wages paid
    std::array<std::string, 3> pages;   // all time, daily, chart
    std::string emptyAllTime, emptyDaily;
    std::array<std::string, 3> spentToday;   // vehicles, marketing, tonight's wages
    std::string serviceToday;                // service revenue taken today
    std::array<std::string, 2> chartLegend;  // cash, profit

    std::string designerTitle;
    std::vector<std::string> firmNames;
    std::vector<std::string> attributes;  // at least five, so every design point can be spent
    std::string chooseFirm, develop, back, notEnoughPoints, newDesign, testDrive;
};

// Reads and checks data/business.json; throws DataFileError naming the file and the field.
BusinessData LoadBusinessData(const std::string& path);
BusinessData ParseBusinessData(const std::string& text, const std::string& fileName);

// The lot data's side of the business: the firms of a new game must match the designer's names and
// each firm's type must offer a model for every design the firm can deliver. Throws DataFileError.
void CheckBusinessAgainstTown(const BusinessData& biz, const TownData& town, const std::string& townFile,
                              const std::string& bizFile);

// The business screens, each a window of the lot's canvas.
struct BusinessScreens {
    ReportsManager* reports = nullptr;
    MarketingManager* marketing = nullptr;
    ResearchManager* research = nullptr;
    VehicleDesigner* designer = nullptr;
    ui::Window reportsWindow, marketingWindow, researchWindow, designerWindow;
    std::array<engine::Button*, 3> reportPageButtons{};
    std::array<engine::GameObject*, 3> reportPages{};
    std::array<engine::Button*, 3> marketingButtons{};
    std::array<engine::Button*, 3> researchButtons{};
    std::vector<engine::Button*> firmButtons;
    std::vector<engine::Button*> addButtons, removeButtons;
    engine::Button* developButton = nullptr;
    engine::Button* backButton = nullptr;
    engine::Button* newDesignButton = nullptr;

    void OpenReports();
    void OpenMarketing();
    void OpenResearch();
    void OpenDesigner();
    void ShowReportPage(int page);
};

// The templates of each vehicle type's models: showroom models are registered here from the
// catalogue; the lot templates are the lot's own (`lotTemplates[type][model]`).
struct ModelTemplates {
    std::vector<std::vector<std::string>> lotTemplates;
};

// Adds the four managers to the manager object (which carries the cash keeper) and builds their
// screens under `canvas`; checks their wiring.
BusinessScreens BuildBusiness(engine::Scene& scene, engine::GameObject* manager, engine::Transform* canvas,
                              const TownData& town, const ModelTemplates& models, const BusinessData& biz);

// The lot's call: reads data/business.json from the data folder, checks it against the lot's data,
// adds the managers to the manager object, builds the screens on their own canvas and binds the
// bottom bar's Marketing, Designer, Reports and Research buttons. The lot vehicle templates are the
// save manager's (one per catalogue model, in catalogue order). Throws DataFileError.
BusinessScreens BuildTownBusiness(engine::Scene& scene, const TownData& town, engine::GameObject* manager);
BusinessScreens BuildTownBusiness(engine::Scene& scene, const TownData& town, const BusinessData& biz,
                                  engine::GameObject* manager);

// Names of the templates this registers.
std::string ShowroomTemplateName(int type, int model);
inline constexpr const char* kReportRowTemplate = "Report Row";

}  // namespace game
