#pragma once

#include <cstdint>

#include <glm/vec3.hpp>

#include "engine/base/Axis.h"
#include "engine/base/Ref.h"
#include "engine/core/Component.h"

namespace Engine {

class Physics;
class RigidBody;
namespace Detail {
struct ColliderLink;
class ContactTracker;
}  // namespace Detail

// The form of a collider in its object's own units, before the transform's
// scale.
struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };
    Kind Form = Kind::Box;
    glm::vec3 Center{0.0f};
    // A box's edge lengths.
    glm::vec3 Size{1.0f};
    // A sphere's or a capsule's radius.
    float Radius = 0.5f;
    // A capsule's length from end to end, caps included, along its axis.
    float Height = 2.0f;
    Axis Along = Axis::Y;
};

// A shape in the 3D physics world of its scene (see Physics). The world scale
// of the transform scales it: a box along each axis, a sphere by the largest
// of the three, a capsule's length by its own axis and its radius by the larger
// of the other two.
//
// A collider belongs to the nearest enabled RigidBody on its object or an
// ancestor and moves with it; without one it is static and follows its
// transform whenever code moves it. It takes part while it is enabled on an
// active object.
//
// Contacts reach every enabled ContactHandler component of the collider's
// object and, when its rigid body sits on another object, of that object too.
class Collider : public Component {
  public:
    ~Collider() override;

    // A trigger reports overlaps (trigger contacts) and pushes nothing.
    bool IsTrigger() const { return trigger_; }
    void SetTrigger(bool trigger);
    // Where the shape's centre sits in the object's own units. EngineError for
    // a value that is not finite.
    glm::vec3 Center() const { return center_; }
    void SetCenter(glm::vec3 center);

    // The rigid body it moves with, as the rule above picks it; empty for a
    // static collider.
    Ref<RigidBody> AttachedRigidBody() const;

    virtual ColliderShape LocalShape() const = 0;

    static void DescribeFields(Fields<Collider>& fields);

  protected:
    Collider() = default;
    // A copy has the settings and none of the physics state.
    Collider(const Collider& other);

    // Subclasses call this whenever their form changes, so the world rebuilds
    // the shape before its next step or query.
    void ShapeChanged();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class Physics;
    friend class Detail::ContactTracker;

    // Moves on whenever any collider's settings (trigger, centre, form) change.
    static std::uint64_t SettingsClock();

    glm::vec3 center_{0.0f};
    bool trigger_ = false;
    unsigned version_ = 0;
    Detail::ColliderLink* link_ = nullptr;
};

class BoxCollider final : public Collider {
  public:
    BoxCollider() = default;
    BoxCollider(const BoxCollider&) = default;

    glm::vec3 Size() const { return size_; }
    // EngineError for a negative or non-finite edge.
    void SetSize(glm::vec3 size);

    ColliderShape LocalShape() const override;
    static void DescribeFields(Fields<BoxCollider>& fields);

  private:
    glm::vec3 size_{1.0f};
};

class SphereCollider final : public Collider {
  public:
    SphereCollider() = default;
    SphereCollider(const SphereCollider&) = default;

    float Radius() const { return radius_; }
    // EngineError when negative or not finite.
    void SetRadius(float radius);

    ColliderShape LocalShape() const override;
    static void DescribeFields(Fields<SphereCollider>& fields);

  private:
    float radius_ = 0.5f;
};

// A cylinder with a half sphere on each end. A height below twice the radius
// leaves a sphere.
class CapsuleCollider final : public Collider {
  public:
    CapsuleCollider() = default;
    CapsuleCollider(const CapsuleCollider&) = default;

    float Radius() const { return radius_; }
    // EngineError when negative or not finite.
    void SetRadius(float radius);
    float Height() const { return height_; }
    // EngineError when negative or not finite.
    void SetHeight(float height);
    Axis Direction() const { return static_cast<Axis>(axis_); }
    void SetDirection(Axis axis);

    ColliderShape LocalShape() const override;
    static void DescribeFields(Fields<CapsuleCollider>& fields);

  private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
    // 0, 1, 2 for x, y, z: as content writes it.
    int axis_ = 1;
};

}  // namespace Engine
