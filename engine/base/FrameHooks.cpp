/*
 * Keeps a list of callbacks for each frame point and runs them in the order they were added. The
 * list owns the entries and a Registration holds only a weak pointer, so either may go first.
 * Remove just marks an entry, and the next Run of its point drops it.
 */
#include "engine/base/FrameHooks.h"

#include <algorithm>

namespace Engine {

struct FrameHooks::Registration::Entry {
    Callback callback;
    bool removed = false;
};

FrameHooks::Registration& FrameHooks::Registration::operator=(Registration&& other) noexcept {
    if (this != &other) {
        Remove();
        entry_ = std::move(other.entry_);
    }
    return *this;
}

void FrameHooks::Registration::Remove() {
    if (const auto entry = entry_.lock()) {
        entry->removed = true;
    }
    entry_.reset();
}

FrameHooks::Registration FrameHooks::Add(FramePoint point, Callback callback) {
    auto entry = std::make_shared<Registration::Entry>();
    entry->callback = std::move(callback);
    points_[static_cast<int>(point)].push_back(entry);
    return Registration(entry);
}

void FrameHooks::Run(FramePoint point, double seconds) {
    auto& entries = points_[static_cast<int>(point)];
    std::erase_if(entries, [](const auto& entry) { return entry->removed; });
    // A copy: callbacks may add or remove registrations while they run.
    const auto running = entries;
    for (const auto& entry : running) {
        // Skips an entry that an earlier callback removed during this same run.
        if (!entry->removed) {
            entry->callback(seconds);
        }
    }
}

}  // namespace Engine
