#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <optional>

#include "app/CourseSight.h"
#include "engine/base/Ref.h"
#include "engine/input/Input.h"

namespace Engine {
class Button;
class Runtime;
}  // namespace Engine

namespace Quellbank {
class Environment;
}

namespace Quellbank::Host {

// A player made of code. It plays through the input a person uses: it taps
// the start button with the pointer and steers with one finger held on the
// screen, and it decides from what is shown: where the crowd, the rafts, the
// ground and its pits, the groups and the tents are. How far the rafts slide
// for a pixel of finger it learns by watching them, as a person does.
//
// Before each river it slides the rafts so that one comes under the crowd and
// holds still while the crowd jumps on; riding, it carries the crowd to the
// line that is best for the stretch after the river; then it keeps still.
class Autopilot final : public Engine::InputSource {
  public:
    // person: where a person's input comes from (the window), or none. Once
    // personActs() says a person touched, clicked or pressed a key, the pilot
    // lets go for good and the person's input is all the game gets.
    Autopilot(Engine::Runtime& runtime, Engine::InputSource* person = nullptr,
              std::function<bool()> personActs = {});

    // In a window demo the pilot also taps the result screen's button, a
    // little while after it shows, and plays the next level.
    void PlayOn(bool playOn) { playOn_ = playOn; }
    bool HandedOver() const { return handedOver_; }

    void Poll(std::uint64_t frame, Engine::Input& input) override;

  private:
    void TapButtons(std::uint64_t frame, Engine::Input& input);
    // The sideways slide the rafts should make this frame, in world units.
    float Steering(const SeenCrowd& crowd);
    float AlignRaft(const SeenRiver& river, const SeenCrowd& crowd) const;
    void Drag(float shift, Engine::Input& input);
    void LetGo(Engine::Input& input);

    Engine::Runtime* runtime_;
    Engine::InputSource* person_;
    std::function<bool()> personActs_;
    bool handedOver_ = false;
    bool playOn_ = false;

    Engine::Ref<Environment> environment_;
    std::optional<CourseSight> course_;
    std::uint64_t lastTap_ = 0;
    bool tapped_ = false;
    std::uint64_t restartShown_ = 0;

    // The river being crossed and the line the crowd rides to.
    int river_ = -1;
    std::optional<float> line_;

    // The finger: down or not, where, and what the last frame's move did.
    enum class Finger { Up, Down, Resting, Lifted };
    Finger finger_ = Finger::Up;
    glm::vec2 at_{0.0f};
    int fingerId_ = 0;
    float lastMove_ = 0.0f;
    float raftBefore_ = 0.0f;
    Engine::Ref<Engine::Transform> watchedRaft_;
    // World units a raft slides for one pixel of finger; unknown until seen.
    std::optional<float> gain_;
};

}  // namespace Quellbank::Host
