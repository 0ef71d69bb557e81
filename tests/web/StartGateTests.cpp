#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "web/StartGate.h"

namespace {

using Quellbank::Web::StartGate;

// A source that presses one key each time it is asked.
class KeySource final : public Engine::InputSource {
  public:
    explicit KeySource(Engine::Key key) : key_(key) {}
    void Poll(std::uint64_t, Engine::Input& input) override {
        ++polls;
        input.PressKey(key_);
    }
    int polls = 0;

  private:
    Engine::Key key_;
};

TEST(StartGate, ThePersonPlaysUntilTheRunStartsThenThePilotForGood) {
    KeySource person(Engine::Key::P);
    KeySource pilot(Engine::Key::A);
    bool started = false;
    StartGate gate(person, pilot, [&] { return started; });
    Engine::Input input;

    input.Update(1, gate);
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::P));
    EXPECT_FALSE(input.GetKeyDown(Engine::Key::A));
    EXPECT_EQ(pilot.polls, 0);

    started = true;
    input.Update(2, gate);
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::A));
    EXPECT_FALSE(input.GetKeyDown(Engine::Key::P));

    // A restart reloads the scene: the run is not started, the pilot plays on.
    started = false;
    input.Update(3, gate);
    EXPECT_TRUE(input.GetKeyDown(Engine::Key::A));
    EXPECT_EQ(person.polls, 1);
    EXPECT_EQ(pilot.polls, 2);
}

}  // namespace
