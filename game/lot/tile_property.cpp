/*
 * Keeps a tile's state twice, as live fields and as a record, and copies between the two only when
 * asked. Colour changes all go through one function that applies a look cached at Awake.
 */
#include "game/lot/tile_property.h"

#include "game/core/save_request.h"

namespace game {

void TileProperty::Awake() {
    properties = std::make_shared<myProp>();
    // Copied before the first TileNormal, which draws from the cached looks; changing the outline
    // fields later does not alter them.
    cachedRed = redOutline;
    cachedGreen = greenOutline;
    cachedNormal = normalOutline;
    cachedSelected = selectedOutline;
    TileNormal();
}

void TileProperty::SetValues() {
    StoreValues();
    SaveRequest::SaveDataToDisk();
}

void TileProperty::StoreValues() {
    if (!properties) properties = std::make_shared<myProp>();
    properties->tileObjectUsed = tileUsed;
    properties->currentObjectOn = objectOn;
    properties->currentObjectOrientation = objectRotation;
    properties->currentObjectPosition = objectPosition;
    properties->daysOnLot = daysOnLot;
}

void TileProperty::ReloadValues() {
    // Without a record the live values stay as they are.
    if (!properties) return;
    tileUsed = properties->tileObjectUsed;
    objectOn = properties->currentObjectOn;
    objectRotation = properties->currentObjectOrientation;
    objectPosition = properties->currentObjectPosition;
    daysOnLot = properties->daysOnLot;
}

void TileProperty::Show(const Look& l) {
    // Remembered before the renderer check, so currentLook also works on a tile that has no
    // renderer.
    look_ = l.variant;
    if (!rendererProp) return;
    rendererProp->variant = l.variant;
    rendererProp->material = l.material;
}

void TileProperty::TileNormal() {
    Show(cachedNormal);
}
void TileProperty::TileGreen() {
    Show(cachedGreen);
}
void TileProperty::TiledRed() {
    Show(cachedRed);
}
void TileProperty::TiledSelected() {
    Show(cachedSelected);
}

}  // namespace game
