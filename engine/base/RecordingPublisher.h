#pragma once

#include <vector>

#include "engine/base/Publisher.h"

namespace Engine {

struct PublisherNotification {
    enum class Kind { GameStarted, GameFinished };
    Kind What = Kind::GameStarted;
    // GameStarted only.
    int Level = 0;
    // GameFinished only.
    bool LevelComplete = false;
    float Score = 0.0f;

    friend bool operator==(const PublisherNotification&, const PublisherNotification&) = default;
};

// Keeps every notification in order, for tests and for the headless host's
// report, and passes each one on when it has somewhere to pass it.
class RecordingPublisher final : public Publisher {
  public:
    explicit RecordingPublisher(Publisher* forwardTo = nullptr) : forwardTo_(forwardTo) {}

    void GameStarted(int level) override;
    void GameFinished(bool levelComplete, float score) override;

    const std::vector<PublisherNotification>& Notifications() const { return notifications_; }
    bool HasGameFinished() const;

  private:
    Publisher* forwardTo_;
    std::vector<PublisherNotification> notifications_;
};

}  // namespace Engine
