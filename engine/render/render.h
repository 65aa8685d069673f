#pragma once
// Render state: data only. The app reads it after each frame and draws it; headless runs never look.
#include "engine/core/component.h"
#include "engine/render/texture.h"

#include <glm/glm.hpp>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct Material {
    std::string name;
    std::string shader = "Standard";
    glm::vec4 color{1.0f};
    std::map<std::string, std::string> textures;
    std::map<std::string, float> floats;
    std::map<std::string, glm::vec4> colors;
    float GetFloat(const std::string& k, float fallback = 0.0f) const {
        auto it = floats.find(k);
        return it == floats.end() ? fallback : it->second;
    }
    void SetFloat(const std::string& k, float v) { floats[k] = v; }
    // Pictures made by code, by slot (the sky's faces: sky.h).
    std::map<std::string, std::shared_ptr<const Texture>> images;
    void SetTexture(const std::string& slot, std::shared_ptr<const Texture> t) {
        images[slot] = std::move(t);
    }
    std::shared_ptr<const Texture> GetTexture(const std::string& slot) const {
        auto it = images.find(slot);
        return it == images.end() ? nullptr : it->second;
    }
};

// Draws a mesh made in code. `mesh` is the id of a shape the app builds and `variant` picks a look of
// it; the engine gives neither a meaning (the game names its shapes itself).
class MeshRenderer : public Component {
  public:
    std::string mesh = "Box";
    int variant = 0;
    Material material;
    bool castShadows = true;
    // Offset pushed into the mesh where something dented it (the deformation kit writes it).
    glm::vec3 dentPoint{0.0f};
    float dentDepth = 0.0f;
};

// A light. The sun is the directional one RenderSettings::sun names. Point and spot lights (street
// lamps, a lit window) light what is within `range` of them, fading to nothing at the range; a spot
// lights a cone of `spotAngle` degrees across about its object's +z. The renderer uses the
// QualitySettings::pixelLightCount of them nearest the camera each frame (LightsForFrame).
class Light : public Component {
  public:
    enum class Type { Directional, Point, Spot };
    Type type = Type::Directional;
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;
    bool shadows = false;  // the sun only
};

class Camera;
class Scene;
// The point and spot lights that light a frame seen by `camera`: active and enabled, with a range
// and an intensity above 0, reaching into the view, nearest to the camera first; at most `budget`.
std::vector<const Light*> LightsForFrame(Scene& scene, const Camera& camera, int budget);

enum class FogMode { Linear, Exponential, ExponentialSquared };

// Per-scene look of the world: reset when a scene is built. Fog, when on, blends what is far into
// `fogColor`: Linear from `fogStartDistance` to `fogEndDistance`; Exponential by
// 1 − e^(−density × distance); ExponentialSquared by 1 − e^(−(density × distance)²). The ambient
// light (colour × intensity) lights every face, the sun adds to faces turned to it, point and spot
// lights add near them. The sky material: sky.h.
struct RenderSettings {
    static inline bool fog = false;
    static inline FogMode fogMode = FogMode::Linear;
    static inline glm::vec3 fogColor{0.75f, 0.8f, 0.85f};
    static inline float fogDensity = 0.002f;
    static inline float fogStartDistance = 80.0f;
    static inline float fogEndDistance = 400.0f;
    static inline glm::vec3 ambientLight{0.56f, 0.58f, 0.62f};
    static inline float ambientIntensity = 1.0f;
    static inline Material skybox{"Sky", "Skybox", {0.55f, 0.75f, 0.95f, 1.0f}};
    static inline Light* sun = nullptr;
    static void Reset();
};

struct QualitySettings {
    static inline float shadowDistance = 120.0f;
    static inline int shadowCascades = 2;
    static inline int pixelLightCount = 12;  // point and spot lights drawn a frame, at most 16
};

// Animation controller: named float/bool parameters, and hand and look targets with weights that the
// app uses to pose people.
class Animator : public Component {
  public:
    void SetFloat(const std::string& k, float v) { floats_[k] = v; }
    float GetFloat(const std::string& k) const {
        auto it = floats_.find(k);
        return it == floats_.end() ? 0.0f : it->second;
    }
    void SetBool(const std::string& k, bool v) { bools_[k] = v; }
    bool GetBool(const std::string& k) const {
        auto it = bools_.find(k);
        return it != bools_.end() && it->second;
    }
    void SetTrigger(const std::string& k) { bools_[k] = true; }
    void ResetTrigger(const std::string& k) { bools_[k] = false; }

    enum class Goal { LeftHand, RightHand };
    // A target a hand reaches for (or the head looks at): the weight is how far it goes there, 0
    // not at all, 1 all the way (more counts as 1); a hand's rotation weight how far it turns to the
    // target's way.
    struct IKTarget {
        glm::vec3 position{0.0f};
        float weight = 0.0f;
        float rotationWeight = 0.0f;
    };
    IKTarget leftHand, rightHand, look;
    void SetIKPosition(Goal g, const glm::vec3& p) {
        (g == Goal::LeftHand ? leftHand : rightHand).position = p;
    }
    void SetIKPositionWeight(Goal g, float w) { (g == Goal::LeftHand ? leftHand : rightHand).weight = w; }
    void SetIKRotationWeight(Goal g, float w) {
        (g == Goal::LeftHand ? leftHand : rightHand).rotationWeight = w;
    }
    void SetLookAtPosition(const glm::vec3& p) { look.position = p; }
    void SetLookAtWeight(float w) { look.weight = w; }
    float speed = 1.0f;
    const std::map<std::string, float>& floats() const { return floats_; }

  private:
    std::map<std::string, float> floats_;
    std::map<std::string, bool> bools_;
};

}  // namespace engine
