#pragma once

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Component.h"

namespace Engine {

enum class Space { Self, World };

// Position, rotation and scale of a scene object, and its place in the
// hierarchy. Every object has exactly one, made with it.
//
// Axes: x right, y up, z forward. Euler angles are degrees, applied z first,
// then x, then y (roll, pitch, yaw); positive yaw turns forward towards right.
// World values are computed from the parents on every call, so they are never
// stale.
class Transform final : public Component {
  public:
    Transform() = default;

    glm::vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(glm::vec3 position);
    glm::quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(glm::quat rotation);
    glm::vec3 LocalEulerAngles() const;
    void SetLocalEulerAngles(glm::vec3 degrees);
    glm::vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(glm::vec3 scale);

    glm::vec3 Position() const;
    void SetPosition(glm::vec3 position);
    glm::quat Rotation() const;
    void SetRotation(glm::quat rotation);
    glm::vec3 EulerAngles() const;
    void SetEulerAngles(glm::vec3 degrees);
    // The world scale as far as a vector can hold it (rotation is ignored).
    glm::vec3 LossyScale() const;

    glm::mat4 LocalMatrix() const;
    glm::mat4 LocalToWorldMatrix() const;
    glm::mat4 WorldToLocalMatrix() const;
    glm::vec3 TransformPoint(glm::vec3 local) const;
    glm::vec3 InverseTransformPoint(glm::vec3 world) const;
    // Rotation only: a unit direction stays a unit direction.
    glm::vec3 TransformDirection(glm::vec3 local) const;
    glm::vec3 Forward() const { return TransformDirection({0.0f, 0.0f, 1.0f}); }
    glm::vec3 Right() const { return TransformDirection({1.0f, 0.0f, 0.0f}); }
    glm::vec3 Up() const { return TransformDirection({0.0f, 1.0f, 0.0f}); }

    // Moves by delta along the object's own axes (rotation, not scale) or the
    // world's.
    void Translate(glm::vec3 delta, Space space = Space::Self);
    // Turns by Euler degrees about the object's own axes or the world's.
    void Rotate(glm::vec3 degrees, Space space = Space::Self);

    // Null for an object at the top of the scene. Keep a Ref to hold on to it.
    Transform* Parent() const { return parent_; }
    // Moves the object under parent (or to the top for null), as the last child.
    // keepWorldPosition keeps where it is in the world (position, rotation and,
    // as far as possible, scale); otherwise its local values stay and it moves
    // with its new parent. Throws EngineError for a parent inside the object's
    // own subtree, in another scene, or being destroyed.
    void SetParent(Transform* parent, bool keepWorldPosition = true);
    int ChildCount() const { return static_cast<int>(children_.size()); }
    // Throws std::out_of_range outside [0, ChildCount()).
    Transform& GetChild(int index) const;
    int SiblingIndex() const;
    bool IsChildOf(const Transform& ancestor) const;

    // Change stamps, from one clock shared by every transform: the latest
    // change of this transform or an ancestor (LastMove: any local value or
    // the parent; LastTurn: rotation, scale or the parent). A stamp that is
    // the same as before means the world pose (for LastTurn: the world
    // rotation and scale, and the shape of the chain of parents) is the same.
    // Setting a value a transform already has is no change.
    std::uint64_t LastMove() const;
    std::uint64_t LastTurn() const;

    std::string Describe() const override;

    // Euler degrees (z, then x, then y) to a rotation and back; angles come back
    // in [0, 360).
    static glm::quat FromEuler(glm::vec3 degrees);
    static glm::vec3 ToEuler(glm::quat rotation);

  private:
    friend class Scene;
    friend class SceneObject;
    friend class ObjectCopier;
    friend class ContentLoader;

    // The children in order. A child that leaves leaves a hole, closed up at
    // the next read: a crowd that loses hundreds of members in one frame
    // pays for one pass over the rest, not one for each of them.
    class ChildList {
      public:
        using Items = std::vector<Transform*>;

        std::size_t size() const;
        bool empty() const { return size() == 0; }
        Transform* operator[](std::size_t index) const;
        // The slots as they stand, a child that left being null, without
        // closing them up.
        const Items& Slots() const { return items_; }
        Items::const_iterator begin() const;
        Items::const_iterator end() const;
        Items::const_reverse_iterator rbegin() const;
        Items::const_reverse_iterator rend() const;

        void Append(Transform& child);
        void Remove(Transform& child);

      private:
        void Compact() const;

        mutable Items items_;
        mutable std::size_t holes_ = 0;
    };

    // Appends a child with no scene bookkeeping, for trees still being built.
    void LinkChild(Transform& child);
    void UnlinkFromParent();
    void Moved();
    void Turned();

    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    Transform* parent_ = nullptr;
    ChildList children_;
    // Where it sits in its parent's list of children, holes included.
    std::size_t siblingSlot_ = 0;
    std::uint64_t moveStamp_ = 0;
    std::uint64_t turnStamp_ = 0;
};

}  // namespace Engine
