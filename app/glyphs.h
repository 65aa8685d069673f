#pragma once
// Pictures the scenes name by string, drawn as vector glyphs with ImGui's draw list:
//   Face_<n> (and Mascot_<n>)       a face; n picks skin, hair and clothes
//   Car_Coupe, Car_Sport, Car_Truck a side view of the vehicle type; Car_<type>_<model> the same with
//                                   the model's paint (other Car_ names: a coupe)
//   Tab, TabSelected, *Panel, *Button, *Background: a rounded panel in the image colour (the
//                                   selected tab with a light bar along its foot)
//   Icon_Lock, Icon_Money, Icon_Help, Icon_Happy, Icon_Wrench, Icon_Star, Icon_Pause, Icon_Play
//   Icon_StarGlow, Icon_StarDim     a rating star lit (gold with a halo) and unlit (a grey outline)
//   Prop_<n>                        the lot prop of that type, in the order of the build list:
//                                   fountain, flower bed, bench, flag pole, balloon arch (cycling)
//   Ring                            a ring (a filled radial image draws the part of it filled)
//   Icon_Coin                       a gold coin with a dollar sign
//   Arrow_Up, Arrow_Down, Arrow_Left, Arrow_Right: a fat arrow pointing that way
//   Frame                           a rounded outline around the whole rect (a highlight)
// Any other name gets a neutral badge, never a missing-picture box.
#include <imgui.h>

#include <glm/glm.hpp>

#include <string_view>

namespace app {

enum class GlyphKind {
    Face,
    Car,
    Lock,
    Money,
    Help,
    Happy,
    Wrench,
    Star,
    StarGlow,
    StarDim,
    Pause,
    Play,
    Panel,
    Prop,
    Ring,
    Coin,
    Arrow,
    Frame,
    Tail,  // a speech bubble's tail
    Neutral
};

// Which glyph a picture name draws.
GlyphKind GlyphFor(std::string_view sprite);

// Draws the picture inside [mn, mx] (screen pixels, top-left origin), its colours multiplied by
// `mul` (the image colour, tint and group opacity). `font` writes the few letters some glyphs carry.
void DrawGlyph(ImDrawList* dl, std::string_view sprite, ImVec2 mn, ImVec2 mx, glm::vec4 mul, ImFont* font);

}  // namespace app
