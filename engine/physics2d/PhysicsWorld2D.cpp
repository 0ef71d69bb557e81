/*
 * Mirrors rigid bodies and colliders into a Box2D world and carries the results back. Each joined
 * component gets a link that holds its Box2D counterparts, and those point back to the link
 * through their user data. Step compares transforms and settings with what was last applied,
 * pushes the differences, advances Box2D, writes moved poses to the transforms and lets contacts_
 * tell the handlers last. Bodies must be synced before colliders, because a collider is placed
 * relative to its body's Box2D pose. A collider without a rigid body hangs on a static Box2D body
 * of its own.
 */
#include "engine/physics2d/PhysicsWorld2D.h"

#include <box2d/b2_body.h>
#include <box2d/b2_circle_shape.h>
#include <box2d/b2_collision.h>
#include <box2d/b2_contact.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <glm/gtc/quaternion.hpp>

#include "engine/base/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics2d/Physics2D.h"
#include "engine/physics2d/RigidBody2D.h"

namespace Engine::Detail {
namespace {

// Shapes never shrink below Box2D's contact slop, so a scale of zero leaves a
// tiny shape instead of a degenerate one.
constexpr float SmallestExtent = b2_linearSlop;

// Relative: placements of child colliders are recomputed through matrices
// every step and carry rounding noise that must not count as a change.
constexpr float Tolerance = 1e-5f;

bool Near(float a, float b) {
    // The margin is absolute for small values and relative above 1: at 0.5 it is 0.00001, at 1000
    // it is 0.01.
    return std::abs(a - b) <= Tolerance * std::max({1.0f, std::abs(a), std::abs(b)});
}
bool Near(glm::vec2 a, glm::vec2 b) {
    return Near(a.x, b.x) && Near(a.y, b.y);
}

bool Same(const Placement2D& a, const Placement2D& b) {
    // Form, Sensor and Density come straight from the settings and compare exactly; the other
    // values are derived from the transform and need the tolerance.
    return a.Form == b.Form && a.Sensor == b.Sensor && a.Density == b.Density &&
           Near(a.Center, b.Center) && Near(a.Angle, b.Angle) && Near(a.HalfSize, b.HalfSize) &&
           Near(a.Radius, b.Radius);
}

bool Finite(float value) {
    return std::isfinite(value);
}
bool Finite(glm::vec2 v) {
    return Finite(v.x) && Finite(v.y);
}
bool Finite(const Pose2D& pose) {
    return Finite(pose.Position) && Finite(pose.Angle);
}

b2Vec2 ToB2(glm::vec2 v) {
    return {v.x, v.y};
}
glm::vec2 ToVec(const b2Vec2& v) {
    return {v.x, v.y};
}

b2BodyType ToB2(BodyType2D type) {
    switch (type) {
        case BodyType2D::Kinematic:
            return b2_kinematicBody;
        case BodyType2D::Static:
            return b2_staticBody;
        case BodyType2D::Dynamic:
            break;
    }
    return b2_dynamicBody;
}

// Counterclockwise, with the angle in radians: (1, 0) turned by pi/2 becomes (0, 1).
glm::vec2 Rotate(glm::vec2 v, float angle) {
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    return {c * v.x - s * v.y, s * v.x + c * v.y};
}

ColliderLink2D* LinkOf(b2Fixture& fixture) {
    return reinterpret_cast<ColliderLink2D*>(fixture.GetUserData().pointer);
}

class FixtureQuery final : public b2QueryCallback {
  public:
    bool ReportFixture(b2Fixture* fixture) override {
        Found.push_back(fixture);
        // True keeps the query going; false would stop it at the first fixture.
        return true;
    }
    std::vector<b2Fixture*> Found;
};

// The pose of a transform in the plane: its x and y, and the angle of its
// x axis about z.
Pose2D PlanePose(const Transform& transform) {
    const glm::vec3 position = transform.Position();
    const glm::vec3 right = transform.Right();
    return {{position.x, position.y}, std::atan2(right.y, right.x)};
}

}  // namespace

PhysicsWorld2D::PhysicsWorld2D(glm::vec2 gravity) : world_(ToB2(gravity)) {
    world_.SetContactListener(&contacts_);
}

PhysicsWorld2D::~PhysicsWorld2D() {
    // Colliders may outlive the world; with link_ null, their OnDisable and destructor no longer
    // reach for it.
    for (const auto& link : colliders_) {
        link->Component->link_ = nullptr;
    }
    for (const auto& link : bodies_) {
        link->Component->link_ = nullptr;
    }
    contacts_.Clear();
}

void PhysicsWorld2D::SetGravity(glm::vec2 gravity) {
    world_.SetGravity(ToB2(gravity));
    // Box2D leaves sleeping bodies asleep under a new gravity.
    for (b2Body* body = world_.GetBodyList(); body != nullptr; body = body->GetNext()) {
        body->SetAwake(true);
    }
}

void PhysicsWorld2D::Join(Collider2D& collider) {
    if (collider.link_ != nullptr) {
        return;
    }
    // On the heap, so that the pointers kept in link_ and in the fixture's user data stay good
    // while colliders_ grows.
    auto link = std::make_unique<ColliderLink2D>();
    link->Component = &collider;
    link->World = this;
    // Gives any two colliders a fixed order within a pair. A collider that leaves and joins again
    // gets a new number.
    link->Sequence = nextSequence_++;
    collider.link_ = link.get();
    colliders_.push_back(std::move(link));
    SyncCollider(*collider.link_);
}

void PhysicsWorld2D::Leave(Collider2D& collider) {
    if (collider.link_ == nullptr || collider.link_->World != this) {
        return;
    }
    // Unlinked first: the handlers that Forget calls may do anything, and by then the world no
    // longer holds the collider.
    Unlink(collider);
    contacts_.Forget(collider);
}

void PhysicsWorld2D::Detach(Collider2D& collider) {
    if (collider.link_ == nullptr || collider.link_->World != this) {
        return;
    }
    Unlink(collider);
    // Called from the collider's destructor, when no handler may be given the collider any more.
    contacts_.Drop(collider);
}

void PhysicsWorld2D::Unlink(Collider2D& collider) {
    ColliderLink2D* link = collider.link_;
    RemoveFixture(*link);
    RemoveOwnBody(*link);
    collider.link_ = nullptr;
    // Freed last: destroying the fixture above makes Box2D call EndContact, which reads this link
    // through the user data.
    std::erase_if(colliders_, [link](const auto& entry) { return entry.get() == link; });
}

void PhysicsWorld2D::Join(RigidBody2D& body) {
    if (body.link_ != nullptr) {
        return;
    }
    auto link = std::make_unique<BodyLink2D>();
    link->Component = &body;
    link->World = this;
    body.link_ = link.get();
    bodies_.push_back(std::move(link));
    // Colliders already in the world move over to this body in the next Step, once FindOwner comes
    // upon it.
    CreateBody(*body.link_);
}

void PhysicsWorld2D::Leave(RigidBody2D& body) {
    BodyLink2D* link = body.link_;
    if (link == nullptr || link->World != this) {
        return;
    }
    if (link->Body != nullptr) {
        // Kept, so that the body goes on at the same speed if it comes back.
        body.velocity_ = ToVec(link->Body->GetLinearVelocity());
        body.angularVelocity_ = glm::degrees(link->Body->GetAngularVelocity());
        for (const auto& collider : colliders_) {
            if (collider->Owner == link) {
                // DestroyBody frees the fixtures too, so the pointers to them go first; the next
                // SyncCollider gives these colliders a new holder.
                collider->Fixture = nullptr;
                collider->Owner = nullptr;
            }
        }
        // Its contacts end here; the pairs hear of it after the next step,
        // unless their colliders touch again from where they now belong.
        world_.DestroyBody(link->Body);
        link->Body = nullptr;
    }
    body.link_ = nullptr;
    std::erase_if(bodies_, [link](const auto& entry) { return entry.get() == link; });
}

void PhysicsWorld2D::CreateBody(BodyLink2D& link) {
    const RigidBody2D& component = *link.Component;
    const Pose2D pose = PlanePose(component.GetTransform());
    if (!Finite(pose)) {
        // Body stays null and SyncBody tries again in every step; the flag keeps that to one
        // warning until a finite pose comes.
        if (!link.WarnedInvalid) {
            Log::Warning("the " + component.Describe() +
                         " stands at a position or rotation that is not finite; it takes no part "
                         "in 2D physics until it has a finite one");
            link.WarnedInvalid = true;
        }
        return;
    }
    link.WarnedInvalid = false;
    b2BodyDef def;
    def.type = ToB2(component.BodyType());
    def.position = ToB2(pose.Position);
    def.angle = pose.Angle;
    if (def.type != b2_staticBody) {
        def.linearVelocity = ToB2(component.velocity_);
        def.angularVelocity =
            component.fixedRotation_ ? 0.0f : glm::radians(component.angularVelocity_);
    }
    def.gravityScale = component.gravityScale_;
    def.fixedRotation = component.fixedRotation_;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&link);
    link.Body = world_.CreateBody(&def);
    // Recorded so that the next SyncBody sees no change and leaves the new body where it is.
    link.Synced = pose;
    ApplyMass(link);
}

