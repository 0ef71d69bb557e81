/*
 * Moves timeline items from waiting through playing to completed or killed. AdvanceTo drives that
 * path: it checks the target, waits out the delay, calls Begin once, then Play with the time since
 * the delay, and fires the completion callback when Play reports the end. A sequence is such an
 * item too, and its Play calls AdvanceTo on its slots with times relative to their starts, so
 * sequences can nest. User code may kill an item during Begin or Play, so the phase is read again
 * after both.
 */
#include "engine/tween/TweenItem.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <utility>

#include "engine/base/Error.h"
#include "engine/base/Log.h"

namespace Engine::Detail {

float RequireSeconds(float seconds, const char* what) {
    if (!(std::isfinite(seconds) && seconds >= 0.0f)) {
        std::ostringstream message;
        message << "a " << what << " must be a finite number of seconds, 0 or more, not "
                << seconds;
        throw EngineError(message.str());
    }
    return seconds;
}

void TweenItem::SetDelay(float seconds) {
    RequireSeconds(seconds, "delay");
    if (Parent != nullptr) {
        throw EngineError("the delay of a tween inside a sequence cannot change: set it first");
    }
    // Started covers an item still waiting out its delay, whose phase alone would not show that
    // its clock is running.
    if (Started || phase_ != Phase::Waiting) {
        throw EngineError("the delay cannot change once a tween or sequence has begun to play");
    }
    delay_ = seconds;
}

void TweenItem::AdvanceTo(double time) {
    if (!IsActive()) {
        return;
    }
    // Before the delay too: a tween whose target has gone is over, not waiting.
    if (!IsAlive()) {
        Kill();
        return;
    }
    // With a delay of 0.5, a time of 0.4999995 counts as arrived; the max below then keeps the
    // local time from going negative.
    if (time + TimeTolerance < delay_) {
        return;
    }
    if (phase_ == Phase::Waiting) {
        phase_ = Phase::Playing;
        Begin();
        if (phase_ != Phase::Playing) {
            return;
        }
    }
    if (!Play(std::max(0.0, time - delay_)) || phase_ != Phase::Playing) {
        return;
    }
    // The last step may have been the one that destroyed the targets.
    if (!IsAlive()) {
        Kill();
        return;
    }
    // The phase changes before the callback runs, so IsActive is false inside it and a Kill from
    // there does nothing.
    phase_ = Phase::Completed;
    // Moved out first: the callback may release this item or kill its owner.
    const auto callback = std::exchange(onComplete_, nullptr);
    if (callback) {
        callback();
    }
}

void TweenItem::Kill() {
    if (IsActive()) {
        phase_ = Phase::Killed;
    }
}

void TweenItem::Release() {
    onComplete_ = nullptr;
}

void TweenItem::SetOnComplete(std::function<void()> callback) {
    onComplete_ = std::move(callback);
}

TweenState::TweenState(std::unique_ptr<TweenDriver> driver, float duration)
    : driver_(std::move(driver)), duration_(RequireSeconds(duration, "tween's duration")) {}

void TweenState::Release() {
    TweenItem::Release();
    driver_.reset();
}

void TweenState::Begin() {
    driver_->Begin();
}

bool TweenState::Play(double local) {
    // A duration of 0 ends here, so the division below never sees it. With a duration of 2, a
    // local time of 0.5 gives the ease 0.25.
    if (local + TimeTolerance >= duration_) {
        driver_->Finish(Snapping);
        return true;
    }
    driver_->Apply(Evaluate(EaseCurve, static_cast<float>(local / duration_)), Snapping);
    return false;
}

bool CallbackItem::IsAlive() const {
    return Parent == nullptr || Parent->IsAlive();
}

void CallbackItem::Release() {
    TweenItem::Release();
    callback_ = nullptr;
}

bool CallbackItem::Play(double) {
    const auto callback = std::exchange(callback_, nullptr);
    if (callback) {
        callback();
    }
    return true;
}

SequenceState::~SequenceState() {
    if (!Bound && Parent == nullptr && IsActive() && !slots_.empty()) {
        Log::Warning(
            "a sequence was dropped without playing: it got no tween and no link, so no runtime "
            "played it");
    }
    // Items may outlive the sequence through handles, and Parent is a bare pointer that would
    // dangle.
    for (const Slot& slot : slots_) {
        slot.Item->Kill();
        slot.Item->Parent = nullptr;
    }
}

bool SequenceState::HasTargets() const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const Slot& slot) { return slot.Item->HasTargets(); });
}

