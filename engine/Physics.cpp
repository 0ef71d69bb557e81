/*
 * Runs a Bullet world for a scene and keeps it and the scene's transforms in step. Components join
 * by getting a link; their Bullet shapes and bodies are made later, in SyncTransforms, which finds
 * changes by comparing values stored in the links with the components. Step syncs, simulates,
 * writes the poses of dynamic bodies back to their transforms and then delivers contacts. Shapes
 * taken out of use wait in retired_ until a sync ends, because Bullet objects may still point at
 * them.
 */
#include "engine/Physics.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>

#include "engine/Collider.h"
#include "engine/Error.h"
#include "engine/Log.h"
#include "engine/PhysicsContacts.h"
#include "engine/PhysicsLinks.h"
#include "engine/PhysicsSettings.h"
#include "engine/PhysicsWorlds.h"
#include "engine/RigidBody.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/TypeRegistry.h"

namespace Engine {

using Detail::BodyLink;
using Detail::ColliderLink;
using Detail::FromBullet;
using Detail::ToBullet;

namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Callers index layerMasks_ with the layer afterwards, so it has to be in range.
void RequireLayer(int layer) {
    if (layer < 0 || layer >= SceneObject::LayerCount) {
        throw EngineError("layer " + std::to_string(layer) + " is outside 0 to " +
                          std::to_string(SceneObject::LayerCount - 1));
    }
}

// Leaves the list as it is when item is not in it, which Unbuild relies on: it tries both of the
// owner's lists.
template <class T>
void Erase(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Bullet's angular factor: 0 about a frozen axis.
btVector3 TurningOf(const RigidBody& body) {
    return {body.IsRotationFrozen(Axis::X) ? 0.0f : 1.0f,
            body.IsRotationFrozen(Axis::Y) ? 0.0f : 1.0f,
            body.IsRotationFrozen(Axis::Z) ? 0.0f : 1.0f};
}

// The inertia of a body with no solid collider, which nothing can push: a
// ball's of radius 0.5, so that a turn set by code still behaves.
constexpr float LoneInertiaFactor = 0.1f;

}  // namespace

Physics::Physics(Scene& scene)
    : scene_(&scene),
      bullet_(std::make_unique<Detail::BulletWorld>()),
      contacts_(std::make_unique<Detail::ContactTracker>()) {
    layerMasks_.fill(AllLayers);
    bullet_->World.setGravity(ToBullet(gravity_));
}

Physics::~Physics() {
    // Bullet lets go of every object before any of them goes, and the
    // components are left without physics state.
    for (const auto& body : bodies_) {
        if (body->Body) {
            bullet_->World.removeRigidBody(body->Body.get());
        }
        // With a null link, a later Leave or Forget for this component does nothing.
        body->Component->link_ = nullptr;
    }
    for (const auto& collider : colliders_) {
        if (collider->Object) {
            bullet_->World.removeCollisionObject(collider->Object.get());
        }
        collider->Component->link_ = nullptr;
    }
}

Physics& Physics::Of(Scene& scene) {
    return Detail::PhysicsWorlds::For(scene.GetRuntime()).WorldOf(scene);
}

void Physics::RegisterTypes(TypeRegistry& types) {
    types.RegisterComponent<BoxCollider>("Engine.BoxCollider");
    types.RegisterComponent<SphereCollider>("Engine.SphereCollider");
    types.RegisterComponent<CapsuleCollider>("Engine.CapsuleCollider");
    types.RegisterComponent<RigidBody>("Engine.RigidBody");
    types.RegisterComponent<PhysicsSetup>("Engine.PhysicsSetup");
    types.RegisterAsset<PhysicsSettings>("Engine.PhysicsSettings");
}

void Physics::SetGravity(glm::vec3 gravity) {
    if (!Finite(gravity)) {
        throw EngineError("gravity must be finite");
    }
    gravity_ = gravity;
    bullet_->World.setGravity(ToBullet(gravity));
    // ApplyBody turns the world's gravity off for its bodies, so the new value must be given to
    // each dynamic body that uses gravity.
    for (const auto& body : bodies_) {
        if (body->Body && !body->Kinematic && body->Component->useGravity_) {
            body->Body->setGravity(ToBullet(gravity));
        }
    }
}

bool Physics::LayersCollide(int a, int b) const {
    RequireLayer(a);
    RequireLayer(b);
    return (layerMasks_[a] & GroupOf(b)) != 0;
}

// Changes the masks of both layers together, so they stay symmetric and LayersCollide needs to
// look at only one of them.
void Physics::SetLayersCollide(int a, int b, bool collide) {
    RequireLayer(a);
    RequireLayer(b);
    if (LayersCollide(a, b) == collide) {
        return;
    }
    if (collide) {
        layerMasks_[a] |= GroupOf(b);
        layerMasks_[b] |= GroupOf(a);
    } else {
        layerMasks_[a] &= ~GroupOf(b);
        layerMasks_[b] &= ~GroupOf(a);
    }
    RefreshPairs();
}

std::uint32_t Physics::LayerCollisionMask(int layer) const {
    RequireLayer(layer);
    return layerMasks_[layer];
}

void Physics::Apply(const PhysicsSettings& settings) {
    SetGravity(settings.Gravity());
    queriesHitTriggers_ = settings.QueriesHitTriggers();
    // The new masks start out full and are built aside: pairs ignored before collide again unless
    // the settings list them, and a layer out of range throws before layerMasks_ changes. An
    // ignored pair of 2 and 5 takes layer 5 out of mask 2 and layer 2 out of mask 5.
    auto masks = layerMasks_;
    masks.fill(AllLayers);
    for (const LayerPair& pair : settings.IgnoredLayerPairs()) {
        RequireLayer(pair.A);
        RequireLayer(pair.B);
        masks[pair.A] &= ~GroupOf(pair.B);
        masks[pair.B] &= ~GroupOf(pair.A);
    }
    if (masks != layerMasks_) {
        layerMasks_ = masks;
        RefreshPairs();
    }
}

void Physics::RefreshPairs() {
    // Bullet decides pairs when proxies meet; new masks only count for
    // proxies made afresh.
    auto refresh = [&](btCollisionObject& object, int layer) {
        btBroadphaseProxy* proxy = object.getBroadphaseHandle();
        if (proxy == nullptr) {
            return;
        }
        proxy->m_collisionFilterGroup = static_cast<int>(GroupOf(layer));
        proxy->m_collisionFilterMask = static_cast<int>(layerMasks_[layer]);
        bullet_->World.refreshBroadphaseProxy(&object);
    };
    for (const auto& body : bodies_) {
        if (body->Body) {
            // Uses the layer recorded at the last build, not the object's present one. A changed
            // layer is noticed by the next sync, which adds the body to the world again.
            refresh(*body->Body, body->Layer);
        }
    }
    for (const auto& collider : colliders_) {
        if (collider->Object) {
            refresh(*collider->Object, collider->Layer);
        }
    }
}

// Makes only the link; the shape and any Bullet object come with the next sync. Joining twice
// changes nothing.
void Physics::Join(Collider& collider) {
    if (collider.link_ != nullptr) {
        return;
    }
    auto link = std::make_unique<ColliderLink>();
    link->Component = &collider;
    link->World = this;
    link->Sequence = nextSequence_++;
    collider.link_ = link.get();
    colliders_.push_back(std::move(link));
}

void Physics::Join(RigidBody& body) {
    if (body.link_ != nullptr) {
        return;
    }
    auto link = std::make_unique<BodyLink>();
    link->Component = &body;
    link->World = this;
    link->Object = &body.Object();
    // One body for each object takes part, the one in bodyByObject_. Further ones are kept in
    // bodies_ as Waiting, without a Bullet body, until PromoteWaitingBody picks them.
    if (bodyByObject_.contains(link->Object)) {
        link->Waiting = true;
        Log::Warning("the " + body.Describe() +
                     " is a second rigid body on its object and takes no part while the first "
                     "one is there");
    } else {
        bodyByObject_[link->Object] = link.get();
    }
    body.link_ = link.get();
    bodies_.push_back(std::move(link));
}

void Physics::Leave(Collider& collider) {
    if (ColliderLink* link = collider.link_) {
        link->World->Detach(*link, true);
    }
}

// Differs from Leave only in the flag, which makes Detach call Drop on the contact tracker instead
// of End.
void Physics::Forget(Collider& collider) {
    if (ColliderLink* link = collider.link_) {
        link->World->Detach(*link, false);
    }
}

void Physics::Leave(RigidBody& body) {
    if (BodyLink* link = body.link_) {
        link->World->Detach(*link);
    }
}

void Physics::Forget(RigidBody& body) {
    Leave(body);
}

void Physics::Detach(ColliderLink& link, bool endContacts) {
    if (endContacts) {
        contacts_->End(link);
    } else {
        contacts_->Drop(link);
    }
    Unbuild(link);
    link.Component->link_ = nullptr;
    // This destroys link, so it has to come last.
    std::erase_if(colliders_, [&](const auto& item) { return item.get() == &link; });
}

void Physics::Detach(BodyLink& link) {
    RigidBody& component = *link.Component;
    // The velocities go back to the component, where they can still be read and where ApplyBody
    // finds them if the body joins again. The component holds turning in degrees, Bullet in
    // radians.
    if (link.Body) {
        component.velocity_ = FromBullet(link.Body->getLinearVelocity());
        component.angularVelocity_ = glm::degrees(FromBullet(link.Body->getAngularVelocity()));
    }
    // Its colliders are rebuilt in the next sync, static or on a body further up.
    const std::vector<ColliderLink*> riding = link.Riders;
    // Both lists are copied because Unbuild erases from the originals while the loops below run.
    const std::vector<ColliderLink*> children = link.Children;
    for (ColliderLink* collider : riding) {
        Unbuild(*collider);
    }
    for (ColliderLink* collider : children) {
        Unbuild(*collider);
    }
    if (link.Body) {
        bullet_->World.removeRigidBody(link.Body.get());
    }
    Retire(std::move(link.Shape));
    // These are read now because erase_if destroys link.
    const SceneObject* object = link.Object;
    const bool waiting = link.Waiting;
    component.link_ = nullptr;
    std::erase_if(bodies_, [&](const auto& item) { return item.get() == &link; });
    // A waiting body has no entry of its own in the map; erasing by its object would throw out the
    // active body.
    if (!waiting) {
        bodyByObject_.erase(object);
        PromoteWaitingBody(*object);
    }
}

// bodies_ is in order of joining, so the body that has waited longest takes over. The next sync
// makes its Bullet body and lets the colliders find it as their owner.
void Physics::PromoteWaitingBody(const SceneObject& object) {
    for (const auto& body : bodies_) {
        if (body->Waiting && body->Object == &object) {
            body->Waiting = false;
            bodyByObject_[&object] = body.get();
            return;
        }
    }
}

// The nearest body counts, beginning at the collider's own object. In a chain A > B > C > D with
// bodies on A and C, a collider on D belongs to C and one on B to A. Null means that the collider
// stands in the world by itself.
BodyLink* Physics::FindOwner(const Collider& collider) const {
    if (bodyByObject_.empty()) {
        return nullptr;
    }
    for (const Transform* t = &collider.GetTransform(); t != nullptr; t = t->Parent()) {
        if (const auto it = bodyByObject_.find(&t->Object()); it != bodyByObject_.end()) {
            return it->second;
        }
    }
    return nullptr;
}

void Physics::Retire(std::unique_ptr<btCollisionShape> shape) {
    if (shape) {
        retired_.push_back(std::move(shape));
    }
}

void Physics::SyncTransforms() {
    // Colliders go first: building, moving or removing one can mark its body's shape as stale, and
    // the loop over the bodies then rebuilds it in the same sync.
    for (const auto& collider : colliders_) {
        SyncCollider(*collider);
    }
    for (const auto& body : bodies_) {
        if (body->Waiting) {
            continue;
        }
        const RigidBody& component = *body->Component;
        // RebuildShape ends with ApplyBody, so a changed version or layer needs its own check only
        // when the shape stays.
        if (body->ShapeStale || !body->Body) {
            RebuildShape(*body);
        } else if (body->Version != component.version_ || body->Layer != body->Object->Layer()) {
            ApplyBody(*body);
        }
        PlaceBody(*body);
    }
    // Stale bodies have their new shapes by now, so nothing in the world points at the old ones
    // any more.
    retired_.clear();
}

void Physics::SyncCollider(ColliderLink& link) {
    const Collider& collider = *link.Component;
    BodyLink* owner = FindOwner(collider);
    const Transform& transform = collider.GetTransform();
    const glm::vec3 scale = transform.LossyScale();
    // A change in any of these alters the shape, the owner or the way the collider is entered in
    // the world, so it is built afresh. A mere move goes on to Place.
    if (!link.Built || owner != link.Owner || collider.trigger_ != link.Trigger ||
        collider.Object().Layer() != link.Layer || collider.version_ != link.Version ||
        scale != link.Scale) {
        Unbuild(link);
        Build(link, owner);
        return;
    }
    // On its body's own object at the top of the scene, a collider sits at its
    // scaled centre from the body however the object moves or turns: with the
    // scale checked above, only a new centre moves it.
    if (owner != nullptr && owner->Object == &collider.Object() && transform.Parent() == nullptr &&
        collider.center_ == link.Center) {
        return;
    }
    Place(link);
    link.Center = collider.center_;
}

// There are three outcomes. A solid collider with a body becomes a child of the body's compound
// and gets no Bullet object of its own. A trigger with a body becomes a rider, a separate
// kinematic object carried along by PlaceRiders. A collider without a body becomes a static
// object.
void Physics::Build(ColliderLink& link, BodyLink* owner) {
    const Collider& collider = *link.Component;
    // SyncCollider compares against these copies to decide whether to build again.
    link.Trigger = collider.trigger_;
    link.Layer = collider.Object().Layer();
    link.Version = collider.version_;
    link.Scale = collider.GetTransform().LossyScale();
    link.Center = collider.center_;
    link.Owner = owner;
    link.Built = true;
    link.Shape = Detail::MakeShape(collider, link.Scale);
    const Detail::Pose frame = Detail::ShapeFrame(collider);
    // Placed is relative to the body when there is one, and a world pose otherwise; Place keeps to
    // the same rule.
    if (owner != nullptr) {
        link.Placed =
            Detail::RelativePose(Detail::TransformPose(owner->Component->GetTransform()), frame);
        if (!link.Trigger) {
            owner->Children.push_back(&link);
            owner->ShapeStale = true;
            return;
        }
        owner->Riders.push_back(&link);
    } else {
        link.Placed = frame;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(link.Shape.get());
    int flags = owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                 : btCollisionObject::CF_STATIC_OBJECT;
    // Bullet still finds the overlaps of such an object but does not push anything apart.
    if (link.Trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    // The pointer has no type in Bullet, so the index set next to it tells which kind of link it
    // leads to. ApplyBody sets the same pair for bodies.
    object->setUserPointer(&link);
    object->setUserIndex(static_cast<int>(Detail::LinkKind::Collider));
    object->forceActivationState(DISABLE_DEACTIVATION);
    object->setWorldTransform(ToBullet(frame));
    bullet_->World.addCollisionObject(object.get(), static_cast<int>(GroupOf(link.Layer)),
                                      static_cast<int>(layerMasks_[link.Layer]));
    // Moving the unique_ptr leaves the object at its address, so the pointer that Bullet holds
    // stays valid.
    link.Object = std::move(object);
}

void Physics::Unbuild(ColliderLink& link) {
    if (!link.Built) {
        return;
    }
    if (link.Object) {
        // Bullet keeps a plain pointer, so the object must leave the world before it is destroyed.
        bullet_->World.removeCollisionObject(link.Object.get());
        link.Object.reset();
    }
    if (BodyLink* owner = link.Owner) {
        // A rider is no part of the compound, so its removal leaves the body's shape alone.
        // Trigger is the value Build recorded, which still fits when the component has just been
        // switched between solid and trigger.
        if (link.ChildIndex >= 0 || !link.Trigger) {
            owner->ShapeStale = true;
        }
        Erase(owner->Children, &link);
        Erase(owner->Riders, &link);
    }
    // A compound may still point at the shape until its body is rebuilt.
    Retire(std::move(link.Shape));
    link.Owner = nullptr;
    link.ChildIndex = -1;
    link.Built = false;
}

void Physics::Place(ColliderLink& link) {
    const Detail::Pose frame = Detail::ShapeFrame(*link.Component);
    BodyLink* owner = link.Owner;
    if (owner == nullptr) {
        if (frame != link.Placed) {
            link.Placed = frame;
            link.Object->setWorldTransform(ToBullet(frame));
            bullet_->World.updateSingleAabb(link.Object.get());
        }
        return;
    }
    const Detail::Pose relative =
        Detail::RelativePose(Detail::TransformPose(owner->Component->GetTransform()), frame);
    // The relative pose is worked out from two world poses, so rounding shifts it a little
    // whenever the body moves. Without the tolerance such noise would count as a move of the
    // collider.
    if (Detail::NearlySame(relative, link.Placed)) {
        return;
    }
    link.Placed = relative;
    // Storing Placed is enough for a rider, which PlaceRiders positions, and for a child of a
    // stale body, whose compound is about to be made from the stored poses.
    if (link.ChildIndex >= 0 && !owner->ShapeStale) {
        static_cast<btCompoundShape&>(*owner->Shape)
            .updateChildTransform(link.ChildIndex, ToBullet(relative));
        // PlaceBody refreshes the body's bounds later in the same sync.
        owner->BoundsStale = true;
    }
}

void Physics::RebuildShape(BodyLink& link) {
    // The Bullet body points at the old shape until ApplyBody gives it the new one, so the old
    // shape is retired and not destroyed here.
    Retire(std::move(link.Shape));
    if (link.Children.empty()) {
        // A Bullet body needs a shape even when it has no solid collider.
        link.Shape = std::make_unique<btEmptyShape>();
    } else {
        // Without a tree of its own a compound is walked child by child, which
        // is what a few colliders want, and rays through it allocate nothing.
        auto compound =
            std::make_unique<btCompoundShape>(false, static_cast<int>(link.Children.size()));
        for (std::size_t i = 0; i < link.Children.size(); ++i) {
            ColliderLink& child = *link.Children[i];
            // The index is the child's position in the compound, which Place passes to
            // updateChildTransform. Removing a child marks the shape as stale, so the indexes are
            // given out anew.
            child.ChildIndex = static_cast<int>(i);
            compound->addChildShape(ToBullet(child.Placed), child.Shape.get());
        }
        link.Shape = std::move(compound);
    }
    link.ShapeStale = false;
    ApplyBody(link);
}

// Makes the Bullet body the first time; later it takes the body out of the world, changes it and
// puts it back. Bullet reads the layer group and mask when a body is added, so changing them on
// the link alone would have no effect.
void Physics::ApplyBody(BodyLink& link) {
    const RigidBody& component = *link.Component;
    const bool kinematic = component.kinematic_;
    const float mass = kinematic ? 0.0f : component.mass_;
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!kinematic) {
        if (link.Children.empty()) {
            // A solid ball has 2/5 of mass times radius squared, and 0.4 * 0.25 is the factor 0.1.
            // A mass of 2 gives 0.2 about each axis.
            inertia = btVector3(1.0f, 1.0f, 1.0f) * (LoneInertiaFactor * mass);
        } else {
            link.Shape->calculateLocalInertia(mass, inertia);
        }
    }
    // Kept before link.Kinematic is overwritten, for the check on the riders at the end.
    const bool wasKinematic = link.Kinematic;
    if (!link.Body) {
        const Detail::Pose pose = Detail::TransformPose(component.GetTransform());
        // The null is the motion state: poses are carried over by PlaceBody and WriteBack instead.
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, link.Shape.get(), inertia);
        info.m_startWorldTransform = ToBullet(pose);
        link.Body = std::make_unique<btRigidBody>(info);
        link.Body->setLinearVelocity(ToBullet(component.velocity_));
        link.Body->setAngularVelocity(ToBullet(glm::radians(component.angularVelocity_)));
        // The body starts at the transform's pose, so PlaceBody must not take this for a move.
        link.Synced = pose;
    } else {
        bullet_->World.removeRigidBody(link.Body.get());
        link.Body->setCollisionShape(link.Shape.get());
        link.Body->setMassProps(mass, inertia);
    }
    btRigidBody& body = *link.Body;
    // A zero mass makes Bullet call the body static; it is kinematic or not.
    int flags = body.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (kinematic) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        // Bullet takes a kinematic body's velocity from where it was; it was here.
        body.setInterpolationWorldTransform(body.getWorldTransform());
    }
    body.setCollisionFlags(flags);
    // The inertia that Bullet uses in world space is derived from the local one, which
    // setMassProps may just have changed.
    body.updateInertiaTensor();
    // Without this flag addRigidBody would put the world's gravity on a dynamic body, even one
    // with gravity turned off.
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(component.useGravity_ && !kinematic ? ToBullet(gravity_)
                                                        : btVector3(0.0f, 0.0f, 0.0f));
    const btVector3 turning = TurningOf(component);
    body.setAngularFactor(turning);
    // Stops a turn that is already under way about an axis now frozen: with Y frozen, (1, 3, 2)
    // becomes (1, 0, 2).
    body.setAngularVelocity(body.getAngularVelocity() * turning);
    body.setUserPointer(&link);
    body.setUserIndex(static_cast<int>(Detail::LinkKind::Body));
    // The body never falls asleep, so moving it or setting its velocity needs no call to wake it.
    body.forceActivationState(DISABLE_DEACTIVATION);
    link.Kinematic = kinematic;
    link.Version = component.version_;
    link.Layer = link.Object->Layer();
    bullet_->World.addRigidBody(&body, static_cast<int>(GroupOf(link.Layer)),
                                static_cast<int>(layerMasks_[link.Layer]));
    if (kinematic != wasKinematic) {
        // Whether a rider's pairs count depends on its body's kind.
        for (ColliderLink* rider : link.Riders) {
            bullet_->World.refreshBroadphaseProxy(rider->Object.get());
        }
    }
}

