/*
 * Stores position, rotation and scale relative to the parent and works out world values on demand
 * by walking up the parents. World setters convert their input into the parent's space and go
 * through the local setters, which store and stamp only real differences. Stamps come from one
 * rising counter, and LastMove and LastTurn take the highest along the chain, so a change to a
 * parent shows in its descendants without touching them. SetParent relinks the tree, and child
 * lists may hold gaps until they are next read.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <stdexcept>

#include "engine/base/Error.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

namespace Engine {
namespace {

// Brings an angle into [0, 360): 725 gives 5, and -90 stays -90 after fmod, then becomes 270.
float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) {
        wrapped += 360.0f;
    }
    // fmod of a value just below 0 can round back up to 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

// One clock for every transform, so a stamp taken along one chain of parents
// can be compared with one taken along another.
std::uint64_t NextStamp() {
    static std::atomic<std::uint64_t> clock{0};
    // fetch_add returns the old value, so the first stamp is 1. Relaxed order is enough: the
    // stamps need to be distinct and rising, and publish no other memory.
    return clock.fetch_add(1, std::memory_order_relaxed) + 1;
}

}  // namespace

void Transform::Moved() {
    moveStamp_ = NextStamp();
}

void Transform::Turned() {
    // A turn or a rescale also shifts descendants that sit at an offset, so it must count as a
    // move for code that watches LastMove alone.
    turnStamp_ = moveStamp_ = NextStamp();
}

// With a stamp of 4 here and 9 on the parent this gives 9, so a caller that remembered an earlier
// result sees that the parent moved.
std::uint64_t Transform::LastMove() const {
    std::uint64_t latest = moveStamp_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
        latest = std::max(latest, p->moveStamp_);
    }
    return latest;
}

std::uint64_t Transform::LastTurn() const {
    std::uint64_t latest = turnStamp_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
        latest = std::max(latest, p->turnStamp_);
    }
    return latest;
}

void Transform::SetLocalPosition(glm::vec3 position) {
    if (position != localPosition_) {
        localPosition_ = position;
        Moved();
    }
}

void Transform::SetLocalScale(glm::vec3 scale) {
    if (scale != localScale_) {
        localScale_ = scale;
        Turned();
    }
}

// The rightmost factor acts first: roll about z, then pitch about x, then yaw about y. ToEuler
// takes apart this same order, so the two must change together.
glm::quat Transform::FromEuler(glm::vec3 degrees) {
    const glm::vec3 r = glm::radians(degrees);
    return glm::angleAxis(r.y, glm::vec3(0, 1, 0)) * glm::angleAxis(r.x, glm::vec3(1, 0, 0)) *
           glm::angleAxis(r.z, glm::vec3(0, 0, 1));
}

glm::vec3 Transform::ToEuler(glm::quat rotation) {
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    // m = Ry * Rx * Rz; column-major, m[column][row].
    const float sinX = std::clamp(-m[2][1], -1.0f, 1.0f);
    // Rounding can leave the matrix entry slightly past 1, where asin would return NaN; hence the
    // clamp above.
    const float x = std::asin(sinX);
    float y = 0.0f;
    float z = 0.0f;
    // Both arguments of each atan2 carry the factor cos(x), which is positive here and cancels
    // out. Near 90 degrees of pitch they shrink to zero and the angles would be noise.
    if (std::abs(sinX) < 0.9999999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: yaw and roll turn about the same axis,
        // so all of it is given to yaw.
        y = std::atan2(-m[0][2], m[0][0]);
    }
    const glm::vec3 degrees = glm::degrees(glm::vec3(x, y, z));
    return {WrapDegrees(degrees.x), WrapDegrees(degrees.y), WrapDegrees(degrees.z)};
}

void Transform::SetLocalRotation(glm::quat rotation) {
    // Keeps rounding errors from building up when a rotation is repeatedly multiplied onto the
    // stored one, as Rotate does.
    const glm::quat normalized = glm::normalize(rotation);
    if (normalized != localRotation_) {
        localRotation_ = normalized;
        Turned();
    }
}

glm::vec3 Transform::LocalEulerAngles() const {
    return ToEuler(localRotation_);
}

void Transform::SetLocalEulerAngles(glm::vec3 degrees) {
    const glm::quat rotation = FromEuler(degrees);
    if (rotation != localRotation_) {
        localRotation_ = rotation;
        Turned();
    }
}

glm::mat4 Transform::LocalMatrix() const {
    // Translation times rotation times scale, so a point is scaled first, then turned, then moved.
    glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::LocalToWorldMatrix() const {
    glm::mat4 m = LocalMatrix();
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
        // Each ancestor goes on the left, because its matrix applies after those of the levels
        // below it.
        m = p->LocalMatrix() * m;
    }
    return m;
}

glm::mat4 Transform::WorldToLocalMatrix() const {
    return glm::inverse(LocalToWorldMatrix());
}

glm::vec3 Transform::Position() const {
    if (parent_ == nullptr) {
        return localPosition_;
    }
    // The local position is measured in the parent's space, so this transform's own rotation and
    // scale play no part. Under an unrotated parent at x = 10 with scale 2, a local x of 3 lies at
    // 16.
    return glm::vec3(parent_->LocalToWorldMatrix() * glm::vec4(localPosition_, 1.0f));
}

void Transform::SetPosition(glm::vec3 position) {
    if (parent_ == nullptr) {
        SetLocalPosition(position);
        return;
    }
    SetLocalPosition(glm::vec3(parent_->WorldToLocalMatrix() * glm::vec4(position, 1.0f)));
}

glm::quat Transform::Rotation() const {
    glm::quat q = localRotation_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
        q = p->localRotation_ * q;
    }
    return q;
}

void Transform::SetRotation(glm::quat rotation) {
    const glm::quat parent = parent_ != nullptr ? parent_->Rotation() : glm::quat(1, 0, 0, 0);
    // Rotation() is the parent's rotation times the local one; multiplying by the parent's inverse
    // on the left solves that for the local one.
    SetLocalRotation(glm::inverse(parent) * rotation);
}

glm::vec3 Transform::EulerAngles() const {
    return ToEuler(Rotation());
}

void Transform::SetEulerAngles(glm::vec3 degrees) {
    SetRotation(FromEuler(degrees));
}

// The plain product of the scales along the chain. It ignores rotations between levels, so under a
// turned parent with uneven scale it cannot express the resulting skew.
glm::vec3 Transform::LossyScale() const {
    glm::vec3 s = localScale_;
    for (const Transform* p = parent_; p != nullptr; p = p->parent_) {
        s *= p->localScale_;
    }
    return s;
}

glm::vec3 Transform::TransformPoint(glm::vec3 local) const {
    return glm::vec3(LocalToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(glm::vec3 world) const {
    return glm::vec3(WorldToLocalMatrix() * glm::vec4(world, 1.0f));
}

// Uses rotation alone, so position and scale along the chain have no effect on the result.
glm::vec3 Transform::TransformDirection(glm::vec3 local) const {
    return Rotation() * local;
}

void Transform::Translate(glm::vec3 delta, Space space) {
    // A Self delta is turned but not scaled, so its length is in world units even under a scaled
    // parent.
    const glm::vec3 world = space == Space::Self ? Rotation() * delta : delta;
    SetPosition(Position() + world);
}

void Transform::Rotate(glm::vec3 degrees, Space space) {
    if (space == Space::Self) {
        // Multiplying on the right turns about the object's own axes; the other branch multiplies
        // on the left to turn about the world's.
        SetLocalRotation(localRotation_ * FromEuler(degrees));
    } else {
        SetRotation(FromEuler(degrees) * Rotation());
    }
}

Transform& Transform::GetChild(int index) const {
    if (index < 0 || index >= ChildCount()) {
        throw std::out_of_range("child index " + std::to_string(index) + " of '" + Name() +
                                "', which has " + std::to_string(ChildCount()) + " children");
    }
    return *children_[static_cast<std::size_t>(index)];
}

int Transform::SiblingIndex() const {
    // Roots are in no child list, so the scene knows their order. A root outside a scene reports
    // 0.
    if (parent_ == nullptr) {
        const SceneObject& object = Object();
        return object.IsInScene() ? object.GetScene().RootIndexOf(object) : 0;
    }
    // Closing up the holes leaves each child's slot at its index.
    parent_->children_.size();
    return static_cast<int>(siblingSlot_);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself. SetParent relies on
    // that to refuse making an object its own parent.
    for (const Transform* t = this; t != nullptr; t = t->parent_) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

// All checks come before the first change, so a refused call leaves the tree as it was. Passing
// the current parent returns before any check, and a null parent makes the object a root.
void Transform::SetParent(Transform* parent, bool keepWorldPosition) {
    SceneObject& object = Object();
    if (parent == parent_) {
        return;
    }
    if (!object.IsInScene()) {
        throw EngineError("'" + object.Name() + "' is not in a scene and cannot be re-parented");
    }
    if (object.IsBeingDestroyed()) {
        throw EngineError("'" + object.Name() + "' is being destroyed and cannot be re-parented");
    }
    if (parent != nullptr) {
        SceneObject& parentObject = parent->Object();
        if (!parentObject.IsInScene() || &parentObject.GetScene() != &object.GetScene()) {
            throw EngineError("'" + parentObject.Name() + "' is not in the scene of '" +
                              object.Name() + "'");
        }
        if (parentObject.IsBeingDestroyed()) {
            throw EngineError("'" + parentObject.Name() + "' is being destroyed");
        }
        if (parent->IsChildOf(*this)) {
            throw EngineError("'" + parentObject.Name() + "' is inside '" + object.Name() +
                              "' and cannot become its parent");
        }
    }

    // World values depend on the current parent chain, so they must be read before the links
    // change.
    const glm::vec3 position = Position();
    const glm::quat rotation = Rotation();
    const glm::vec3 scale = LossyScale();

    Scene& scene = object.GetScene();
    if (parent_ == nullptr) {
        scene.RemoveRoot(object);
    } else {
        UnlinkFromParent();
    }
    if (parent == nullptr) {
        scene.AppendRoot(object);
    } else {
        parent->LinkChild(*this);
    }

    if (keepWorldPosition) {
        SetPosition(position);
        SetRotation(rotation);
        // The new local scale is the old world scale divided by the new parent's, per axis: 6
        // under a parent of 2 becomes 3.
        const glm::vec3 parentScale = parent != nullptr ? parent->LossyScale() : glm::vec3(1.0f);
        glm::vec3 local = localScale_;
        for (int axis = 0; axis < 3; ++axis) {
            // A flattened parent leaves nothing to divide by; the local value stays.
            if (std::abs(parentScale[axis]) > 1e-12f) {
                local[axis] = scale[axis] / parentScale[axis];
            }
        }
        SetLocalScale(local);
    }
    // The new ancestors may change whether the object is active in the hierarchy, so this comes
    // after relinking.
    scene.RefreshEnabled(object);
}

void Transform::LinkChild(Transform& child) {
    child.parent_ = this;
    children_.Append(child);
    // The fresh stamp is needed because the new chain may hold older ones. A child stamped 4 that
    // leaves a parent stamped 9 for one stamped 2 would otherwise drop from 9 to 4.
    child.Turned();
}

void Transform::UnlinkFromParent() {
    if (parent_ == nullptr) {
        return;
    }
    parent_->children_.Remove(*this);
    parent_ = nullptr;
    Turned();
}

// Every reader compacts first, so callers meet no null entries and indexes are true positions
// among the children.
std::size_t Transform::ChildList::size() const {
    Compact();
    return items_.size();
}

Transform* Transform::ChildList::operator[](std::size_t index) const {
    Compact();
    return items_[index];
}

Transform::ChildList::Items::const_iterator Transform::ChildList::begin() const {
    Compact();
    return items_.cbegin();
}

Transform::ChildList::Items::const_iterator Transform::ChildList::end() const {
    Compact();
    return items_.cend();
}

Transform::ChildList::Items::const_reverse_iterator Transform::ChildList::rbegin() const {
    Compact();
    return items_.crbegin();
}

Transform::ChildList::Items::const_reverse_iterator Transform::ChildList::rend() const {
    Compact();
    return items_.crend();
}

void Transform::ChildList::Append(Transform& child) {
    // The slot counts any holes before it; Compact corrects it later.
    child.siblingSlot_ = items_.size();
    items_.push_back(&child);
}

// Leaves a hole instead of shifting the later children, so removing many children does not cost a
// pass over the list each time.
void Transform::ChildList::Remove(Transform& child) {
    const std::size_t slot = child.siblingSlot_;
    // The recorded slot must really hold this child; otherwise the list is left alone.
    if (slot >= items_.size() || items_[slot] != &child) {
        return;
    }
    // A hole may now be the last entry. It is still counted in holes_, so Compact drops it.
    if (slot + 1 == items_.size()) {
        items_.pop_back();
        return;
    }
    items_[slot] = nullptr;
    ++holes_;
}

// Closes the holes in order and renumbers the children: A, null, C, D becomes A, C, D, with C now
// at slot 1 and D at 2.
void Transform::ChildList::Compact() const {
    if (holes_ == 0) {
        return;
    }
    std::size_t to = 0;
    for (Transform* child : items_) {
        if (child != nullptr) {
            child->siblingSlot_ = to;
            // The write position never passes the entry being read, so no unread child is
            // overwritten.
            items_[to++] = child;
        }
    }
    items_.resize(to);
    holes_ = 0;
}

std::string Transform::Describe() const {
    // A transform without an object has no name to give.
    return object_ != nullptr ? "transform of '" + object_->Name() + "'" : "transform";
}

}  // namespace Engine
