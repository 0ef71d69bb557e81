/*
 * Appends each notification to a list, then forwards it to an optional publisher that it does not
 * own and that must outlive it.
 */
#include "engine/base/RecordingPublisher.h"

#include <algorithm>

namespace Engine {

void RecordingPublisher::GameStarted(int level) {
    // Recorded before forwarding, so the entry remains even if the forwarded call throws. The
    // fields GameFinished uses keep their defaults.
    notifications_.push_back({PublisherNotification::Kind::GameStarted, level, false, 0.0f});
    if (forwardTo_ != nullptr) {
        forwardTo_->GameStarted(level);
    }
}

void RecordingPublisher::GameFinished(bool levelComplete, float score) {
    notifications_.push_back({PublisherNotification::Kind::GameFinished, 0, levelComplete, score});
    if (forwardTo_ != nullptr) {
        forwardTo_->GameFinished(levelComplete, score);
    }
}

bool RecordingPublisher::HasGameFinished() const {
    return std::any_of(notifications_.begin(), notifications_.end(), [](const auto& n) {
        return n.What == PublisherNotification::Kind::GameFinished;
    });
}

}  // namespace Engine
