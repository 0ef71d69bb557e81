#pragma once

namespace Engine {

// The two notifications the publisher's SDK gets from the game.
class Publisher {
  public:
    virtual ~Publisher() = default;
    virtual void GameStarted(int level) = 0;
    virtual void GameFinished(bool levelComplete, float score) = 0;
};

// Writes one line to the log for each notification; what a build without the
// publisher's SDK sends them to.
class LogPublisher final : public Publisher {
  public:
    void GameStarted(int level) override;
    void GameFinished(bool levelComplete, float score) override;
};

}  // namespace Engine
