#pragma once

#include <functional>
#include <memory>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenLink.h"

namespace Engine {

namespace Detail {
class SequenceState;
class TweenItem;
}  // namespace Detail

// Tweens, nested sequences and callbacks on one timeline.
//
//   Sequence::Create()
//       .Append(Tween::MoveLocalY(agent, y0 + 0.9f, half).SetEase(Ease::OutQuad))
//       .Append(Tween::MoveLocalY(agent, y0, half).SetEase(Ease::InQuad))
//       .OnComplete(land);
//
// Append places an item after everything already in the sequence; Join starts
// it together with the tween or sequence added just before it (at the start
// when there is none); Insert places it at a time. A sequence plays by itself
// from the next tween update after it got its first tween (or its link), is
// discarded when it completes, and cannot change once it has begun to play or
// has gone into another sequence. A tween or sequence goes into at most one
// sequence, and only before it has begun to play on its own.
//
// The timeline runs at an even pace: only the tweens in it have eases. Killing
// a tween inside a sequence stops that step alone.
//
// A sequence stops without firing anything more when its link is destroyed or,
// without a link, once every target of its tweens has been destroyed; a tween
// in it whose target alone has gone is skipped, and the rest plays on.
//
// Like Tween, a Sequence is a small handle that may outlive what it names.
class Sequence {
  public:
    // An empty handle, never active.
    Sequence() = default;

    // A sequence that plays on the runtime of the first tween put into it. One
    // that never gets a tween never plays: give a sequence of callbacks alone
    // a link.
    static Sequence Create();
    // A sequence of link's runtime that lives no longer than link.
    static Sequence Create(TweenLink link);

    // Each returns the handle for chaining; EngineError for an empty handle, a
    // sequence that can no longer change, or an item that cannot go in.
    Sequence& Append(const Tween& tween);
    Sequence& Append(const Sequence& sequence);
    Sequence& Join(const Tween& tween);
    Sequence& Join(const Sequence& sequence);
    Sequence& Insert(float time, const Tween& tween);
    Sequence& Insert(float time, const Sequence& sequence);
    Sequence& AppendCallback(std::function<void()> callback);
    Sequence& InsertCallback(float time, std::function<void()> callback);
    Sequence& AppendInterval(float seconds);
    // Seconds before the first item, only before it begins to play.
    Sequence& SetDelay(float seconds);
    // Runs once, after everything in it; not when killed or dropped.
    Sequence& OnComplete(std::function<void()> callback);

    // Until it completes, is killed or is dropped with its targets.
    bool IsActive() const;
    // Stops it and everything in it where they are, without completing.
    void Kill();
    // Seconds from its first item's start to its last item's end.
    float Duration() const;
    explicit operator bool() const { return state_ != nullptr; }

  private:
    explicit Sequence(std::shared_ptr<Detail::SequenceState> state) : state_(std::move(state)) {}
    Detail::SequenceState& RequireEditable() const;
    void Place(std::shared_ptr<Detail::TweenItem> item, double start);

    std::shared_ptr<Detail::SequenceState> state_;
};

}  // namespace Engine