void PhysicsWorld2D::ApplyType(BodyLink2D& link) {
    if (link.Body == nullptr) {
        return;
    }
    const b2BodyType type = ToB2(link.Component->BodyType());
    if (link.Body->GetType() != type) {
        // Box2D ends the body's contacts here and finds them again in the
        // next step, by the new type's rules.
        link.Body->SetType(type);
    }
    // SetType makes Box2D recompute the mass from the shapes, so a set mass has to be put back.
    ApplyMass(link);
}

void PhysicsWorld2D::ApplyMass(BodyLink2D& link) {
    b2Body* body = link.Body;
    if (body == nullptr || body->GetType() != b2_dynamicBody) {
        return;
    }
    // Also undoes a mass set earlier, so the scale below starts from the shapes as they are now.
    body->ResetMassData();
    const RigidBody2D& component = *link.Component;
    if (component.autoMass_) {
        return;
    }
    // Box2D's mass from the densities, scaled to the set mass: the centre of
    // mass and the spread of the inertia stay those of the shapes.
    b2MassData data;
    body->GetMassData(&data);
    // Shapes of mass 4 and a set mass of 10 give 2.5, and the inertia grows by the same factor.
    // Without any mass there is nothing to divide by, so the scale stays 1.
    const float scale = data.mass > 0.0f ? component.mass_ / data.mass : 1.0f;
    data.mass = component.mass_;
    data.I *= scale;
    body->SetMassData(&data);
}

