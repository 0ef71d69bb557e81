// The tweens of a transform: positions, rotations, scale and the scale shake.

#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <sstream>

#include "engine/base/Error.h"
#include "engine/base/Random.h"
#include "engine/core/Transform.h"
#include "engine/tween/ScaleShake.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenItem.h"
#include "engine/tween/TweenValue.h"

namespace Engine {
namespace {

// The shortest turn from the rotation at the start to the end rotation.
class RotationDriver final : public Detail::TweenDriver {
  public:
    // The end is converted to a quaternion once, here, while the start is left to Begin.
    RotationDriver(Transform& transform, glm::vec3 endDegrees, bool local)
        : target_(&transform),
          transform_(&transform),
          end_(Transform::FromEuler(endDegrees)),
          local_(local) {}

    bool IsAlive() const override { return target_.IsAlive(); }
    // Read here and not in the constructor, so that turns made between creating the tween and its
    // beginning count towards the start.
    void Begin() override { start_ = Read(); }
    // An ease that overshoots passes values above 1, which carry the turn beyond end_ before it
    // comes back. Normalizing removes the rounding error from the quaternion's length.
    void Apply(float eased, bool) override {
        // slerp takes the shorter arc of the two that join the rotations.
        Write(glm::normalize(glm::slerp(start_, end_, eased)));
    }
    // Writes the stored end and not a last interpolation, so no rounding remains.
    void Finish(bool) override { Write(end_); }

  private:
    // Read and Write have to use the same space: mixing local and world rotations would make the
    // object jump under a turned parent.
    glm::quat Read() const { return local_ ? transform_->LocalRotation() : transform_->Rotation(); }
    void Write(glm::quat rotation) {
        if (local_) {
            transform_->SetLocalRotation(rotation);
        } else {
            transform_->SetRotation(rotation);
        }
    }

    Ref<const RefTarget> target_;
    // A plain pointer that does not keep the transform alive; it may be used only while target_
    // reports it alive.
    Transform* transform_;
    glm::quat end_;
    // glm takes w first, so this is the identity rotation, a placeholder until Begin.
    glm::quat start_{1.0f, 0.0f, 0.0f, 0.0f};
    bool local_;
};

// Swings the local scale around its value at Begin and puts that value back at the end, so there
// is no end value to reach.
class ShakeDriver final : public Detail::TweenDriver {
  public:
    // Vibrato counts shakes per second: 10 over 0.25 s is 2.5, rounded to 3. A short shake still
    // gets one, as with 1 over 0.2 s.
    ShakeDriver(Transform& transform, float duration, glm::vec3 strength, int vibrato,
                float randomness, bool fadeOut, std::optional<std::uint32_t> seed)
        : target_(&transform),
          transform_(&transform),
          strength_(strength),
          shakes_(std::max(1, static_cast<int>(std::lround(vibrato * duration)))),
          randomness_(randomness),
          fadeOut_(fadeOut),
          seed_(seed) {}

    bool IsAlive() const override { return target_.IsAlive(); }
    void Begin() override {
        start_ = transform_->LocalScale();
        // With a seed the path comes from a generator of its own, so it repeats exactly and draws
        // nothing from the transform's random source. Without one, the path depends on what was
        // drawn from that source before Begin.
        if (seed_) {
            Random own(*seed_);
            path_.emplace(strength_, shakes_, randomness_, fadeOut_, own);
        } else {
            path_.emplace(strength_, shakes_, randomness_, fadeOut_, transform_->GetRandom());
        }
    }
    // The offset is added to the starting scale, not the current one, so offsets do not pile up.
    // Other changes to the scale meanwhile are overwritten. Begin must have run, as path_ is empty
    // before it.
    void Apply(float eased, bool) override { transform_->SetLocalScale(start_ + path_->At(eased)); }
    void Finish(bool) override { transform_->SetLocalScale(start_); }

  private:
    Ref<const RefTarget> target_;
    Transform* transform_;
    glm::vec3 strength_;
    int shakes_;
    float randomness_;
    bool fadeOut_;
    std::optional<std::uint32_t> seed_;
    glm::vec3 start_{1.0f};
    // Optional because a path cannot be built without its random numbers, which are drawn only in
    // Begin.
    std::optional<Detail::ShakePath> path_;
};

void RequireFinite(glm::vec3 value, const char* what) {
    // One NaN or infinite component is enough to refuse the whole vector.
    if (!(std::isfinite(value.x) && std::isfinite(value.y) && std::isfinite(value.z))) {
        std::ostringstream message;
        message << "a shake's " << what << " must be finite, not (" << value.x << ", " << value.y
                << ", " << value.z << ")";
        throw EngineError(message.str());
    }
}

}  // namespace

// The end is a position, not a distance: to go up 2 from a height of 3, pass 5. All three axes are
// written at each step, so this overrides anything else that moves the transform.
Tween Tween::Move(Transform& transform, glm::vec3 end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.Position(); },
        [](Transform& t, glm::vec3 p) { t.SetPosition(p); }, end, duration);
}

