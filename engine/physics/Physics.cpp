#include "engine/physics/Physics.h"

#include <algorithm>
#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>
#include <utility>

#include "engine/base/Error.h"
#include "engine/base/Log.h"
#include "engine/base/Time.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsContacts.h"
#include "engine/physics/PhysicsLinks.h"
#include "engine/physics/PhysicsSettings.h"
#include "engine/physics/PhysicsWorlds.h"
#include "engine/physics/RigidBody.h"

namespace Engine {

using Detail::BodyLink;
using Detail::ColliderLink;
using Detail::FromBullet;
using Detail::ToBullet;

namespace {

bool Finite(glm::vec3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

void RequireLayer(int layer) {
    if (layer < 0 || layer >= SceneObject::LayerCount) {
        throw EngineError("layer " + std::to_string(layer) + " is outside 0 to " +
                          std::to_string(SceneObject::LayerCount - 1));
    }
}

template <class T>
void Erase(std::vector<T*>& list, const T* item) {
    list.erase(std::remove(list.begin(), list.end(), item), list.end());
}

// Closes up the holes of a list of links, keeping its order and each link's slot.
template <class Link>
void CloseUp(std::vector<std::unique_ptr<Link>>& list, std::size_t& holes) {
    std::size_t to = 0;
    for (auto& link : list) {
        if (link) {
            link->Slot = to;
            list[to++] = std::move(link);
        }
    }
    list.resize(to);
    holes = 0;
}

bool RotationFrozen(const RigidBody& body) {
    return body.IsRotationFrozen(Axis::X) && body.IsRotationFrozen(Axis::Y) &&
           body.IsRotationFrozen(Axis::Z);
}

// What a compound of this one shape, at no offset, would weigh out as: the
// box of its bounds. A body keeps the same feel whichever way it is built.
btVector3 BoxInertia(const btCollisionShape& shape, float mass) {
    btTransform identity;
    identity.setIdentity();
    btVector3 low;
    btVector3 high;
    shape.getAabb(identity, low, high);
    const btVector3 size = high - low;
    const float x2 = size.x() * size.x();
    const float y2 = size.y() * size.y();
    const float z2 = size.z() * size.z();
    return btVector3(y2 + z2, x2 + z2, x2 + y2) * (mass / 12.0f);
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
        if (!body) {
            continue;
        }
        if (body->Body) {
            bullet_->World.removeRigidBody(body->Body.get());
        }
        body->Component->link_ = nullptr;
    }
    for (const auto& collider : colliders_) {
        if (!collider) {
            continue;
        }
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
    for (const auto& body : bodies_) {
        if (body && body->Body && !body->Kinematic && body->Component->useGravity_) {
            body->Body->setGravity(ToBullet(gravity));
        }
    }
}

bool Physics::LayersCollide(int a, int b) const {
    RequireLayer(a);
    RequireLayer(b);
    return (layerMasks_[a] & GroupOf(b)) != 0;
}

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
        if (body && body->Body) {
            refresh(*body->Body, body->Layer);
        }
    }
    for (const auto& collider : colliders_) {
        if (collider && collider->Object) {
            refresh(*collider->Object, collider->Layer);
        }
    }
}

void Physics::Join(Collider& collider) {
    if (collider.link_ != nullptr) {
        return;
    }
    auto link = std::make_unique<ColliderLink>();
    link->Component = &collider;
    link->Self = Ref<Collider>(collider);
    link->World = this;
    link->Host = &collider.Object();
    link->Place = &collider.GetTransform();
    link->Sequence = nextSequence_++;
    link->Slot = colliders_.size();
    collider.link_ = link.get();
    colliders_.push_back(std::move(link));
}

void Physics::Join(RigidBody& body) {
    if (body.link_ != nullptr) {
        return;
    }
    auto link = std::make_unique<BodyLink>();
    link->Component = &body;
    link->Self = Ref<RigidBody>(body);
    link->World = this;
    link->Object = &body.Object();
    link->Place = &body.GetTransform();
    link->Slot = bodies_.size();
    if (bodyByObject_.contains(link->Object)) {
        link->Waiting = true;
        waitingByObject_[link->Object].push_back(link.get());
        Log::Warning("the " + body.Describe() +
                     " is a second rigid body on its object and takes no part while the first "
                     "one is there");
    } else {
        bodyByObject_[link->Object] = link.get();
        ++bodiesVersion_;
    }
    body.link_ = link.get();
    bodies_.push_back(std::move(link));
}

void Physics::Leave(Collider& collider) {
    if (ColliderLink* link = collider.link_) {
        // An object being destroyed takes its colliders with it before the
        // next step, and nobody can be told of their Exits then: there is no
        // Exit to make.
        link->World->Detach(*link, !link->Host->IsBeingDestroyed());
    }
}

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
    colliders_[link.Slot].reset();
    ++colliderHoles_;
}