void PhysicsWorld2D::SyncBody(BodyLink2D& link) {
    if (link.Body == nullptr) {
        CreateBody(link);
        return;
    }
    const Pose2D pose = PlanePose(link.Component->GetTransform());
    // Synced holds what PlanePose last gave for this transform, also after WriteBack, so a
    // difference means that something other than the body itself moved the object.
    if (pose == link.Synced) {
        return;
    }
    if (!Finite(pose)) {
        if (!link.WarnedInvalid) {
            Log::Warning("the " + link.Component->Describe() +
                         " was moved to a position or rotation that is not finite; its body "
                         "stays where it was");
            link.WarnedInvalid = true;
        }
        return;
    }
    link.WarnedInvalid = false;
    Teleport(*link.Body, pose);
    link.Synced = pose;
}

// Walks up like Collider2D::AttachedRigidBody but goes by links: a body that still waits for a
// finite pose has no Box2D body, so it is passed over and the search goes on upwards.
BodyLink2D* PhysicsWorld2D::FindOwner(const Collider2D& collider) const {
    for (const Transform* t = &collider.GetTransform(); t != nullptr; t = t->Parent()) {
        const SceneObject& object = t->Object();
        for (std::size_t i = 1; i < object.ComponentCount(); ++i) {
            const auto* body = dynamic_cast<const RigidBody2D*>(&object.ComponentAt(i));
            if (body != nullptr && body->link_ != nullptr && body->link_->World == this &&
                body->link_->Body != nullptr) {
                return body->link_;
            }
        }
    }
    return nullptr;
}

