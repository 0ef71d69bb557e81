/*
 * Builds timelines by checking each request on the handle and then passing the item and its start
 * time to the shared sequence state. Copies of a handle name the same state, so a change through
 * one is seen through all. A sequence made without a link takes its manager from the first bound
 * item put into it, and later bound items must have that same manager.
 */
#include "engine/tween/Sequence.h"

#include "engine/base/Error.h"
#include "engine/tween/TweenItem.h"
#include "engine/tween/Tweens.h"

namespace Engine {
namespace {

// Joins sequence to the tweens that will play it: the manager of its items.
void Bind(Detail::SequenceState& sequence, const std::weak_ptr<Tweens>& manager) {
    const auto tweens = manager.lock();
    if (!tweens) {
        throw EngineError("this tween belongs to a runtime that has gone");
    }
    if (sequence.Bound) {
        if (sequence.Manager.lock() != tweens) {
            throw EngineError("one sequence cannot hold tweens of two runtimes");
        }
        return;
    }
    // shared_from_this joins the ownership the handles already have; a new shared_ptr from the raw
    // address would delete the state twice.
    tweens->Adopt(std::static_pointer_cast<Detail::SequenceState>(sequence.shared_from_this()));
}

}  // namespace

Sequence Sequence::Create() {
    return Sequence(std::make_shared<Detail::SequenceState>());
}

Sequence Sequence::Create(TweenLink link) {
    auto state = std::make_shared<Detail::SequenceState>();
    // The link is set before the manager is given the state, so the manager never receives it
    // without one.
    state->Link = link.Target();
    state->HasLink = true;
    Tweens::Of(link.GetRuntime()).Adopt(state);
    return Sequence(std::move(state));
}

// The null test has to come first, as the others read the state. The method is const because it
// leaves the handle alone, yet the state it returns can be changed.
Detail::SequenceState& Sequence::RequireEditable() const {
    if (!state_) {
        throw EngineError(
            "an empty sequence handle cannot be set up; make it with Sequence::Create");
    }
    if (!state_->IsActive()) {
        throw EngineError("a sequence that has completed or was killed cannot change");
    }
    if (state_->Parent != nullptr) {
        throw EngineError("a sequence inside another one cannot change: fill it before adding it");
    }
    if (state_->Started) {
        throw EngineError("a sequence cannot change once it has begun to play");
    }
    return *state_;
}

// All checks on the item come before binding and placing, so a refused item is not added and does
// not bind the sequence.
void Sequence::Place(std::shared_ptr<Detail::TweenItem> item, double start) {
    Detail::SequenceState& sequence = RequireEditable();
    if (!item) {
        throw EngineError("an empty handle cannot go into a sequence");
    }
    if (item.get() == state_.get()) {
        throw EngineError("a sequence cannot go into itself");
    }
    if (!item->IsActive()) {
        throw EngineError(
            "a tween or sequence that has completed or was killed cannot go into a sequence");
    }
    if (item->Parent != nullptr) {
        throw EngineError("a tween or sequence can go into one sequence only");
    }
    if (item->Started) {
        throw EngineError("a tween or sequence that has begun to play cannot go into a sequence");
    }
    // An unbound item, such as a nested sequence that has no manager yet, gives this sequence none
    // either.
    if (item->Bound) {
        Bind(sequence, item->Manager);
    }
    sequence.Place(std::move(item), start);
}

// The start is worked out before Place runs, so a sequence that cannot change is reported before a
// bad tween. After an item inserted at 2 s that lasts 1 s, the next one starts at 3 s.
Sequence& Sequence::Append(const Tween& tween) {
    Place(tween.state_, RequireEditable().Length());
    return *this;
}

Sequence& Sequence::Append(const Sequence& sequence) {
    Place(sequence.state_, RequireEditable().Length());
    return *this;
}

Sequence& Sequence::Join(const Tween& tween) {
    Place(tween.state_, RequireEditable().JoinTime());
    return *this;
}

Sequence& Sequence::Join(const Sequence& sequence) {
    Place(sequence.state_, RequireEditable().JoinTime());
    return *this;
}

Sequence& Sequence::Insert(float time, const Tween& tween) {
    Place(tween.state_, Detail::RequireSeconds(time, "time in a sequence"));
    return *this;
}

Sequence& Sequence::Insert(float time, const Sequence& sequence) {
    Place(sequence.state_, Detail::RequireSeconds(time, "time in a sequence"));
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    Detail::SequenceState& sequence = RequireEditable();
    // Goes straight to the state, since a newly made item needs none of the handle's checks. It
    // brings no manager, so callbacks alone leave an unlinked sequence unbound.
    sequence.Place(std::make_shared<Detail::CallbackItem>(std::move(callback)), sequence.Length());
    return *this;
}

Sequence& Sequence::InsertCallback(float time, std::function<void()> callback) {
    Detail::SequenceState& sequence = RequireEditable();
    sequence.Place(std::make_shared<Detail::CallbackItem>(std::move(callback)),
                   Detail::RequireSeconds(time, "time in a sequence"));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    // Adds time without an item, which moves the start of whatever is appended next.
    RequireEditable().Extend(Detail::RequireSeconds(seconds, "sequence interval"));
    return *this;
}

Sequence& Sequence::SetDelay(float seconds) {
    RequireEditable().SetDelay(seconds);
    return *this;
}

Sequence& Sequence::OnComplete(std::function<void()> callback) {
    // Only an empty handle is refused here, not a sequence that has started or sits inside
    // another, unlike in the other setters.
    if (!state_) {
        throw EngineError(
            "an empty sequence handle cannot be set up; make it with Sequence::Create");
    }
    state_->SetOnComplete(std::move(callback));
    return *this;
}

bool Sequence::IsActive() const {
    return state_ && state_->IsActive();
}

void Sequence::Kill() {
    if (state_) {
        state_->Kill();
    }
}

float Sequence::Duration() const {
    return state_ ? static_cast<float>(state_->Length()) : 0.0f;
}

}  // namespace Engine