void Physics::PlaceBody(BodyLink& link) {
    const Detail::Pose pose = Detail::TransformPose(link.Component->GetTransform());
    // Synced is the pose on which body and transform last agreed, so a difference means that the
    // transform was moved since.
    if (pose != link.Synced) {
        const btTransform placed = ToBullet(pose);
        link.Body->setWorldTransform(placed);
        // A dynamic body jumps there; a kinematic one moves there over the
        // next step, and Bullet gives it the velocity of that move.
        if (!link.Kinematic) {
            link.Body->setInterpolationWorldTransform(placed);
        }
        link.Synced = pose;
        link.BoundsStale = true;
    }
    if (link.BoundsStale) {
        bullet_->World.updateSingleAabb(link.Body.get());
        link.BoundsStale = false;
    }
    // Riders are placed even when the body stayed where it was, because Place only stores a
    // rider's new pose and leaves the object to this call.
    PlaceRiders(link);
}

void Physics::PlaceRiders(BodyLink& link) {
    const btTransform& body = link.Body->getWorldTransform();
    for (ColliderLink* rider : link.Riders) {
        // With the body at (10, 0, 0), unturned, a rider placed at (0, 2, 0) goes to (10, 2, 0).
        rider->Object->setWorldTransform(body * ToBullet(rider->Placed));
        bullet_->World.updateSingleAabb(rider->Object.get());
    }
}