void Physics::Detach(BodyLink& link) {
    RigidBody& component = *link.Component;
    if (link.Body) {
        component.velocity_ = FromBullet(link.Body->getLinearVelocity());
        component.angularVelocity_ = glm::degrees(FromBullet(link.Body->getAngularVelocity()));
    }
    // Its colliders are rebuilt in the next sync, static or on a body further up.
    // The lists are taken, not copied: the body goes, and what each collider
    // would take out of them need not be looked for.
    const std::vector<ColliderLink*> riding = std::move(link.Riders);
    const std::vector<ColliderLink*> children = std::move(link.Children);
    link.Riders.clear();
    link.Children.clear();
    link.ChildrenChanged();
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
    const SceneObject* object = link.Object;
    const bool waiting = link.Waiting;
    component.link_ = nullptr;
    if (waiting) {
        if (const auto it = waitingByObject_.find(object); it != waitingByObject_.end()) {
            Erase(it->second, &link);
            if (it->second.empty()) {
                waitingByObject_.erase(it);
            }
        }
    }
    bodies_[link.Slot].reset();
    ++bodyHoles_;
    if (!waiting) {
        bodyByObject_.erase(object);
        ++bodiesVersion_;
        PromoteWaitingBody(*object);
    }
}

void Physics::PromoteWaitingBody(const SceneObject& object) {
    // Hardly any object has a second body: the common case looks at nothing.
    if (waitingByObject_.empty()) {
        return;
    }
    const auto it = waitingByObject_.find(&object);
    if (it == waitingByObject_.end()) {
        return;
    }
    BodyLink* body = it->second.front();
    it->second.erase(it->second.begin());
    if (it->second.empty()) {
        waitingByObject_.erase(it);
    }
    body->Waiting = false;
    bodyByObject_[&object] = body;
    ++bodiesVersion_;
}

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

void Physics::Retire(std::shared_ptr<btCollisionShape> shape) {
    if (shape) {
        retired_.push_back(std::move(shape));
    }
}

void Physics::SyncTransforms() {
    Sync(true);
}

void Physics::CloseUpLists() {
    if (colliderHoles_ * 2 > colliders_.size()) {
        CloseUp(colliders_, colliderHoles_);
    }
    if (bodyHoles_ * 2 > bodies_.size()) {
        CloseUp(bodies_, bodyHoles_);
    }
}

void Physics::Sync(bool bounds) {
    CloseUpLists();
    // Settings and layers hardly ever change once a world runs, and looking
    // at them on every collider and body would visit each agent's components
    // in every step.
    const SettingsClocks now{Collider::SettingsClock(), RigidBody::SettingsClock(),
                             SceneObject::LayersClock()};
    const bool quiet = now == seenClocks_;
    seenClocks_ = now;
    Detail::ParentFrame frame;
    for (const auto& collider : colliders_) {
        if (collider) {
            SyncCollider(*collider, bounds, quiet);
        }
    }
    for (const auto& body : bodies_) {
        if (!body || body->Waiting) {
            continue;
        }
        if (!quiet) {
            const RigidBody& component = *body->Component;
            if (!body->ShapeStale && body->Body && body->Version != component.version_) {
                // Whether the body can be its collider's shape depends on its settings.
                Detail::Pose offset;
                if (ChooseDirect(*body, offset) != body->Direct) {
                    body->ShapeStale = true;
                }
            }
        }
        if (body->ShapeStale || !body->Body) {
            RebuildShape(*body);
        } else if (!quiet && (body->Version != body->Component->version_ ||
                              body->Layer != body->Object->Layer())) {
            ApplyBody(*body);
        }
        PlaceBody(*body, bounds, frame);
    }
    retired_.clear();
}

