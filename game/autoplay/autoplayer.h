#pragma once
// A sensible player for long headless runs. What it decides lives in autoplay_rules.cpp (one short
// list of rules, easy to read and change); how it acts lives in autoplayer.cpp: every move is a
// series of taps on the controls and on the lot through the Finger, never a call into the game. It
// reads what a player reads on screen: the cash, the catalogue's prices, the free spots, the
// windows' prices and captions.
#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace game::autoplay {

class Finger;

class Autoplayer {
  public:
    // What the player sees of one model in the catalogue.
    struct Model {
        int cell = 0;  // its cell in the catalogue's list
        int type = 0;  // 0 coupe, 1 sports, 2 truck
        int price = 0;
        int salePrice = 0;
    };
    // One engineering firm in the designer's list.
    struct Firm {
        int index = 0;
        int type = 0;
        int price = 0;
        bool available = false;  // it can design one more model
    };
    // Moves made, by kind (for the report and the tests).
    struct Moves {
        int designs = 0, purchases = 0, parked = 0, hires = 0, marketing = 0, lotLevels = 0;
        int unlocks = 0, repairs = 0, washes = 0;
        int failed = 0;  // a move whose taps did not do what they should
        int tutorialTaps = 0;
    };

    // How far growth may go (0: no limit). A long check run keeps the lot small this way.
    struct Limits {
        int lotLevel = 0;            // parking lot level
        int customersPerMinute = 0;  // marketing per vehicle type
    };
    Autoplayer() = default;
    explicit Autoplayer(Limits limits) : limits_(limits) {}

    // Looks at the lot and makes at most one move. Called by the day runner between frames.
    void Think(Finger& f);

    const Moves& moves() const { return moves_; }
    // The last move tried, for messages ("buy Calder Brisk", "park on tile 7").
    const std::string& lastMove() const { return lastMove_; }

    // ---- what the player sees (autoplayer.cpp) ----
    static int Cash();
    static std::vector<Model> Catalogue();
    static std::vector<Firm> Firms();
    static int FreeSpots();          // free parking tiles the lot level opens
    static int CarsOnLot(int type);  // parked cars of a type
    static int CarsOnLot();
    static bool DeliveryUnderWay();  // a bought car is not yet on its tile
    static bool CarWaitsForTile();   // the delivered car asks for a tile now
    static bool BuyingOpen();        // the Buy tab can be used
    static int SalespeopleHired();
    static int SalespersonSlots();
    static int HirePrice();
    static int WageBill();               // what the staff hired now are paid at the day's end
    static int NextHireWage();           // the day's wage of the salesperson the next hire takes on
    static int MarketingRate(int type);  // customers a minute
    static int MarketingPrice(int type);
    static int LotLevel();
    static int LotMaxLevel();
    static int LotUpgradePrice();
    static bool DesignUnderWay();
    static bool AnyWindowOpen();
    static bool TutorialRunning();
    static int SentAwayToday();                  // customers who left without a salesperson today
    static int ServedToday();                    // customers a salesperson was sent to today
    static constexpr int kUnlockPrice = 100000;  // what the shop and the wash cost
    static bool ShopUnlocked();
    static bool WashUnlocked();
    static int MechanicsHired();
    static int MechanicHirePrice();
    // The marker over a car waiting at the shop, where a player sees it; null when none waits.
    static engine::GameObject* WaitingCarMarker();
    // The dirtiest car standing free on the lot (nobody looking at it) that looks dirty or has stood
    // long enough to gather some dirt (cars on a busy autoplayed lot sell long before they look
    // dirty, at 0.7), or null: a washed car sells for 15 % more.
    static constexpr float kWashFromDirt = 0.15f;  // dirt of about a sixth of a day on the lot
    static engine::GameObject* DirtyCar();
    // A car standing free on the lot, or null.
    static engine::GameObject* FreeCar();
    static bool WashBusy();  // a car is away on its trip through the wash

  private:
    // ---- the moves (autoplayer.cpp): true when the taps did what they should ----
    // While a new game's tutorial runs: names and picks the mascot, then does what the tutorial's
    // arrow points at, or taps the step's next control when the arrow only shows something. True
    // when it tapped something.
    bool PlayTutorial(Finger& f);
    bool ParkDeliveredCar(Finger& f);
    bool Design(Finger& f, const Firm& firm);
    bool FinishDesign(Finger& f);
    bool Buy(Finger& f, const Model& m);
    bool Hire(Finger& f);
    bool BuyMarketing(Finger& f, int type);
    bool UpgradeLot(Finger& f);
    bool UnlockShop(Finger& f);
    bool HireMechanic(Finger& f);
    bool ServeWaitingCar(Finger& f, engine::GameObject* marker);
    bool UnlockWash(Finger& f, engine::GameObject* car);
    bool WashCar(Finger& f, engine::GameObject* car);
    // Taps a parked car so that its panel opens.
    bool OpenCarPanel(Finger& f, engine::GameObject* car);
    // Closes a window or panel left open: a move cut short by the day's end, or a tap on the lot that
    // met a car or a customer on its way. True when it closed something.
    bool CloseLeftovers(Finger& f);
    void Count(bool ok, int& kind);

    Limits limits_;
    Moves moves_;
    std::string lastMove_;
    static inline int sentAwayAtDayStart_ = 0, servedAtDayStart_ = 0;  // the day runner sets them
    friend class DayRunner;
};

}  // namespace game::autoplay
