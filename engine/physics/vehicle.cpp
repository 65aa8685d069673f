/*
 * Drives a car by running Bullet's btRaycastVehicle on the chassis body that the physics world
 * owns. OnEnable registers the Impl as a step hook; from then on BeforeStep calls Drive, which
 * builds the vehicle when needed, turns inputs into wheel forces and updates the vehicle ahead of
 * the solver. Build and Teardown manage the wheels and the borrowed chassis pointer, so a changed
 * Rigidbody or Bullet body leads to a fresh vehicle. Steering has its own ramped state in Impl,
 * which Reset and Build set back to zero.
 */
#include "engine/physics/vehicle.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/transform.h"
#include "engine/physics/physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>

namespace engine {
namespace {

btVector3 ToBt(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}

// Wheel rays see every solid thing except the car itself.
struct WheelRaycaster : btVehicleRaycaster {
    btDiscreteDynamicsWorld* world = nullptr;
    const btCollisionObject* self = nullptr;

    struct Callback : btCollisionWorld::ClosestRayResultCallback {
        const btCollisionObject* self;
        Callback(const btVector3& a, const btVector3& b, const btCollisionObject* s)
            : ClosestRayResultCallback(a, b), self(s) {}
        // Replaces Bullet's group and mask test entirely, so layers do not limit what a wheel can
        // stand on. The flag test drops objects without contact response.
        bool needsCollision(btBroadphaseProxy* p) const override {
            auto* o = static_cast<const btCollisionObject*>(p->m_clientObject);
            return o != self && !(o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE);
        }
    };

    // A null return tells the vehicle this wheel has no ground; the fraction (0 at from, 1 at to)
    // gives it the suspension length.
    void* castRay(const btVector3& from, const btVector3& to, btVehicleRaycasterResult& result) override {
        Callback cb(from, to, self);
        world->rayTest(from, to, cb);
        if (!cb.hasHit()) return nullptr;
        result.m_hitPointInWorld = cb.m_hitPointWorld;
        result.m_hitNormalInWorld = cb.m_hitNormalWorld.normalized();
        result.m_distFraction = cb.m_closestHitFraction;
        return const_cast<btCollisionObject*>(cb.m_collisionObject);
    }
};

}  // namespace

struct CarController::Impl : PhysicsWorld::StepHook {
    CarController* car = nullptr;
    PhysicsWorld* world = nullptr;
    btRigidBody* chassis = nullptr;
    // The vehicle keeps a raw pointer to this raycaster, so it must stay declared before the
    // vehicle: members are destroyed in reverse order.
    WheelRaycaster raycaster;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btRaycastVehicle> vehicle;
    bool lastCanControl = true;
    float steerState = 0.0f;