void Physics::SyncCollider(ColliderLink& link, bool bounds, bool quiet) {
    const Collider& collider = *link.Component;
    const Transform& transform = *link.Place;
    // While no turn, scale or parent changed along its chain and no body came
    // or went, its owner and scale are what they were.
    const std::uint64_t turn = transform.LastTurn();
    const bool settled = link.Built && turn == link.SeenTurn && link.SeenBodies == bodiesVersion_;
    // Settled and quiet: what it was built from is all as it was, centre too.
    const bool same = settled && quiet;
    BodyLink* owner = settled ? link.Owner : FindOwner(collider);
    if (!same && (!link.Built || owner != link.Owner || collider.trigger_ != link.Trigger ||
                  link.Host->Layer() != link.Layer || collider.version_ != link.Version ||
                  (settled ? link.Scale : transform.LossyScale()) != link.Scale)) {
        Unbuild(link);
        Build(link, owner);
        link.SeenTurn = turn;
        link.SeenMove = transform.LastMove();
        link.SeenBodies = bodiesVersion_;
        return;
    }
    link.SeenTurn = turn;
    link.SeenBodies = bodiesVersion_;
    if (same || collider.center_ == link.Center) {
        // On its body's own object a collider sits at its scaled centre from
        // the body, turned with it: only the turns and scales of the chain
        // move it there, never a move of the object or its parents. At the
        // top of the scene, with the scale checked above, not even those.
        const bool own = owner != nullptr && owner->Object == link.Host;
        if (own && (settled || transform.Parent() == nullptr)) {
            return;
        }
        // Nothing along the chain moved: neither did the collider.
        if (transform.LastMove() == link.SeenMove) {
            return;
        }
    }
    Place(link, bounds);
    link.Center = collider.center_;
    link.SeenMove = transform.LastMove();
}

void Physics::Build(ColliderLink& link, BodyLink* owner) {
    const Collider& collider = *link.Component;
    link.Trigger = collider.trigger_;
    link.Layer = collider.Object().Layer();
    link.Version = collider.version_;
    link.Scale = collider.GetTransform().LossyScale();
    link.Center = collider.center_;
    link.Owner = owner;
    link.Stays.Clock = Detail::NeverSeen;
    link.Built = true;
    link.Shape = bullet_->Shapes.Get(collider, link.Scale);
    const Detail::Pose frame = Detail::ShapeFrame(collider);
    if (owner != nullptr) {
        link.Placed =
            Detail::RelativePose(Detail::TransformPose(owner->Component->GetTransform()), frame);
        if (!link.Trigger) {
            owner->Children.push_back(&link);
            owner->ChildrenChanged();
            owner->ShapeStale = true;
            return;
        }
        owner->Riders.push_back(&link);
        owner->RidersStale = true;
    } else {
        link.Placed = frame;
    }
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(link.Shape.get());
    int flags = owner != nullptr ? btCollisionObject::CF_KINEMATIC_OBJECT
                                 : btCollisionObject::CF_STATIC_OBJECT;
    if (link.Trigger) {
        flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    }
    object->setCollisionFlags(flags);
    object->setUserPointer(&link);
    object->setUserIndex(static_cast<int>(Detail::LinkKind::Collider));
    object->forceActivationState(DISABLE_DEACTIVATION);
    object->setWorldTransform(ToBullet(frame));
    bullet_->World.addCollisionObject(object.get(), static_cast<int>(GroupOf(link.Layer)),
                                      static_cast<int>(layerMasks_[link.Layer]));
    link.Object = std::move(object);
}

void Physics::Unbuild(ColliderLink& link) {
    if (!link.Built) {
        return;
    }
    if (link.Object) {
        bullet_->World.removeCollisionObject(link.Object.get());
        link.Object.reset();
    }
    if (BodyLink* owner = link.Owner) {
        if (link.ChildIndex >= 0 || !link.Trigger) {
            owner->ShapeStale = true;
        }
        Erase(owner->Children, &link);
        owner->ChildrenChanged();
        Erase(owner->Riders, &link);
    }
    // A compound may still point at the shape until its body is rebuilt.
    Retire(std::move(link.Shape));
    link.Owner = nullptr;
    link.Stays.Clock = Detail::NeverSeen;
    link.ChildIndex = -1;
    link.Built = false;
}

void Physics::Place(ColliderLink& link, bool bounds) {
    const Detail::Pose frame = Detail::ShapeFrame(*link.Component);
    BodyLink* owner = link.Owner;
    if (owner == nullptr) {
        if (frame != link.Placed) {
            link.Placed = frame;
            link.Object->setWorldTransform(ToBullet(frame));
            if (bounds) {
                bullet_->World.updateSingleAabb(link.Object.get());
            }
        }
        return;
    }
    const Detail::Pose relative =
        Detail::RelativePose(Detail::TransformPose(owner->Component->GetTransform()), frame);
    if (Detail::NearlySame(relative, link.Placed)) {
        return;
    }
    link.Placed = relative;
    if (link.Trigger) {
        owner->RidersStale = true;
        return;
    }
    if (owner->ShapeStale) {
        return;
    }
    if (owner->Direct) {
        Detail::Pose offset;
        if (ChooseDirect(*owner, offset)) {
            owner->Offset = offset;
            owner->Replace = true;
        } else {
            owner->ShapeStale = true;
        }
        return;
    }
    if (link.ChildIndex >= 0) {
        static_cast<btCompoundShape&>(*owner->Shape)
            .updateChildTransform(link.ChildIndex, ToBullet(relative));
        owner->BoundsStale = true;
    }
}

