#pragma once
// The panel that opens when the player taps a lot vehicle: name, year, asking price, days on the
// lot, the price buttons and the move button.
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {
class GameObject;
class Text;
}  // namespace engine

namespace game {

class PlacingObject;
class VehicleStatistics;

class VehicleInfoPopup : public engine::Component {
  public:
    static constexpr int kPriceStep = 1000;

    engine::Weak<VehicleStatistics> vehStats;
    PlacingObject* placeObjectScript = nullptr;
    engine::Weak<engine::GameObject> objToMove;
    int curCarPrice = 0;

    engine::Text* titleText = nullptr;
    engine::Text* yearText = nullptr;
    engine::Text* priceText = nullptr;
    engine::Text* daysText = nullptr;

    // Asserts (by name) every reference the scene builder must set.
    void CheckWiring() const;
    void SetProperties(VehicleStatistics* veh);
    // Days the car has stood on the lot: the count its tile keeps (0 for a car not on a tile).
    static int DaysOnLot(const VehicleStatistics& veh);
    void MoveVehicle();
    void IncreasePrice();
    void DecreasePrice();
    // Hides the panel (the close control; the coordinator clears its flags).
    void Close();

  private:
    void ShowSteppedPrice();
};

}  // namespace game
