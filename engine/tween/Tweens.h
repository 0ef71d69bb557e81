#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/base/FrameHooks.h"

namespace Engine {

class Runtime;

namespace Detail {
class TweenItem;
}

// The tweens and sequences of one runtime. It is made on first use, as one of
// the runtime's subsystems, and runs in the frame's tween step (after the
// routines), advancing every tween and sequence by the frame's delta time and
// firing their callbacks; it lives as long as the runtime.
//
// Tweens made during an update, by a callback, begin in the next update.
// Callbacks may make and kill tweens and sequences, their own included. A
// callback, getter or setter that throws is logged and stops its tween or
// sequence; the others go on. When the scene goes, every target goes with it,
// so every tween is dropped without firing anything.
class Tweens : public std::enable_shared_from_this<Tweens> {
    struct Key {};

  public:
    static Tweens& Of(Runtime& runtime);

    explicit Tweens(Key) {}
    ~Tweens();
    Tweens(const Tweens&) = delete;
    Tweens& operator=(const Tweens&) = delete;

    // The frame calls this; seconds that are negative or not finite count as 0.
    // EngineError when called from inside an update.
    void Update(double seconds);

    // Tweens and sequences playing on their own (not those inside sequences),
    // with those waiting for their first update.
    std::size_t PlayingCount() const;
    // Drops every tween and sequence without completing any.
    void KillAll();

    // A new tween or sequence, to begin with the next update.
    void Adopt(std::shared_ptr<Detail::TweenItem> item);

  private:
    void Discard();

    std::vector<std::shared_ptr<Detail::TweenItem>> playing_;
    std::vector<std::shared_ptr<Detail::TweenItem>> pending_;
    FrameHooks::Registration hook_;
    bool updating_ = false;
};

}  // namespace Engine