// Works out the shape in the frame of the body that will hold it. A negative scale mirrors the
// centre but not the extents: on the body's own object, a scale of (-2, 1) takes an offset of (1,
// 0) to (-2, 0) and gives a box 1 wide a half width of 1. An empty result means that some value
// was not finite.
std::optional<Placement2D> PhysicsWorld2D::PlacementOf(const Collider2D& collider,
                                                       const BodyLink2D* owner) const {
    const Shape2D shape = collider.LocalShape();
    const Transform& transform = collider.GetTransform();
    const glm::vec3 scale = transform.LossyScale();
    const glm::vec2 extent{std::abs(scale.x), std::abs(scale.y)};

    Placement2D placement;
    placement.Form = shape.Form;
    placement.Sensor = collider.IsTrigger();
    placement.Density = collider.Density();
    // On the body's own object, or on a static body made at the collider's pose, both frames agree
    // and the centre only needs scaling.
    if (owner == nullptr || &owner->Component->Object() == &collider.Object()) {
        placement.Center = shape.Center * glm::vec2(scale.x, scale.y);
    } else {
        // On a descendant of the body's object: where it sits in the body's frame.
        const glm::vec3 world = transform.TransformPoint(glm::vec3(shape.Center, 0.0f));
        const b2Vec2 origin = owner->Body->GetPosition();
        const float angle = owner->Body->GetAngle();
        // For a body at (1, 1) turned by 90 degrees and a centre at (3, 1) in the world, the
        // difference (2, 0) turned back gives (0, -2).
        placement.Center = Rotate({world.x - origin.x, world.y - origin.y}, -angle);
        placement.Angle = PlanePose(transform).Angle - angle;
    }
    placement.HalfSize = glm::max(shape.Size * 0.5f * extent, glm::vec2(SmallestExtent));
    // A circle stays a circle under uneven scale: a radius of 0.5 at a scale of (2, 3) becomes
    // 1.5.
    placement.Radius = std::max(shape.Radius * std::max(extent.x, extent.y), SmallestExtent);
    if (!Finite(placement.Center) || !Finite(placement.Angle) || !Finite(placement.HalfSize) ||
        !Finite(placement.Radius)) {
        return std::nullopt;
    }
    return placement;
}

// Brings the Box2D side of one collider in line with its current owner and placement, with the
// smallest change that does it: none at all, a reshape in place, or a new fixture.
void PhysicsWorld2D::SyncCollider(ColliderLink2D& link) {
    const Collider2D& collider = *link.Component;
    BodyLink2D* owner = FindOwner(collider);
    const std::optional<Placement2D> placement = PlacementOf(collider, owner);
    const Pose2D pose = owner == nullptr ? PlanePose(collider.GetTransform()) : Pose2D{};
    if (!placement || !Finite(pose)) {
        if (!link.WarnedInvalid) {
            Log::Warning("the " + collider.Describe() +
                         " has a position, rotation or scale that is not finite; it takes no "
                         "part in 2D physics until it has a finite one");
            link.WarnedInvalid = true;
        }
        // Comes before Owner is cleared, because RemoveFixture needs the old owner to correct its
        // mass.
        RemoveFixture(link);
        RemoveOwnBody(link);
        link.Owner = nullptr;
        return;
    }
    link.WarnedInvalid = false;

    // Null when the static body has yet to be made; a fixture still sitting on a rigid body then
    // counts as having changed its holder.
    b2Body* holder = owner != nullptr ? owner->Body : link.OwnBody;
    if (link.Fixture != nullptr &&
        (link.Fixture->GetBody() != holder || link.Placement.Sensor != placement->Sensor ||
         link.Placement.Form != placement->Form)) {
        // Box2D cannot move a fixture to another body or turn it into a
        // sensor in place; its pairs carry on if the new one touches too.
        RemoveFixture(link);
    }
    if (owner != nullptr) {
        RemoveOwnBody(link);
    } else if (link.OwnBody == nullptr) {
        b2BodyDef def;
        def.type = b2_staticBody;
        def.position = ToB2(pose.Position);
        def.angle = pose.Angle;
        link.OwnBody = world_.CreateBody(&def);
        link.OwnPose = pose;
    } else if (!(pose == link.OwnPose)) {
        Teleport(*link.OwnBody, pose);
        link.OwnPose = pose;
    }
    // Set only now: RemoveFixture above had to see the old owner, and CreateFixture below applies
    // the mass to the new one.
    link.Owner = owner;
    holder = owner != nullptr ? owner->Body : link.OwnBody;

    if (link.Fixture == nullptr) {
        link.Placement = *placement;
        CreateFixture(link, *holder);
    } else if (!Same(link.Placement, *placement)) {
        // Stored only when it is applied, so small drifts are measured against the shape in Box2D
        // and add up until they count.
        link.Placement = *placement;
        Reshape(link);
    }
}

