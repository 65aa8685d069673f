#pragma once
// The lot's day and weather: the painted skies of morning, midday, evening and night and the timed
// changes between them, the fog and the light, clouds by day and stars at night, the rain, the
// ambience of day and night, the truck's engine, and where the player hears from.
//
// The business day runs from 7:30 (7:00 in a new game) to 20:00:
//   7:00  dawn        night to morning in twenty minutes (a new game opens before sunrise)
//   7:30  sunrise     the night of the day summary to morning by 8:15; the crickets fade
//   10:00 midday      to a white noon by 12:00
//   16:00 evening     to an orange evening by 18:00
//   18:30 dusk        to night by 19:30; the lamps come on at 19:00, the birds fade
// and the day summary at 20:00 shows the finished night until the next sunrise.
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "game/time/time_stamp.h"

#include <glm/glm.hpp>

#include <vector>

namespace game {

class EnvironmentEventHandler;
class WeatherManager;
class SkyManager;
class AmbiencePlayer;

struct EnvironmentParts {
    EnvironmentEventHandler* handler = nullptr;
    WeatherManager* weather = nullptr;
    AmbiencePlayer* ambience = nullptr;
    SkyManager* clouds = nullptr;  // none in runs nobody watches (see engine::Screen::drawn)
    SkyManager* stars = nullptr;
};

// One look of the day: what a change blends to.
struct DayLook {
    const char* name;
    TimeStamp start, stop;
    int sky;  // 0 morning, 1 midday, 2 evening, 3 night
    glm::vec3 fogColor;
    float fogDensity;
    float ambientIntensity;
    glm::vec3 sunColor;
    float sunIntensity;
    int clouds, stars;  // the sky managers' densities it calls for
    int fades;          // the ambience it fades at its end: 0 none, 1 the day's, 2 the night's
};
const std::vector<DayLook>& LotDay();

// Builds it on the lot scene (after the camera, the sun and the truck exist).
EnvironmentParts BuildTownEnvironment(engine::Scene& s);

}  // namespace game
