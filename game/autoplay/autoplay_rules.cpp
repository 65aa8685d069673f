// How the autoplayer plays: a short list of rules, weighed from the top at every turn. The first rule
// that wants a move makes it and ends the turn. A car waiting at the mechanic shop is served first
// (it pays at once and leaves soon), and a dirty car is washed. Money is spent in this order of need:
// a model to sell, a salesperson, customers for the cars on the lot, the services (the mechanic shop
// with a mechanic, then the car wash) once they leave the reserve, cars on the free spots, then growth
// (marketing, staff, lot spaces, more models). Every move leaves tonight's wages in the till, and the
// services and growth also leave enough to buy the cheapest car again; a new salesperson is hired for
// growth only with a week of its wages to spare on top of its fee.
#include "game/autoplay/autoplayer.h"

#include "engine/core/game_object.h"

#include <algorithm>
#include <climits>

namespace game::autoplay {
namespace {

using Model = Autoplayer::Model;
using Firm = Autoplayer::Firm;

// Days of a new salesperson's wages that growth must be able to pay on top of the hire's fee.
constexpr int kWageDaysForAHire = 7;

// Kept back from growth so that the lot can always be restocked and the staff paid tonight: the
// cheapest model owned and tonight's wages.
int Reserve(const std::vector<Model>& catalogue) {
    int cheapest = 0;
    for (const Model& m : catalogue)
        if (cheapest == 0 || m.price < cheapest) cheapest = m.price;
    return cheapest + Autoplayer::WageBill();
}

// Growth spends at most half of what lies above the reserve on any one thing.
bool CanSpendOnGrowth(int price, int cash, int reserve) {
    return price > 0 && price <= (cash - reserve) / 2;
}

// The car to buy: one we can pay for outright, of the type with the fewest cars on the lot (so every
// kind of customer finds something), and among those the one that earns the most per sale.
const Model* CarToBuy(const std::vector<Model>& catalogue, int cash) {
    const Model* best = nullptr;
    for (const Model& m : catalogue) {
        if (m.price > cash) continue;
        if (!best) {
            best = &m;
            continue;
        }
        const int onLot = Autoplayer::CarsOnLot(m.type), bestOnLot = Autoplayer::CarsOnLot(best->type);
        if (onLot < bestOnLot ||
            (onLot == bestOnLot && m.salePrice - m.price > best->salePrice - best->price))
            best = &m;
    }
    return best;
}

// The cheapest firm that can design one more model.
const Firm* CheapestFirm(const std::vector<Firm>& firms) {
    const Firm* best = nullptr;
    for (const Firm& f : firms)
        if (f.available && (!best || f.price < best->price)) best = &f;
    return best;
}

// The stocked type with the fewest customers a minute, whose next level is cheapest on a tie. A type
// draws at most one customer a minute for each of its cars on the lot: more would find none.
int MarketingToBuy(int limit) {
    int best = -1;
    for (int type = 0; type < 3; ++type) {
        if (Autoplayer::MarketingRate(type) >= Autoplayer::CarsOnLot(type)) continue;
        if (limit > 0 && Autoplayer::MarketingRate(type) >= limit) continue;
        if (best < 0 || Autoplayer::MarketingRate(type) < Autoplayer::MarketingRate(best) ||
            (Autoplayer::MarketingRate(type) == Autoplayer::MarketingRate(best) &&
             Autoplayer::MarketingPrice(type) < Autoplayer::MarketingPrice(best)))
            best = type;
    }
    return best;
}

// One salesperson for every three cars on the lot, at least one, and one more while customers are
// being sent away.
int SalespeopleWanted() {
    const int byCars = 1 + Autoplayer::CarsOnLot() / 3;
    const int extra = Autoplayer::SentAwayToday() > 2 * Autoplayer::SalespeopleHired() ? 1 : 0;
    return std::min(Autoplayer::SalespersonSlots(), byCars + extra);
}

}  // namespace

void Autoplayer::Think(Finger& f) {
    // A new game's tutorial: follow it to its end.
    if (TutorialRunning()) {
        PlayTutorial(f);
        return;
    }

    // A design in the works: wait for it. A delivered design: close the designer.
    if (DesignUnderWay()) return;
    if (FinishDesign(f)) return;

    // The delivered car asks for a tile: park it.
    if (CarWaitsForTile()) return Count(ParkDeliveredCar(f), moves_.parked);

    // A window left open (a move cut short by the day's end, a tap that met a car): close it.
    if (CloseLeftovers(f)) return;

    // Another screen is up (the game's own, or the day summary): leave it to its owner.
    if (AnyWindowOpen()) return;

    // A car waits at the mechanic shop (it leaves after 15 seconds): a mechanic takes it.
    if (MechanicsHired() > 0)
        if (engine::GameObject* marker = WaitingCarMarker())
            return Count(ServeWaitingCar(f, marker), moves_.repairs);
    // A dirty car on the lot sells for more washed.
    if (WashUnlocked() && !WashBusy() && !DeliveryUnderWay())
        if (engine::GameObject* car = DirtyCar()) return Count(WashCar(f, car), moves_.washes);

    const int cash = Cash();
    // What the needs may spend: the cash less tonight's wages.
    const int spendable = cash - WageBill();
    const std::vector<Model> catalogue = Catalogue();
    const std::vector<Firm> firms = Firms();
    const int reserve = Reserve(catalogue);

    // Nothing to sell yet: design a first model with the cheapest firm we can pay.
    if (catalogue.empty()) {
        const Firm* firm = CheapestFirm(firms);
        if (firm && firm->price <= spendable) Count(Design(f, *firm), moves_.designs);
        return;
    }

    // A salesperson before anything else that costs: nobody sells without one.
    if (SalespeopleHired() == 0 && HirePrice() + NextHireWage() <= spendable)
        return Count(Hire(f), moves_.hires);

    // Customers for what we sell: the first level of marketing for every type on the lot.
    for (int type = 0; type < 3; ++type)
        if (CarsOnLot(type) > 0 && MarketingRate(type) == 0 && MarketingPrice(type) <= spendable)
            return Count(BuyMarketing(f, type), moves_.marketing);

    // The services, each bought as soon as it leaves the reserve, so the lot is still restocked: the
    // mechanic shop and a mechanic for it, then the car wash (through a parked car's Wash control).
    if (!ShopUnlocked() && kUnlockPrice <= cash - reserve) return Count(UnlockShop(f), moves_.unlocks);
    if (ShopUnlocked() && MechanicsHired() == 0 && MechanicHirePrice() <= cash - reserve)
        return Count(HireMechanic(f), moves_.hires);
    if (ShopUnlocked() && !WashUnlocked() && kUnlockPrice <= cash - reserve)
        if (engine::GameObject* car = FreeCar()) return Count(UnlockWash(f, car), moves_.unlocks);

    // Stock the lot: a free spot, no car on its way, and a car we can pay for.
    if (FreeSpots() > 0 && BuyingOpen())
        if (const Model* m = CarToBuy(catalogue, spendable)) return Count(Buy(f, *m), moves_.purchases);
    if (DeliveryUnderWay()) return;  // growth waits until the car is parked

    // Growth, each leaving the reserve. More customers only while most of today's found a car: the
    // ones sent away would only crowd the lot.
    const bool customersFindCars = SentAwayToday() <= ServedToday() / 2;
    if (const int type = MarketingToBuy(limits_.customersPerMinute);
        type >= 0 && customersFindCars && CanSpendOnGrowth(MarketingPrice(type), cash, reserve))
        return Count(BuyMarketing(f, type), moves_.marketing);
    if (SalespeopleHired() < SalespeopleWanted() &&
        CanSpendOnGrowth(HirePrice() + kWageDaysForAHire * NextHireWage(), cash, reserve))
        return Count(Hire(f), moves_.hires);
    const int lotLimit = limits_.lotLevel > 0 ? std::min(limits_.lotLevel, LotMaxLevel()) : LotMaxLevel();
    if (FreeSpots() == 0 && LotLevel() < lotLimit && CanSpendOnGrowth(LotUpgradePrice(), cash, reserve))
        return Count(UpgradeLot(f), moves_.lotLevels);
    if (const Firm* firm = CheapestFirm(firms); firm && CanSpendOnGrowth(firm->price, cash, reserve))
        return Count(Design(f, *firm), moves_.designs);
}

}  // namespace game::autoplay