bool SequenceState::HasLiveTarget() const {
    return std::any_of(slots_.begin(), slots_.end(),
                       [](const Slot& slot) { return slot.Item->HasLiveTarget(); });
}

// Without a link, one live target is enough; with none alive, the sequence lives on only if
// nothing in it has targets. A dead parent ends it either way.
bool SequenceState::IsAlive() const {
    bool own = true;
    if (HasLink) {
        own = Link.IsAlive();
    } else if (!HasLiveTarget()) {
        own = !HasTargets();
    }
    return own && (Parent == nullptr || Parent->IsAlive());
}

void SequenceState::Kill() {
    if (!IsActive()) {
        return;
    }
    TweenItem::Kill();
    for (const Slot& slot : slots_) {
        slot.Item->Kill();
    }
}

void SequenceState::Release() {
    TweenItem::Release();
    for (const Slot& slot : slots_) {
        slot.Item->Release();
    }
}

// The total length includes the delay: an item with delay 0.25 and duration 0.5 placed at 1
// stretches the sequence to at least 1.75. Callbacks leave the join time alone.
void SequenceState::Place(std::shared_ptr<TweenItem> item, double start) {
    if (item->HasTargets() || dynamic_cast<SequenceState*>(item.get()) != nullptr) {
        joinTime_ = start;
    }
    length_ = std::max(length_, start + item->TotalLength());
    item->Parent = this;
    // Kept in order of start; items that start together keep the order in
    // which they were placed.
    const auto at =
        std::upper_bound(slots_.begin(), slots_.end(), start,
                         [](double time, const Slot& slot) { return time < slot.Start; });
    slots_.insert(at, Slot{start, std::move(item)});
}

double SequenceState::NextMoment(double after, double before) const {
    double next = before;
    for (const Slot& slot : slots_) {
        if (!slot.Item->IsActive()) {
            continue;
        }
        for (const double moment :
             {slot.Start, slot.Start + slot.Item->Delay(), slot.Start + slot.Item->TotalLength()}) {
            if (moment > after + TimeTolerance && moment < next - TimeTolerance) {
                next = moment;
            }
        }
    }
    return next;
}

bool SequenceState::Play(double local) {
    // Say tween A runs from 0 to 0.2, B from 0.2 to 0.5, and a frame takes the cursor from 0.1 to
    // 0.4. The first pass stops at 0.2, where A finishes and B begins; the second goes to 0.4,
    // which is 0.2 for B.
    for (;;) {
        cursor_ = std::max(cursor_, NextMoment(cursor_, local));
        // By index: the slots do not change while the sequence plays, but a
        // callback may kill it, which ends the walk at once.
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            if (CurrentPhase() != Phase::Playing) {
                return false;
            }
            const Slot& slot = slots_[i];
            if (slot.Start > cursor_ + TimeTolerance) {
                break;
            }
            slot.Item->AdvanceTo(cursor_ - slot.Start);
        }
        if (CurrentPhase() != Phase::Playing) {
            return false;
        }
        if (cursor_ + TimeTolerance >= local) {
            break;
        }
    }
    // Extend can push the length past the last item, so the length decides the end, not the items.
    return local + TimeTolerance >= length_;
}

}  // namespace Engine::Detail