namespace {

// Fills only the shape the form calls for and leaves the other argument as it was.
void Shape(const Placement2D& placement, b2PolygonShape& box, b2CircleShape& circle) {
    if (placement.Form == Shape2D::Kind::Box) {
        box.SetAsBox(placement.HalfSize.x, placement.HalfSize.y, ToB2(placement.Center),
                     placement.Angle);
    } else {
        circle.m_p = ToB2(placement.Center);
        circle.m_radius = placement.Radius;
    }
}

float DensityOf(const Placement2D& placement) {
    // Zero keeps a sensor out of the body's mass, since Box2D sums up every fixture that has a
    // density.
    return placement.Sensor ? 0.0f : placement.Density;
}

}  // namespace

void PhysicsWorld2D::CreateFixture(ColliderLink2D& link, b2Body& holder) {
    // Both can live on the stack, because Box2D clones the shape it is given.
    b2PolygonShape box;
    b2CircleShape circle;
    Shape(link.Placement, box, circle);
    b2FixtureDef def;
    def.shape = link.Placement.Form == Shape2D::Kind::Box ? static_cast<const b2Shape*>(&box)
                                                          : static_cast<const b2Shape*>(&circle);
    def.density = DensityOf(link.Placement);
    def.isSensor = link.Placement.Sensor;
    def.userData.pointer = reinterpret_cast<std::uintptr_t>(&link);
    link.Fixture = holder.CreateFixture(&def);
    if (link.Owner != nullptr) {
        // Box2D recomputes the body's mass for a new fixture with density, which would lose a set
        // mass.
        ApplyMass(*link.Owner);
    }
    holder.SetAwake(true);
    // Bodies asleep nearby would not notice the new shape by themselves.
    WakeAround(holder);
}

void PhysicsWorld2D::Reshape(ColliderLink2D& link) {
    // Box2D allows a fixture's shape to change in place as long as a polygon
    // keeps its vertex count; its contacts then go on.
    b2Shape* shape = link.Fixture->GetShape();
    if (link.Placement.Form == Shape2D::Kind::Box) {
        b2CircleShape unused;
        Shape(link.Placement, *static_cast<b2PolygonShape*>(shape), unused);
    } else {
        b2PolygonShape unused;
        Shape(link.Placement, unused, *static_cast<b2CircleShape*>(shape));
    }
    // This alone leaves the body's mass as it was; ApplyMass below takes the new density in.
    link.Fixture->SetDensity(DensityOf(link.Placement));
    if (link.Owner != nullptr) {
        ApplyMass(*link.Owner);
    }
    // Box2D refreshes a shape's bounds only when its body moves.
    b2Body& body = *link.Fixture->GetBody();
    // The pose is the body's own, so it stays in place, while Teleport also wakes what lies
    // against the old and the new shape.
    Teleport(body, {ToVec(body.GetPosition()), body.GetAngle()});
}

void PhysicsWorld2D::RemoveFixture(ColliderLink2D& link) {
    if (link.Fixture == nullptr) {
        return;
    }
    b2Body* body = link.Fixture->GetBody();
    body->DestroyFixture(link.Fixture);
    link.Fixture = nullptr;
    // Removing a fixture makes Box2D recompute the mass from the remaining shapes, so a set mass
    // is applied again. The collider's own static body needs none of this.
    if (link.Owner != nullptr && link.Owner->Body == body) {
        ApplyMass(*link.Owner);
    }
}

void PhysicsWorld2D::RemoveOwnBody(ColliderLink2D& link) {
    if (link.OwnBody == nullptr) {
        return;
    }
    // DestroyBody takes the fixture with it, so the pointer must not stay behind.
    if (link.Fixture != nullptr && link.Fixture->GetBody() == link.OwnBody) {
        link.Fixture = nullptr;
    }
    world_.DestroyBody(link.OwnBody);
    link.OwnBody = nullptr;
}

void PhysicsWorld2D::Teleport(b2Body& body, const Pose2D& pose) {
    // Bodies asleep against it would stay asleep on where it used to be.
    for (b2ContactEdge* edge = body.GetContactList(); edge != nullptr; edge = edge->next) {
        edge->other->SetAwake(true);
    }
    body.SetTransform(ToB2(pose.Position), pose.Angle);
    body.SetAwake(true);
    // Comes after the move, so that the query looks around the new place; the contact list above
    // covered the old one.
    WakeAround(body);
}

