#pragma once
// The mechanic shop as the day cycle's traffic sees it: each run of the mechanic timer sends one
// customer car. The shop (game/services) implements it; the scene builder hands it to the day cycle.
namespace game {

class MechanicTraffic {
  public:
    virtual ~MechanicTraffic() = default;
    // One customer car drives up to the shop.
    virtual void CarMechanic() = 0;
};

}  // namespace game
