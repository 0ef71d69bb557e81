/*
 * Holds a rigid body's settings and velocities and passes changes on to its Box2D body. The code
 * turns on link_, which nothing here assigns: while it or its Body is null, getters answer from
 * the members. Once a body exists, velocities and a dynamic body's mass are read from Box2D.
 * Enabling joins the scene's world; disabling or destruction leaves it. Content fills the members
 * through DescribeFields, not through the setters.
 */
#include "engine/physics2d/RigidBody2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_fixture.h>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <optional>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/PhysicsWorld2D.h"

namespace Engine {
namespace {

// The match is exact and case-sensitive: "Dynamic" gives nullopt.
std::optional<BodyType2D> ParseType(const std::string& name) {
    if (name == "dynamic") {
        return BodyType2D::Dynamic;
    }
    if (name == "kinematic") {
        return BodyType2D::Kinematic;
    }
    if (name == "static") {
        return BodyType2D::Static;
    }
    return std::nullopt;
}

// Setters call this before storing anything, so a throw leaves the old value in place.
void RequireFinite(float value, const char* what, const Component& owner) {
    if (!std::isfinite(value)) {
        throw EngineError(std::string("the ") + what + " of the " + owner.Describe() +
                          " must be finite");
    }
}

}  // namespace

// Velocities come through the getters because the members go stale while Box2D moves the body.
// link_ is not copied and starts null, so the copy never shares the original's body.
RigidBody2D::RigidBody2D(const RigidBody2D& other)
    : Component(other),
      type_(other.type_),
      typeName_(other.typeName_),
      mass_(other.mass_),
      autoMass_(other.autoMass_),
      gravityScale_(other.gravityScale_),
      fixedRotation_(other.fixedRotation_),
      velocity_(other.Velocity()),
      angularVelocity_(other.AngularVelocity()) {}

// A body destroyed while still linked must leave here, or the world's link would keep pointing at
// a dead component.
RigidBody2D::~RigidBody2D() {
    if (link_ != nullptr) {
        link_->World->Leave(*this);
    }
}

BodyType2D RigidBody2D::BodyType() const {
    if (!typeName_.empty()) {
        // Content's text is checked when it is read.
        if (const auto parsed = ParseType(typeName_)) {
            return *parsed;
        }
    }
    return type_;
}

void RigidBody2D::SetBodyType(BodyType2D type) {
    type_ = type;
    // BodyType() prefers the text, so a leftover "static" would override the new type. It goes
    // before ApplyType, which is handed only the link.
    typeName_.clear();
    if (link_ != nullptr) {
        link_->World->ApplyType(*link_);
    }
}

float RigidBody2D::Mass() const {
    if (link_ != nullptr && link_->Body != nullptr && link_->Body->GetType() == b2_dynamicBody) {
        return link_->Body->GetMass();
    }
    // Box2D reports mass 0 for static and kinematic bodies, so the automatic mass is summed here.
    // A solid 2 by 1 box of density 3 gives 6; sensors add nothing.
    if (autoMass_ && link_ != nullptr && link_->Body != nullptr) {
        float total = 0.0f;
        for (const b2Fixture* fixture = link_->Body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext()) {
            if (!fixture->IsSensor()) {
                b2MassData data;
                fixture->GetMassData(&data);
                total += data.mass;
            }
        }
        // Box2D's own rule for a dynamic body that weighs nothing.
        return total > 0.0f ? total : 1.0f;
    }
    return mass_;
}

void RigidBody2D::SetMass(float mass) {
    // Zero, negatives and NaN fail the first test, positive infinity the second.
    if (!(mass > 0.0f) || !std::isfinite(mass)) {
        throw EngineError("the mass of the " + Describe() + " must be positive and finite, not " +
                          std::to_string(mass));
    }
    mass_ = mass;
    if (link_ != nullptr) {
        link_->World->ApplyMass(*link_);
    }
}

void RigidBody2D::SetUseAutoMass(bool useAutoMass) {
    // mass_ is kept, so turning automatic mass off again returns to the last set mass.
    autoMass_ = useAutoMass;
    if (link_ != nullptr) {
        link_->World->ApplyMass(*link_);
    }
}

void RigidBody2D::SetGravityScale(float scale) {
    RequireFinite(scale, "gravity scale", *this);
    gravityScale_ = scale;
    if (link_ != nullptr && link_->Body != nullptr) {
        link_->Body->SetGravityScale(scale);
        // Box2D does not move sleeping bodies, so without this a resting body would ignore its new
        // scale.
        link_->Body->SetAwake(true);
    }
}

void RigidBody2D::SetFixedRotation(bool fixed) {
    fixedRotation_ = fixed;
    if (fixed) {
        angularVelocity_ = 0.0f;
    }
    if (link_ != nullptr && link_->Body != nullptr) {
        // Box2D recomputes the mass from the densities here.
        link_->Body->SetFixedRotation(fixed);
        // Must follow SetFixedRotation, whose recomputation would otherwise replace a set mass.
        link_->World->ApplyMass(*link_);
    }
}

glm::vec2 RigidBody2D::Velocity() const {
    if (link_ != nullptr && link_->Body != nullptr) {
        const b2Vec2& v = link_->Body->GetLinearVelocity();
        return {v.x, v.y};
    }
    return velocity_;
}

void RigidBody2D::SetVelocity(glm::vec2 velocity) {
    RequireFinite(velocity.x, "velocity", *this);
    RequireFinite(velocity.y, "velocity", *this);
    velocity_ = velocity;
    if (link_ != nullptr && link_->Body != nullptr) {
        // Box2D ignores this for a static body, whose Velocity() stays zero whatever velocity_
        // holds.
        link_->Body->SetLinearVelocity({velocity.x, velocity.y});
    }
}

float RigidBody2D::AngularVelocity() const {
    if (link_ != nullptr && link_->Body != nullptr) {
        // Box2D works in radians: a spin of pi reads as 180 here.
        return glm::degrees(link_->Body->GetAngularVelocity());
    }
    return angularVelocity_;
}

void RigidBody2D::SetAngularVelocity(float degreesPerSecond) {
    RequireFinite(degreesPerSecond, "angular velocity", *this);
    // Box2D would still turn a body with fixed rotation that is given a spin.
    angularVelocity_ = fixedRotation_ ? 0.0f : degreesPerSecond;
    if (link_ != nullptr && link_->Body != nullptr) {
        link_->Body->SetAngularVelocity(glm::radians(angularVelocity_));
    }
}

void RigidBody2D::OnEnable() {
    Physics2D* physics = Physics2D::Find(GetRuntime());
    if (physics == nullptr) {
        throw EngineError("the " + Describe() +
                          " takes no part in 2D physics: its runtime has none (create an "
                          "Engine::Physics2D for the runtime before enabling 2D bodies)");
    }
    physics->WorldOf(GetScene()).Join(*this);
}

void RigidBody2D::OnDisable() {
    // link_ is null if the world was destroyed first, since it strips its remaining components of
    // physics state.
    if (link_ != nullptr) {
        link_->World->Leave(*this);
    }
}

void RigidBody2D::DescribeFields(Fields<RigidBody2D>& fields) {
    fields.Field("bodyType", &RigidBody2D::typeName_).Optional();
    // The lower bound keeps loaded masses positive, as SetMass requires.
    fields.Field("mass", &RigidBody2D::mass_).Optional().Range(1e-6f, 1e9f);
    fields.Field("useAutoMass", &RigidBody2D::autoMass_).Optional();
    fields.Field("gravityScale", &RigidBody2D::gravityScale_).Optional().Range(-1e3f, 1e3f);
    fields.Field("fixedRotation", &RigidBody2D::fixedRotation_).Optional();
    fields.Field("velocity", &RigidBody2D::velocity_).Optional();
    fields.Field("angularVelocity", &RigidBody2D::angularVelocity_).Optional();
    fields.Check([](const RigidBody2D& body) {
        // Empty text passes and leaves type_ to decide.
        if (body.typeName_.empty() || ParseType(body.typeName_)) {
            return std::string();
        }
        return "bodyType must be \"dynamic\", \"kinematic\" or \"static\", not \"" +
               body.typeName_ + "\"";
    });
}

}  // namespace Engine