void Physics::WriteBack(BodyLink& link) {
    // A kinematic body follows its transform, so there is nothing to write back; a waiting one has
    // no Bullet body.
    if (link.Waiting || !link.Body || link.Kinematic) {
        return;
    }
    const Detail::Pose pose = FromBullet(link.Body->getWorldTransform());
    Transform& transform = link.Component->GetTransform();
    transform.SetPosition(pose.Position);
    transform.SetRotation(pose.Rotation);
    // What the transform holds now, rounding and all, so that only code that
    // moves it later counts as a move.
    link.Synced = Detail::TransformPose(transform);
    // The simulation moves the body but not its riders, which would otherwise stay behind until
    // the next sync.
    PlaceRiders(link);
}

void Physics::Step() {
    if (stepping_) {
        throw EngineError("a physics step cannot run inside another one (from a contact handler)");
    }
    // Clears the flag even when a handler throws. It is set up after the check above, so a refused
    // inner call leaves the outer step's flag alone.
    struct Guard {
        bool& stepping;
        ~Guard() { stepping = false; }
    } guard{stepping_};
    stepping_ = true;

    SyncTransforms();
    for (const auto& body : bodies_) {
        if (body->Body) {
            // Recorded now because the simulation changes the velocities in collisions.
            body->StepVelocity = FromBullet(body->Body->getLinearVelocity());
        }
    }
    // With 0 as the most substeps, Bullet takes the given time as one single step instead of
    // dividing it into steps of its own.
    bullet_->World.stepSimulation(static_cast<float>(Time::FixedDeltaTime), 0);
    ++stepCount_;
    // Comes before the delivery of contacts, so that handlers find the transforms where the step
    // left them.
    for (const auto& body : bodies_) {
        WriteBack(*body);
    }
    // From here on handlers run, and they may change anything: delivery works
    // from this list alone.
    std::vector<Detail::ContactTracker::Contact> contacts;
    contacts_->Collect(bullet_->Dispatcher, contacts);
    contacts_->Deliver(contacts);
}

// Until the first sync, and for a waiting body, there is no Bullet body and the component's own
// value is the answer.
glm::vec3 Physics::VelocityOf(const BodyLink& link) {
    return link.Body ? FromBullet(link.Body->getLinearVelocity()) : link.Component->velocity_;
}

void Physics::SetVelocityOf(BodyLink& link, glm::vec3 velocity) {
    if (link.Body) {
        link.Body->setLinearVelocity(ToBullet(velocity));
    }
}

// Callers deal in degrees per second: a Bullet body turning at pi/2 radians per second reads as
// 90.
glm::vec3 Physics::AngularVelocityOf(const BodyLink& link) {
    return link.Body ? glm::degrees(FromBullet(link.Body->getAngularVelocity()))
                     : link.Component->angularVelocity_;
}

void Physics::SetAngularVelocityOf(BodyLink& link, glm::vec3 degreesPerSecond) {
    // Without a Bullet body nothing is set here; ApplyBody gives a new body the velocity held by
    // the component.
    if (link.Body) {
        // Bullet scales only what its solver adds by the angular factor.
        link.Body->setAngularVelocity(ToBullet(glm::radians(degreesPerSecond)) *
                                      TurningOf(*link.Component));
    }
}

}  // namespace Engine
