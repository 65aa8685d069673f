/*
 * Fills a sphere around the parent with particle objects and keeps their number matched to the
 * density. Both the bulk fill and the per-frame top-up go through RenderItem, which draws an
 * item's template, height and size from the manager's own generator, has the item place itself,
 * and stores it only if an object was made. Update first corrects the count, then turns the items
 * about the parent.
 */
#include "game/environment/sky_manager.h"

#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/core/transform.h"
#include "engine/render/particles.h"

#include <algorithm>
#include <cmath>

namespace game {

void SkyRandom::Seed(uint64_t seed) {
    gen_.seed(seed);
}

int SkyRandom::RangeInt(int a, int b) {
    if (b <= a) return a;
    return std::uniform_int_distribution<int>(a, b)(gen_);
}

float SkyRandom::Range(float a, float b) {
    if (b <= a) return a;
    return std::uniform_real_distribution<float>(a, b)(gen_);
}

SkyItem::SkyItem(std::string templateName, int h, int s)
    : height(h), size(s), template_(std::move(templateName)) {}

namespace {
constexpr float kTwoPi = 6.28318531f;
}

void SkyItem::CreateItem(engine::Transform* parent, SkyRandom& rng) {
    // A uniform height z plus a uniform angle spreads points evenly over the sphere; two uniform
    // angles would crowd them at the poles.
    const float z = rng.Range(-1.0f, 1.0f), phi = rng.Range(0.0f, kTwoPi);
    const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
    position = glm::vec3(r * std::cos(phi), z, r * std::sin(phi)) * static_cast<float>(height);
    // With height 1200 and the horizon at 1000, a y of -300 becomes 1300, so a lifted item lies
    // outside its sphere.
    if (position.y < static_cast<float>(horizonHeight))
        position.y = std::abs(position.y) + static_cast<float>(horizonHeight);
    engine::Scene* scene = parent ? parent->gameObject()->scene() : nullptr;
    if (!scene) return;
    item = scene->Instantiate(template_, parent->position() + position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f),
                              parent);
    if (!item) return;
    itemParticles = item->GetComponent<engine::ParticleSystem>();
    if (itemParticles) {
        itemParticles->startSize = static_cast<float>(size);
        itemParticles->looping = true;
    }
}

float SkyManager::ItemSpeed(int height) const {
    if (!parallax) return moveSpeed;
    // Nearer items turn faster. A height or a highest height of 0 would divide by zero: such an
    // item stands still.
    if (height == 0 || maxHeight == 0) return 0.0f;
    const float h = static_cast<float>(height), top = static_cast<float>(maxHeight);
    // With moveSpeed 0.5 and maxHeight 2000, height 1200 gives |1.667 - 0.3|, about 1.37 degrees a
    // second, and height 1999 about 0.5.
    return std::abs(top * (1.0f / h) - moveSpeed / top * h);
}

void SkyManager::RenderItem() {
    // Nothing to make an item of: nothing is made (and the count never reaches the aim).
    if (objectParticles.empty()) return;
    // Seeding waits for the first item and happens once, so a game seed changed later does not
    // alter this sky.
    if (!seeded_) {
        rng_.Seed(engine::Random::CurrentSeed() ^ 0x5ca1ab1eull);
        seeded_ = true;
    }
    const int pick = rng_.RangeInt(0, static_cast<int>(objectParticles.size()) - 1);
    // RangeInt includes both ends, so the -1 keeps maxHeight itself out: 1200 to 1999 by default.
    const int height = rng_.RangeInt(minHeight, maxHeight - 1);
    const int size = rng_.RangeInt(minSize, maxSize - 1);
    SkyItem it(objectParticles[static_cast<size_t>(pick)], height, size);
    it.CreateItem(parent, rng_);
    it.moveSpeed = ItemSpeed(height);
    if (!it.item) return;  // the template is missing: logged by the scene
    skyItems.push_back(it);
}

void SkyManager::SetUp() {
    if (!parent) return;
    amount = std::max(0, density * 10);
    for (int i = 0; i < amount; ++i) RenderItem();
}

void SkyManager::Update() {
    // A negative density keeps no items (it never indexes below 0).
    amount = std::max(0, density * 10);
    const int count = static_cast<int>(skyItems.size());
    if (count > amount) {
        // Walking from the back keeps the lower indices valid across erase. An item whose
        // particles still live stays in the list and is checked again next frame.
        for (int i = count - 1; i >= amount; --i) {
            SkyItem& it = skyItems[static_cast<size_t>(i)];
            if (it.itemParticles) it.itemParticles->looping = false;
            if (!it.itemParticles || !it.itemParticles->IsAlive()) {
                if (it.item) it.item->scene()->Destroy(it.item);
                skyItems.erase(skyItems.begin() + i);
            }
        }
    } else if (count < amount && !objectParticles.empty()) {
        const int before = count;
        for (int i = before; i < amount; ++i) {
            const size_t had = skyItems.size();
            RenderItem();
            if (skyItems.size() == had) break;  // a template that makes nothing stops the loop
        }
    }
    if (!moveObjects || !parent || glm::length(direction) < 1e-6f) return;
    const glm::vec3 centre = parent->position();
    const float dt = engine::Time::deltaTime();
    for (SkyItem& it : skyItems)
        if (it.item) it.item->transform()->RotateAround(centre, direction, dt * it.moveSpeed);
}

}  // namespace game
