#pragma once
// Dents an object where it hits something hard enough. While doDamage is on, every contact faster
// than minDamageSpeed pushes the mesh in around the contact point; the first one while didDamage is
// still false reports the contact speed (|relative velocity|) to onDamage and sets didDamage. The
// object's MeshRenderer gets the deepest dent (dentPoint/dentDepth) so the app can draw it; the
// vertex list holds the pushed-in points. Repair puts every vertex back and clears the dent.
#include "engine/core/component.h"

#include <glm/glm.hpp>

#include <functional>
#include <vector>

namespace engine {

struct Collision;

class MeshDeformer : public Component {
  public:
    bool doDamage = false;
    bool didDamage = false;
    std::function<void(float magnitude)> onDamage;

    float minDamageSpeed = 1.0f;  // m/s; slower contacts leave no mark
    float dentRadius = 0.8f;      // world units around the contact that give way
    float depthPerSpeed = 0.02f;  // dent depth per m/s of impact
    float maxDentDepth = 0.4f;

    // The mesh points in the object's own coordinates. Left empty, they are made when the object
    // first runs from its BoxCollider (a 6x6 grid on each face of its box) or a unit cube.
    std::vector<glm::vec3> vertices;
    const std::vector<glm::vec3>& originalVertices() const { return original_; }
    // Largest distance any vertex has moved from its original place.
    float MaxDisplacement() const;

    void Repair();
    // Dents at a world point along a world direction (into the object), as a contact would.
    void Dent(const glm::vec3& worldPoint, const glm::vec3& worldPushDirection, float impactSpeed);

    void Awake() override;
    void Start() override;
    void OnCollisionEnter(const Collision& c) override;

  private:
    void Capture();
    std::vector<glm::vec3> original_;
    bool captured_ = false;
};

}  // namespace engine