    void BeforeStep(float dt) override { Drive(dt); }
    void Drive(float dt);
};

CarController::CarController() : impl_(std::make_unique<Impl>()) {
    impl_->car = this;
}

CarController::~CarController() {
    Teardown();
}

void CarController::Start() {}

// Only the hook is set up here; the vehicle is built in the first step. Build uses the world
// pointer unchecked and relies on this having run.
void CarController::OnEnable() {
    impl_->world = PhysicsWorld::Of(scene());
    impl_->world->AddStepHook(impl_.get());
}

void CarController::OnDisable() {
    Teardown();
    if (impl_->world) impl_->world->RemoveStepHook(impl_.get());
}

void CarController::OnDestroy() {
    Teardown();
}

// Can be called repeatedly: with no chassis and no vehicle it does nothing.
void CarController::Teardown() {
    if (impl_->chassis && body_ && body_->bulletBody() == impl_->chassis) {
        // Undoes DISABLE_DEACTIVATION so the body can fall asleep again. The plain setter ignores
        // changes away from that state, hence the forced one.
        impl_->chassis->forceActivationState(ACTIVE_TAG);
    }
    impl_->vehicle.reset();
    impl_->chassis = nullptr;
}

// Suspension, friction and wheel geometry are copied into the vehicle here, so changing those
// fields later has no effect until the next build. Without an active Rigidbody or a Bullet body it
// leaves no vehicle.
void CarController::Build() {
    Teardown();
    body_ = gameObject()->GetComponent<Rigidbody>();
    if (!body_ || !body_->isActiveAndEnabled()) return;
    impl_->world->EnsureBuilt(body_);
    btRigidBody* chassis = body_->bulletBody();
    if (!chassis) return;
    impl_->chassis = chassis;
    impl_->raycaster.world = impl_->world->bulletWorld();
    impl_->raycaster.self = chassis;
    auto& t = impl_->tuning;
    t.m_suspensionStiffness = suspensionStiffness;
    t.m_suspensionDamping = suspensionDamping;
    t.m_suspensionCompression = suspensionCompression;
    t.m_frictionSlip = frictionSlip;
    // Bullet wants centimetres: a rest length of 0.35 m allows 52.5 cm of travel.
    t.m_maxSuspensionTravelCm = suspensionRest * 100.0f * 1.5f;
    t.m_maxSuspensionForce = 1.0e6f;
    impl_->vehicle = std::make_unique<btRaycastVehicle>(t, chassis, &impl_->raycaster);
    impl_->vehicle->setCoordinateSystem(0, 1, 2);  // right x, up y, forward z
    // The wheels act through rays, so a sleeping chassis would not respond to them.
    chassis->setActivationState(DISABLE_DEACTIVATION);
    const float hx = trackWidth * 0.5f, hz = wheelBase * 0.5f;
    const btVector3 down(0, -1, 0), axle(-1, 0, 0);
    const glm::vec3 spots[4] = {
        {-hx, wheelHeight, hz}, {hx, wheelHeight, hz}, {-hx, wheelHeight, -hz}, {hx, wheelHeight, -hz}};
    // Wheels 0 and 1 are the front pair, 2 and 3 the rear; WheelOnGround uses the same indices.
    for (int i = 0; i < 4; ++i) {
        btWheelInfo& w =
            impl_->vehicle->addWheel(ToBt(spots[i]), down, axle, suspensionRest, wheelRadius, t, i < 2);
        w.m_rollInfluence = rollInfluence;
    }
    impl_->steerState = 0.0f;
}

void CarController::Impl::Drive(float dt) {
    CarController& c = *car;
    if (!c.isActiveAndEnabled()) return;
    Rigidbody* rb = c.gameObject()->GetComponent<Rigidbody>();
    if (!rb || !rb->isActiveAndEnabled()) {
        c.Teardown();
        return;
    }
    // Rebuilds also when the Rigidbody component is another one or the world has given it a new
    // Bullet body, since the vehicle would still point at the old one.
    if (!vehicle || rb != c.body_ || rb->bulletBody() != chassis) c.Build();
    if (!vehicle) return;

    // Inputs.
    if (c.canControl) {
        const bool gasOn = c.held.gas, brakeOn = c.held.brake, handbrake = c.held.handbrake;
        const bool left = c.held.left, right = c.held.right;
        const float fwd = c.forwardSpeedMs();
        c.gas = gasOn ? 1.0f : 0.0f;
        // The brake pedal brakes while the car rolls forward and reverses once it stands.
        const bool reversing = brakeOn && !gasOn && fwd < 0.5f;
        c.reverse = reversing ? 1.0f : 0.0f;
        c.brake = ((brakeOn && !reversing) || handbrake) ? 1.0f : 0.0f;
        const float target = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
        const float stepAmount = c.steerSpeed * dt;
        // Moves towards the target by at most one step's share: at steerSpeed 3 and a dt of 0.02
        // that is 0.06, so full lock from straight takes 17 steps.
        steerState += std::clamp(target - steerState, -stepAmount, stepAmount);
        c.steer = steerState;
    } else if (lastCanControl) {
        // Control taken away: let go of everything the player was holding.
        c.gas = c.brake = c.steer = c.reverse = 0.0f;
        steerState = 0.0f;
    }
    lastCanControl = c.canControl;

    const float gas = std::clamp(c.gas, 0.0f, 1.0f);
    const float brake = std::clamp(c.brake, 0.0f, 1.0f);
    const float reverse = std::clamp(c.reverse, 0.0f, 1.0f);
    const float steer = std::clamp(c.steer, -1.0f, 1.0f);
    // Follows the game's steering, so when control returns the ramp starts from the current wheel
    // angle instead of jumping.
    if (!c.canControl) steerState = steer;

    // Reverse gets half the engine: 6000 N gives -3000 N, or -1500 N on each of the two driven
    // wheels. The speed limit below cuts forward force only.
    float force = c.engineForce * (gas - 0.5f * reverse);
    if (force > 0.0f && c.speedKmh() >= c.maxSpeedKmh) force = 0.0f;
    // A body with zero inverse mass counts as 1 kg, which avoids dividing by zero.
    const float massOf = chassis->getInvMass() > 0 ? 1.0f / chassis->getInvMass() : 1.0f;
    // Bullet's brake is the largest impulse per wheel and step that may slow the wheel.
    const float perWheelBrake = brake * c.brakeDeceleration * massOf * dt / 4.0f;
    // A light drag while coasting. The larger of this and the pedal brake is applied, not their
    // sum.
    const float rolling = (gas == 0.0f && reverse == 0.0f) ? 0.3f * massOf * dt / 4.0f : 0.0f;
    const float angle = glm::radians(c.maxSteerAngle) * steer;
    const int n = vehicle->getNumWheels();
    for (int i = 0; i < n; ++i) {
        const bool front = vehicle->getWheelInfo(i).m_bIsFrontWheel;
        const bool driven = c.rearWheelDrive ? !front : front;
        vehicle->applyEngineForce(driven ? force * 0.5f : 0.0f, i);
        vehicle->setBrake(std::max(perWheelBrake, rolling), i);
        vehicle->setSteeringValue(front ? angle : 0.0f, i);
    }
    if (gas > 0.0f || reverse > 0.0f || brake > 0.0f || steer != 0.0f) chassis->activate(true);
    // Wheels push before the solver runs, so the chassis velocity read after a step is how it
    // really moves (as a world action the spring push would land after the move, and a car at rest
    // would read one step of gravity as speed).
    vehicle->updateVehicle(dt);
}

// Before the first build no body is cached, so it is looked up; without a Rigidbody the speed is
// 0. Vertical motion counts too, so a falling car has speed.
float CarController::speedMs() const {
    Rigidbody* rb = body_ ? body_ : gameObject()->GetComponent<Rigidbody>();
    return rb ? glm::length(rb->velocity()) : 0.0f;
}

float CarController::forwardSpeedMs() const {
    Rigidbody* rb = body_ ? body_ : gameObject()->GetComponent<Rigidbody>();
    return rb ? glm::dot(rb->velocity(), transform()->forward()) : 0.0f;
}

int CarController::wheelCount() const {
    return impl_->vehicle ? impl_->vehicle->getNumWheels() : 0;
}

bool CarController::WheelOnGround(int i) const {
    if (!impl_->vehicle || i < 0 || i >= impl_->vehicle->getNumWheels()) return false;
    return impl_->vehicle->getWheelInfo(i).m_raycastInfo.m_isInContact;
}

void CarController::Reset(const glm::vec3& position, const glm::quat& rotation) {
    // The pose must be set first, because Reset then has the world bring the body to it.
    transform()->SetPositionAndRotation(position, rotation);
    Reset();
}

void CarController::Reset() {
    gas = brake = steer = reverse = 0.0f;
    impl_->steerState = 0.0f;
    Rigidbody* rb = gameObject()->GetComponent<Rigidbody>();
    if (rb) {
        rb->Sleep();
        if (impl_->world) impl_->world->EnsureBuilt(rb);  // the body jumps to the new pose now
    }
    if (impl_->vehicle) {
        for (int i = 0; i < impl_->vehicle->getNumWheels(); ++i) {
            impl_->vehicle->setSteeringValue(0.0f, i);
            impl_->vehicle->applyEngineForce(0.0f, i);
        }
        impl_->vehicle->resetSuspension();
    }
}

}  // namespace engine