bool Physics::ChooseDirect(const BodyLink& link, Detail::Pose& offset) const {
    if (link.Children.size() != 1) {
        return false;
    }
    const ColliderLink& only = *link.Children.front();
    if (&only.Component->Object() != link.Object) {
        return false;
    }
    // On its own object the shape is turned as the body is; what is left of
    // its place on the body is its scaled centre.
    if (Detail::NearlySame(only.Placed, Detail::Pose{})) {
        offset = Detail::Pose{};
        return true;
    }
    // Off the origin, Bullet would turn the body about the shape's centre, not
    // the object's origin: only for a body that never turns.
    const RigidBody& component = *link.Component;
    if (component.kinematic_ || !RotationFrozen(component)) {
        return false;
    }
    offset = Detail::Pose{only.Placed.Position, glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    return true;
}

void Physics::RebuildShape(BodyLink& link) {
    Retire(std::move(link.Shape));
    Detail::Pose offset;
    const bool direct = ChooseDirect(link, offset);
    if (!direct) {
        offset = Detail::Pose{};
    }
    if (direct != link.Direct || offset != link.Offset) {
        // Bullet's body has its origin somewhere else now.
        link.Replace = true;
    }
    link.Direct = direct;
    link.Offset = offset;
    if (link.Direct) {
        link.Children.front()->ChildIndex = 0;
    } else if (link.Children.empty()) {
        link.Shape = std::make_unique<btEmptyShape>();
    } else {
        // Without a tree of its own a compound is walked child by child, which
        // is what a few colliders want, and rays through it allocate nothing.
        auto compound =
            std::make_unique<btCompoundShape>(false, static_cast<int>(link.Children.size()));
        for (std::size_t i = 0; i < link.Children.size(); ++i) {
            ColliderLink& child = *link.Children[i];
            child.ChildIndex = static_cast<int>(i);
            compound->addChildShape(ToBullet(child.Placed), child.Shape.get());
        }
        link.Shape = std::move(compound);
    }
    link.ShapeStale = false;
    ApplyBody(link);
}

void Physics::ApplyBody(BodyLink& link) {
    const RigidBody& component = *link.Component;
    const bool kinematic = component.kinematic_;
    const float mass = kinematic ? 0.0f : component.mass_;
    btCollisionShape* shape = link.Direct ? link.Children.front()->Shape.get() : link.Shape.get();
    btVector3 inertia(0.0f, 0.0f, 0.0f);
    if (!kinematic) {
        if (link.Children.empty()) {
            inertia = btVector3(1.0f, 1.0f, 1.0f) * (LoneInertiaFactor * mass);
        } else if (link.Direct) {
            inertia = BoxInertia(*shape, mass);
        } else {
            link.Shape->calculateLocalInertia(mass, inertia);
        }
    }
    const bool wasKinematic = link.Kinematic;
    if (!link.Body) {
        const Detail::Pose pose = Detail::TransformPose(component.GetTransform());
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        info.m_startWorldTransform = link.BulletPose(pose);
        link.Body = std::make_unique<btRigidBody>(info);
        link.Body->setLinearVelocity(ToBullet(component.velocity_));
        link.Body->setAngularVelocity(ToBullet(glm::radians(component.angularVelocity_)));
        link.Synced = pose;
        link.SeenMove = component.GetTransform().LastMove();
        link.Replace = false;
    } else {
        bullet_->World.removeRigidBody(link.Body.get());
        link.Body->setCollisionShape(shape);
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
    body.updateInertiaTensor();
    body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body.setGravity(component.useGravity_ && !kinematic ? ToBullet(gravity_)
                                                        : btVector3(0.0f, 0.0f, 0.0f));
    const btVector3 turning = TurningOf(component);
    body.setAngularFactor(turning);
    body.setAngularVelocity(body.getAngularVelocity() * turning);
    body.setUserPointer(&link);
    body.setUserIndex(static_cast<int>(Detail::LinkKind::Body));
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

void Physics::PlaceBody(BodyLink& link, bool bounds, Detail::ParentFrame& frame) {
    const Transform& transform = *link.Place;
    const std::uint64_t move = transform.LastMove();
    bool placed = false;
    if (move != link.SeenMove || link.Replace) {
        const Detail::Pose pose = frame.PoseOf(transform);
        if (pose != link.Synced || link.Replace) {
            const btTransform to = link.BulletPose(pose);
            link.Body->setWorldTransform(to);
            // A dynamic body jumps there; a kinematic one moves there over the
            // next step, and Bullet gives it the velocity of that move.
            if (!link.Kinematic) {
                link.Body->setInterpolationWorldTransform(to);
            }
            link.Synced = pose;
            link.Replace = false;
            link.BoundsStale = true;
            placed = true;
        }
        link.SeenMove = move;
    }
    // A step places the bounds of every object before it looks for pairs;
    // only a query needs them now.
    if (link.BoundsStale && bounds) {
        bullet_->World.updateSingleAabb(link.Body.get());
    }
    link.BoundsStale = false;
    if (placed || link.RidersStale) {
        PlaceRiders(link, bounds);
    }
}

void Physics::PlaceRiders(BodyLink& link, bool bounds) {
    link.RidersStale = false;
    if (link.Riders.empty()) {
        return;
    }
    const btTransform object = ToBullet(link.ObjectPose(link.Body->getWorldTransform()));
    for (ColliderLink* rider : link.Riders) {
        rider->Object->setWorldTransform(object * ToBullet(rider->Placed));
        if (bounds) {
            bullet_->World.updateSingleAabb(rider->Object.get());
        }
    }
}

void Physics::WriteBack(BodyLink& link, Detail::ParentFrame& frame) {
    if (link.Waiting || !link.Body || link.Kinematic) {
        return;
    }
    const Detail::Pose pose = link.ObjectPose(link.Body->getWorldTransform());
    Transform& transform = *link.Place;
    frame.SetPosition(transform, pose.Position);
    transform.SetRotation(pose.Rotation);
    // What the transform holds now, rounding and all, so that only code that
    // moves it later counts as a move.
    link.Synced = frame.PoseOf(transform);
    link.SeenMove = transform.LastMove();
    // Bullet placed the body's bounds as the step began; its riders follow
    // now, so that a query before the next step finds them where they are.
    PlaceRiders(link, true);
}

void Physics::Step() {
    if (stepping_) {
        throw EngineError("a physics step cannot run inside another one (from a contact handler)");
    }
    struct Guard {
        bool& stepping;
        ~Guard() { stepping = false; }
    } guard{stepping_};
    stepping_ = true;

    Sync(false);
    for (const auto& body : bodies_) {
        if (body && body->Body) {
            body->StepVelocity = FromBullet(body->Body->getLinearVelocity());
        }
    }
    bullet_->World.stepSimulation(static_cast<float>(Time::FixedDeltaTime), 0);
    ++stepCount_;
    Detail::ParentFrame frame;
    for (const auto& body : bodies_) {
        if (body) {
            WriteBack(*body, frame);
        }
    }
    // From here on handlers run, and they may change anything: delivery works
    // from this list alone.
    std::vector<Detail::ContactTracker::Contact> contacts = contacts_->TakeList();
    contacts_->Collect(bullet_->Dispatcher, contacts);
    contacts_->Deliver(contacts);
    contacts_->GiveBack(std::move(contacts));
}

glm::vec3 Physics::VelocityOf(const BodyLink& link) {
    return link.Body ? FromBullet(link.Body->getLinearVelocity()) : link.Component->velocity_;
}

void Physics::SetVelocityOf(BodyLink& link, glm::vec3 velocity) {
    if (link.Body) {
        link.Body->setLinearVelocity(ToBullet(velocity));
    }
}

glm::vec3 Physics::AngularVelocityOf(const BodyLink& link) {
    return link.Body ? glm::degrees(FromBullet(link.Body->getAngularVelocity()))
                     : link.Component->angularVelocity_;
}

void Physics::SetAngularVelocityOf(BodyLink& link, glm::vec3 degreesPerSecond) {
    if (link.Body) {
        // Bullet scales only what its solver adds by the angular factor.
        link.Body->setAngularVelocity(ToBullet(glm::radians(degreesPerSecond)) *
                                      TurningOf(*link.Component));
    }
}

}  // namespace Engine