void PhysicsWorld2D::WakeAround(b2Body& body) {
    for (b2Fixture* fixture = body.GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        FixtureQuery query;
        // Boxes and circles have a single child shape, so index 0 covers the whole fixture.
        world_.QueryAABB(&query, fixture->GetAABB(0));
        for (b2Fixture* found : query.Found) {
            found->GetBody()->SetAwake(true);
        }
    }
}

void PhysicsWorld2D::WriteBack(BodyLink2D& link) {
    b2Body* body = link.Body;
    if (body == nullptr || body->GetType() == b2_staticBody) {
        return;
    }
    const b2Vec2 position = body->GetPosition();
    const float angle = body->GetAngle();
    // Measured against the pose noted just before the Box2D step, so a body that rested leaves its
    // transform untouched.
    const bool moved = !(position == link.StepPosition);
    const bool turned = angle != link.StepAngle;
    if (!moved && !turned) {
        return;
    }
    Transform& transform = link.Component->GetTransform();
    if (moved) {
        transform.SetPosition({position.x, position.y, transform.Position().z});
    }
    // Only the turn of this step is applied: from 0.10 to 0.15 radians it is 0.05.
    if (turned) {
        // About the world's z only, so a tilt the object has stays as it is.
        transform.SetRotation(glm::angleAxis(angle - link.StepAngle, glm::vec3(0.0f, 0.0f, 1.0f)) *
                              transform.Rotation());
    }
    // Read back from the transform, not copied from the body: rounding on the way could make the
    // two differ, and SyncBody would take that for a move from outside.
    link.Synced = PlanePose(transform);
}

// Queries the bounds of each fixture on a kinematic body, sorts out candidates by body type,
// trigger flag and sequence, and runs the exact shape test only on what is left.
void PhysicsWorld2D::FindKinematicOverlaps() {
    for (const auto& link : bodies_) {
        b2Body* body = link->Body;
        if (body == nullptr || body->GetType() != b2_kinematicBody) {
            continue;
        }
        for (b2Fixture* fixture = body->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext()) {
            const ColliderLink2D* own = LinkOf(*fixture);
            FixtureQuery query;
            world_.QueryAABB(&query, fixture->GetAABB(0));
            for (b2Fixture* found : query.Found) {
                b2Body* other = found->GetBody();
                // Box2D pairs anything with a dynamic body itself.
                if (other == body || other->GetType() == b2_dynamicBody) {
                    continue;
                }
                // Two solid shapes without a dynamic body between them make no contact, so one of
                // the two has to be a trigger.
                if (!fixture->IsSensor() && !found->IsSensor()) {
                    continue;
                }
                // Two kinematic bodies find each other twice; one of them counts.
                if (other->GetType() == b2_kinematicBody &&
                    LinkOf(*found)->Sequence < own->Sequence) {
                    continue;
                }
                // The query compares bounding boxes only, so a hit there need not be a real
                // overlap.
                if (b2TestOverlap(fixture->GetShape(), 0, found->GetShape(), 0,
                                  body->GetTransform(), other->GetTransform())) {
                    contacts_.Overlap(*fixture, *found);
                }
            }
        }
    }
    // Runs even when no kinematic body is left, so that overlaps reported in an earlier step still
    // end.
    contacts_.EndOverlapPass();
}

void PhysicsWorld2D::Step(float seconds) {
    for (const auto& link : bodies_) {
        SyncBody(*link);
    }
    for (const auto& link : colliders_) {
        SyncCollider(*link);
    }
    // Noted after the syncing, so that a teleport by other code does not count as movement by the
    // simulation.
    for (const auto& link : bodies_) {
        if (link->Body != nullptr) {
            link->StepPosition = link->Body->GetPosition();
            link->StepAngle = link->Body->GetAngle();
        }
    }
    world_.Step(seconds, Physics2D::VelocityIterations, Physics2D::PositionIterations);
    // Comes before the contacts go out, so that handlers find the transforms at this step's poses.
    for (const auto& link : bodies_) {
        WriteBack(*link);
    }
    FindKinematicOverlaps();
    // Last: the handlers may add, remove and destroy anything, the lists above
    // included.
    contacts_.Deliver();
}

}  // namespace Engine::Detail
