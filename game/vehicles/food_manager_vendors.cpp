// The purchasing manager's vendor stock: the fair's twelve vendor stands, their stock and tallies.
#include "game/vehicles/food_manager.h"

#include "engine/ui/ui.h"
#include "game/core/save_request.h"
#include "game/ui/format.h"

#include <algorithm>

namespace game {

namespace {
bool InRange(int vendor) {
    return vendor >= 0 && vendor < FoodManager::kVendors;
}
}  // namespace

int FoodManager::VendorStock(int vendorNumber) const {
    if (!InRange(vendorNumber) || static_cast<size_t>(vendorNumber) >= currentFoodsBought.size()) return 0;
    return currentFoodsBought[static_cast<size_t>(vendorNumber)];
}

bool FoodManager::VendorBought(int vendorNumber) const {
    // No list (a new game's null) means none was bought; a short list from a file lacks the rest.
    if (!InRange(vendorNumber) || !vendorsPurchased) return false;
    const auto& v = *vendorsPurchased;
    return static_cast<size_t>(vendorNumber) < v.size() && v[static_cast<size_t>(vendorNumber)];
}

void FoodManager::AddedVendorBought(int val) {
    if (!InRange(val)) return;
    // The first vendor recorded makes the list; the game record shares it from the next save on.
    if (!vendorsPurchased) vendorsPurchased = MakeList<bool>(std::vector<bool>(kVendors, false));
    if (vendorsPurchased->size() <= static_cast<size_t>(val)) vendorsPurchased->resize(kVendors, false);
    (*vendorsPurchased)[static_cast<size_t>(val)] = true;
    UpdateVendorsInGame();
    SaveRequest::SaveDataToDisk();
}

void FoodManager::UpdateVendorsInGame() {
    for (size_t i = 0; i < vendorButtons.size(); ++i)
        if (vendorButtons[i]) vendorButtons[i]->interactable = !VendorBought(static_cast<int>(i));
}

void FoodManager::LoadVendorsBought() {
    UpdateVendorsInGame();
}

void FoodManager::LoadFoodsBought() {
    for (size_t i = 0; i < vendorStockTexts.size(); ++i)
        if (vendorStockTexts[i]) vendorStockTexts[i]->text = FormatN0(VendorStock(static_cast<int>(i)));
}

void FoodManager::UpdateCurrentQuantity() {
    LoadFoodsBought();
    SaveRequest::SaveDataToDisk();
}

void FoodManager::RemoveFoodItem(int num, float cost) {
    if (!InRange(num) || VendorStock(num) <= 0) return;
    const size_t i = static_cast<size_t>(num);
    currentFoodsBought[i] -= 1;
    if (i < currentAmtsSold.size()) currentAmtsSold[i] += 1;
    if (i < currentRevSold.size()) currentRevSold[i] += static_cast<int>(RoundHalfEven(cost));
    UpdateCurrentQuantity();
}

void FoodManager::ZeroVendorTallies() {
    std::fill(currentAmtsSold.begin(), currentAmtsSold.end(), 0);
    std::fill(currentRevSold.begin(), currentRevSold.end(), 0);
    std::fill(totalCostOfEach.begin(), totalCostOfEach.end(), 0.0f);
    std::fill(currentAmtSpentOnFood.begin(), currentAmtSpentOnFood.end(), 0.0f);
}

}  // namespace game