Tween Tween::MoveX(Transform& transform, float end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.Position().x; },
        [](Transform& t, float x) {
            // The position is read afresh at each step and only x replaced, so a MoveY or MoveZ on
            // the same transform can run at the same time.
            glm::vec3 p = t.Position();
            p.x = x;
            t.SetPosition(p);
        },
        end, duration);
}

Tween Tween::MoveY(Transform& transform, float end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.Position().y; },
        [](Transform& t, float y) {
            // Writing back a position remembered from the start would freeze x and z for the
            // length of the tween.
            glm::vec3 p = t.Position();
            p.y = y;
            t.SetPosition(p);
        },
        end, duration);
}

Tween Tween::MoveZ(Transform& transform, float end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.Position().z; },
        [](Transform& t, float z) {
            glm::vec3 p = t.Position();
            p.z = z;
            t.SetPosition(p);
        },
        end, duration);
}

// Works relative to the parent, so the object still follows a parent that moves during the tween.
Tween Tween::MoveLocal(Transform& transform, glm::vec3 end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.LocalPosition(); },
        [](Transform& t, glm::vec3 p) { t.SetLocalPosition(p); }, end, duration);
}

Tween Tween::MoveLocalX(Transform& transform, float end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.LocalPosition().x; },
        [](Transform& t, float x) {
            glm::vec3 p = t.LocalPosition();
            p.x = x;
            t.SetLocalPosition(p);
        },
        end, duration);
}

Tween Tween::MoveLocalY(Transform& transform, float end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.LocalPosition().y; },
        [](Transform& t, float y) {
            // Only the height is replaced, which lets a hop run while something else moves the
            // object along the ground.
            glm::vec3 p = t.LocalPosition();
            p.y = y;
            t.SetLocalPosition(p);
        },
        end, duration);
}

Tween Tween::MoveLocalZ(Transform& transform, float end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.LocalPosition().z; },
        [](Transform& t, float z) {
            glm::vec3 p = t.LocalPosition();
            p.z = z;
            t.SetLocalPosition(p);
        },
        end, duration);
}

// Uses a driver of its own because blending angles one by one would not follow the shortest turn.
// The end is an orientation, not an amount of turning: from 0 to 270 degrees about one axis goes
// 90 degrees the other way, and 360 does not turn at all.
Tween Tween::Rotate(Transform& transform, glm::vec3 endDegrees, float duration) {
    return Start(transform.GetRuntime(),
                 std::make_unique<RotationDriver>(transform, endDegrees, false), duration);
}

Tween Tween::RotateLocal(Transform& transform, glm::vec3 endDegrees, float duration) {
    return Start(transform.GetRuntime(),
                 std::make_unique<RotationDriver>(transform, endDegrees, true), duration);
}

Tween Tween::Scale(Transform& transform, glm::vec3 end, float duration) {
    return Detail::PropertyTween(
        transform, [](Transform& t) { return t.LocalScale(); },
        [](Transform& t, glm::vec3 s) { t.SetLocalScale(s); }, end, duration);
}

Tween Tween::Scale(Transform& transform, float end, float duration) {
    // Only the end is uniform: from (1, 2, 1) to 2, x and z grow while y stays.
    return Scale(transform, glm::vec3(end), duration);
}

Tween Tween::ShakeScale(Transform& transform, float duration, glm::vec3 strength, int vibrato,
                        float randomness, bool fadeOut, std::optional<std::uint32_t> seed) {
    // The checks come before the driver is made, because its constructor already turns vibrato
    // times duration into a whole number, which NaN or infinity would spoil.
    Detail::RequireSeconds(duration, "tween's duration");
    RequireFinite(strength, "strength");
    // Spread over a vector to reuse the check, so the error message shows the value three times.
    // Finite values outside 0..180 are accepted and clamped when the path is built.
    RequireFinite(glm::vec3(randomness), "randomness");
    if (vibrato < 1) {
        throw EngineError("a shake needs a vibrato of at least 1, not " + std::to_string(vibrato));
    }
    return Start(transform.GetRuntime(),
                 std::make_unique<ShakeDriver>(transform, duration, strength, vibrato, randomness,
                                               fadeOut, seed),
                 duration);
}

Tween Tween::ShakeScale(Transform& transform, float duration, float strength, int vibrato,
                        float randomness, bool fadeOut, std::optional<std::uint32_t> seed) {
    // Equal strength does not mean uniform scaling: each shake has a random direction, so the axes
    // still get different offsets.
    return ShakeScale(transform, duration, glm::vec3(strength), vibrato, randomness, fadeOut, seed);
}

}  // namespace Engine
