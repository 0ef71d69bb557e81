#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefTarget.h"
#include "engine/tween/Ease.h"

namespace Engine {
class Tweens;
}

// The inner workings shared by tweens, sequences and their manager. Game code
// uses Tween, Sequence and Tweens instead.
namespace Engine::Detail {

// Two moments closer than this are the same moment: a sum of frame steps
// carries rounding error, and thirty frames of 1/60 s must end a 0.5 s tween,
// not thirty-one.
inline constexpr double TimeTolerance = 1e-6;

// seconds itself, or EngineError naming what it was for unless it is a finite
// number of seconds, 0 or more.
float RequireSeconds(float seconds, const char* what);

class SequenceState;

// Anything with a place on a timeline: a tween, a sequence, a callback.
//
// An item waits through its delay, begins (a tween reads its start value),
// plays, and then either completes (its completion callback runs) or is killed
// (it stops where it is, and nothing of it runs again).
class TweenItem : public std::enable_shared_from_this<TweenItem> {
  public:
    enum class Phase { Waiting, Playing, Completed, Killed };

    TweenItem() = default;
    TweenItem(const TweenItem&) = delete;
    TweenItem& operator=(const TweenItem&) = delete;
    virtual ~TweenItem() = default;

    Phase CurrentPhase() const { return phase_; }
    bool IsActive() const { return phase_ == Phase::Waiting || phase_ == Phase::Playing; }

    float Delay() const { return delay_; }
    // EngineError once the item has begun to play or sits in a sequence, whose
    // timeline was laid out with the old delay.
    void SetDelay(float seconds);
    // Seconds it plays after its delay.
    virtual double Length() const = 0;
    double TotalLength() const { return delay_ + Length(); }

    // Whether what it animates still exists. An item that is not alive is
    // killed when it would next play, so it fires no callback.
    virtual bool IsAlive() const = 0;
    // Whether it animates anything (callbacks and intervals do not), and whether
    // one of the things it animates still exists.
    virtual bool HasTargets() const = 0;
    virtual bool HasLiveTarget() const = 0;

    // Plays up to `time` seconds after its place on a timeline (its delay
    // included); time never goes back.
    void AdvanceTo(double time);
    // Stops without completing; idempotent.
    virtual void Kill();
    // Lets go of the getters, setters and callbacks once nothing will call them,
    // so that what they hold goes with the item.
    virtual void Release();

    void SetOnComplete(std::function<void()> callback);

    // Kept by the manager and by sequences.
    std::weak_ptr<Tweens> Manager;
    bool Bound = false;
    SequenceState* Parent = nullptr;
    // A top-level item that the manager has advanced at least once.
    bool Started = false;
    // Seconds a top-level item has played.
    double Clock = 0.0;

  protected:
    // The first moment after the delay: read start values.
    virtual void Begin() {}
    // Plays to `local` seconds after the delay; true once it has reached its end.
    virtual bool Play(double local) = 0;

  private:
    Phase phase_ = Phase::Waiting;
    float delay_ = 0.0f;
    std::function<void()> onComplete_;
};

// What a tween changes and how: reads the start value, writes a value part of
// the way to the end, tells whether its target still exists.
class TweenDriver {
  public:
    virtual ~TweenDriver() = default;
    virtual bool IsAlive() const = 0;
    virtual void Begin() = 0;
    // eased is the fraction of the way; overshooting eases leave [0, 1].
    virtual void Apply(float eased, bool snapping) = 0;
    // Exactly the end value, which arithmetic on the way may miss by a hair.
    virtual void Finish(bool snapping) = 0;
};

class TweenState final : public TweenItem {
  public:
    TweenState(std::unique_ptr<TweenDriver> driver, float duration);

    double Length() const override { return duration_; }
    bool IsAlive() const override { return driver_ && driver_->IsAlive(); }
    bool HasTargets() const override { return true; }
    bool HasLiveTarget() const override { return IsAlive(); }
    void Release() override;

    Ease EaseCurve = DefaultEase;
    bool Snapping = false;

  private:
    void Begin() override;
    bool Play(double local) override;

    std::unique_ptr<TweenDriver> driver_;
    float duration_;
};

// A call at one moment of a sequence.
class CallbackItem final : public TweenItem {
  public:
    explicit CallbackItem(std::function<void()> callback) : callback_(std::move(callback)) {}

    double Length() const override { return 0.0; }
    // It lives and dies with its sequence.
    bool IsAlive() const override;
    bool HasTargets() const override { return false; }
    bool HasLiveTarget() const override { return false; }
    void Release() override;

  private:
    bool Play(double local) override;

    std::function<void()> callback_;
};

// Items placed on one timeline. While the sequence plays, it advances its
// items in order of their start, and steps through every start and end that
// falls inside a frame, so an item that begins reads what the items before it
// left, however long the frame.
class SequenceState final : public TweenItem {
  public:
    struct Slot {
        double Start;
        std::shared_ptr<TweenItem> Item;
    };

    SequenceState() = default;
    // Whatever in it is still held elsewhere will never play now.
    ~SequenceState() override;

    double Length() const override { return length_; }
    // With a link: as long as the link lives. Without one: as long as one of
    // its targets lives (or, holding only callbacks, as long as its parent).
    bool IsAlive() const override;
    bool HasTargets() const override;
    bool HasLiveTarget() const override;
    void Kill() override;
    void Release() override;

    // Places item at start; Join places the next one where the last tween or
    // sequence placed here starts.
    void Place(std::shared_ptr<TweenItem> item, double start);
    void Extend(double seconds) { length_ += seconds; }
    double JoinTime() const { return joinTime_; }

    Ref<const RefTarget> Link;
    bool HasLink = false;

  private:
    bool Play(double local) override;
    // The first start, delay end or end of an item after `after` and before
    // `before`, or `before`.
    double NextMoment(double after, double before) const;

    std::vector<Slot> slots_;
    double length_ = 0.0;
    double joinTime_ = 0.0;
    double cursor_ = 0.0;
};

}  // namespace Engine::Detail
