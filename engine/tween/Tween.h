#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Color.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenLink.h"

namespace Engine {

class CanvasGroup;
class Graphic;
class Image;
class MeshRenderer;
class Runtime;
class Sequence;
class Transform;
class UiRect;

namespace Detail {
class TweenDriver;
class TweenState;
}  // namespace Detail

// A value animated from where it is when the tween begins to an end value over
// a duration in seconds of game time. A tween plays by itself from the next
// tween update of its runtime (after the routines of the frame), unless it is
// put into a sequence first, and is discarded when it completes.
//
//   Tween::MoveLocalY(agent, y0 + 0.9f, 0.5f).SetEase(Ease::OutQuad).OnComplete(land);
//
// The start value is read when the tween begins (after its delay), not when it
// is made. A tween whose target (the transform, the widget, or the link of a
// getter and setter) has been destroyed stops at once and fires nothing.
// Durations and delays must be finite and not negative (EngineError otherwise);
// a duration of 0 sets the end value on the first update.
//
// A Tween is a small handle: copies name the same tween, and a handle may be
// kept after the tween is gone, when IsActive is false and Kill does nothing.
class Tween {
  public:
    // An empty handle, never active.
    Tween() = default;

    // Any value, through a getter and a setter that run only while link lives.
    static Tween To(TweenLink link, std::function<float()> getter,
                    std::function<void(float)> setter, float end, float duration);
    static Tween To(TweenLink link, std::function<glm::vec2()> getter,
                    std::function<void(glm::vec2)> setter, glm::vec2 end, float duration);
    static Tween To(TweenLink link, std::function<glm::vec3()> getter,
                    std::function<void(glm::vec3)> setter, glm::vec3 end, float duration);
    static Tween To(TweenLink link, std::function<Color()> getter,
                    std::function<void(Color)> setter, Color end, float duration);

    // World position; one coordinate alone leaves the others to other movers.
    static Tween Move(Transform& transform, glm::vec3 end, float duration);
    static Tween MoveX(Transform& transform, float end, float duration);
    static Tween MoveY(Transform& transform, float end, float duration);
    static Tween MoveZ(Transform& transform, float end, float duration);
    // Position relative to the parent.
    static Tween MoveLocal(Transform& transform, glm::vec3 end, float duration);
    static Tween MoveLocalX(Transform& transform, float end, float duration);
    static Tween MoveLocalY(Transform& transform, float end, float duration);
    static Tween MoveLocalZ(Transform& transform, float end, float duration);
    // To Euler angles in degrees (the transform's convention), turning the
    // shortest way from the rotation at the start: 350° to 10° passes 0°.
    static Tween Rotate(Transform& transform, glm::vec3 endDegrees, float duration);
    static Tween RotateLocal(Transform& transform, glm::vec3 endDegrees, float duration);
    // Local scale.
    static Tween Scale(Transform& transform, glm::vec3 end, float duration);
    static Tween Scale(Transform& transform, float end, float duration);
    // Shakes the local scale about its start value and returns to it: about
    // vibrato shakes a second, each up to strength away on each axis, each
    // turning from the opposite of the last by up to randomness degrees (0 to
    // 180), growing weaker towards the end with fadeOut. The shakes are drawn
    // when it begins, from the runtime's random source or, given a seed, from
    // a source of its own, so a seeded run repeats them exactly.
    static Tween ShakeScale(Transform& transform, float duration, glm::vec3 strength,
                            int vibrato = 10, float randomness = 90.0f, bool fadeOut = true,
                            std::optional<std::uint32_t> seed = std::nullopt);
    static Tween ShakeScale(Transform& transform, float duration, float strength, int vibrato = 10,
                            float randomness = 90.0f, bool fadeOut = true,
                            std::optional<std::uint32_t> seed = std::nullopt);

    // The colour, or its alpha alone, of an image or a text label.
    static Tween ToColor(Graphic& graphic, Color end, float duration);
    static Tween Fade(Graphic& graphic, float alpha, float duration);
    // How much of a filled image shows.
    static Tween Fill(Image& image, float amount, float duration);
    static Tween Fade(CanvasGroup& group, float alpha, float duration);
    // A UI rectangle's anchored position, or one coordinate of it; snap with
    // SetSnapping(true) to land on whole units.
    static Tween MoveAnchored(UiRect& rect, glm::vec2 end, float duration);
    static Tween MoveAnchoredX(UiRect& rect, float end, float duration);
    static Tween MoveAnchoredY(UiRect& rect, float end, float duration);

    // A named colour property of a renderer's own material ("_EmissionColor"),
    // or its alpha alone. EngineError, naming it, when the material has no such
    // property.
    static Tween ToColor(MeshRenderer& renderer, std::string property, Color end, float duration);
    static Tween Fade(MeshRenderer& renderer, std::string property, float alpha, float duration);

    // Settings; each returns the handle for chaining. EngineError on an empty
    // handle.
    Tween& SetEase(Ease ease);
    // Seconds before it begins; only before it begins and before it goes into
    // a sequence.
    Tween& SetDelay(float seconds);
    // Rounds positions and plain numbers to whole units as they are written.
    Tween& SetSnapping(bool snapping);
    // Runs once, when it has reached its end; not when killed or dropped.
    Tween& OnComplete(std::function<void()> callback);

    // Until it completes, is killed or is dropped with its target.
    bool IsActive() const;
    // Stops it where it is, without completing it: its callback does not run.
    void Kill();
    // Seconds after its delay; 0 for an empty handle.
    float Duration() const;
    explicit operator bool() const { return state_ != nullptr; }

    // A new kind of tween: a driver of its own (TweenItem.h) on runtime's tweens.
    static Tween Start(Runtime& runtime, std::unique_ptr<Detail::TweenDriver> driver,
                       float duration);

  private:
    friend class Sequence;

    explicit Tween(std::shared_ptr<Detail::TweenState> state) : state_(std::move(state)) {}
    Detail::TweenState& Require() const;

    std::shared_ptr<Detail::TweenState> state_;
};

}  // namespace Engine
