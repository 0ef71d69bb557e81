/*
 * Holds a runtime's tweens and sequences and advances the top-level ones once a frame. New items
 * wait in pending_ and join playing_ at the start of the next Update, which adds the frame's
 * seconds to each active item's clock, advances it, and at the end lets Discard drop what has
 * ended or moved into a sequence. Killing only marks an item; Discard removes it.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/base/Error.h"
#include "engine/base/Log.h"
#include "engine/core/Runtime.h"
#include "engine/tween/TweenItem.h"

namespace Engine {
// Makes the manager on first use. Its frame hook holds a bare pointer, so the hook does not keep
// the manager alive.
Tweens& Tweens::Of(Runtime& runtime) {
    return runtime.Subsystems().FindOrMake<Tweens>([&] {
        auto tweens = std::make_shared<Tweens>(Key{});
        Tweens* manager = tweens.get();
        tweens->hook_ = runtime.Hooks().Add(
            FramePoint::AfterRoutines, [manager](double seconds) { manager->Update(seconds); });
        return tweens;
    });
}

// Handles can outlive the manager, so what is left is killed here and reports itself inactive.
Tweens::~Tweens() {
    for (auto* list : {&playing_, &pending_}) {
        for (const auto& item : *list) {
            if (item->Parent == nullptr) {
                item->Kill();
                item->Release();
            }
        }
    }
}

void Tweens::Adopt(std::shared_ptr<Detail::TweenItem> item) {
    item->Manager = weak_from_this();
    item->Bound = true;
    pending_.push_back(std::move(item));
}

void Tweens::Update(double seconds) {
    if (updating_) {
        throw EngineError("tweens cannot be updated from inside their own update");
    }
    struct Guard {
        bool& updating;
        ~Guard() { updating = false; }
    } guard{updating_};
    updating_ = true;

    // A step that is negative or not finite counts as 0. The walk still runs, so tweens of length
    // 0 finish and those with dead targets end.
    if (!(std::isfinite(seconds) && seconds > 0.0)) {
        seconds = 0.0;
    }
    playing_.insert(playing_.end(), pending_.begin(), pending_.end());
    pending_.clear();

    // By index and by copy: callbacks add to pending_, never to playing_, and
    // may kill any item, which the walk then skips.
    const std::size_t count = playing_.size();
    for (std::size_t i = 0; i < count; ++i) {
        const std::shared_ptr<Detail::TweenItem> item = playing_[i];
        if (item->Parent != nullptr || !item->IsActive()) {
            continue;
        }
        item->Started = true;
        item->Clock += seconds;
        try {
            item->AdvanceTo(item->Clock);
        } catch (const std::exception& error) {
            Log::Error(
                std::string("a tween stopped because its callback, getter or setter failed: ") +
                error.what());
            // Does nothing if the completion callback threw, as the item is already completed by
            // then.
            item->Kill();
        }
    }
    Discard();
}

void Tweens::Discard() {
    std::erase_if(playing_, [](const std::shared_ptr<Detail::TweenItem>& item) {
        // Dropped without Release, which would take away the driver the sequence still needs.
        if (item->Parent != nullptr) {
            // Its sequence plays it now.
            return true;
        }
        if (item->IsActive()) {
            return false;
        }
        item->Release();
        return true;
    });
}

std::size_t Tweens::PlayingCount() const {
    std::size_t count = 0;
    for (const auto* list : {&playing_, &pending_}) {
        count += static_cast<std::size_t>(std::count_if(
            list->begin(), list->end(),
            [](const auto& item) { return item->Parent == nullptr && item->IsActive(); }));
    }
    return count;
}

void Tweens::KillAll() {
    for (auto* list : {&playing_, &pending_}) {
        for (const auto& item : *list) {
            if (item->Parent == nullptr) {
                item->Kill();
            }
        }
    }
    // During an update the walk still indexes playing_, so removal is left to the Discard that
    // ends it.
    if (!updating_) {
        playing_.insert(playing_.end(), pending_.begin(), pending_.end());
        pending_.clear();
        Discard();
    }
}

}  // namespace Engine
