#pragma once
// The dealership's books as the subsystems below the sales reports see them: what was spent today
// (vehicles, marketing, the staff's wages) and what was sold today. The reports manager (game/sales) keeps
// them and registers itself when it wakes; with none in the scene nothing is booked and no sale is listed.
#include "game/core/save_records.h"

#include <vector>

namespace game {

class Books {
  public:
    virtual ~Books() = default;

    // The reports manager of the lot scene (null before it wakes and after it is gone).
    static inline Books* current = nullptr;

    virtual void AddToVehicleCosts(int cost) = 0;
    virtual void AddToAdvertisementCosts(int cost) = 0;
    // The wages paid to the staff at a day's end.
    virtual void AddToWages(int paid) = 0;
    // Today's sales, oldest first (the day summary reads them before the day report takes them).
    virtual const std::vector<CarSoldData>& SoldToday() const = 0;
    // What today spent on stock and marketing and earned from the services, for the day summary.
    struct Today {
        long long stock = 0, marketing = 0, service = 0;
    };
    virtual Today MoneyToday() const { return {}; }
};

}  // namespace game
