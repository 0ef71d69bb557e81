#pragma once

#include <cmath>
#include <string>

#include "EngineTestSupport.h"
#include "engine/core/Scene.h"
#include "engine/core/Transform.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/Tween.h"
#include "engine/tween/Tweens.h"

namespace TweenTest {

// A headless runtime (1/60 s a frame) with an empty scene built in code.
class TweenFixture : public EngineTest::EngineFixture {
  public:
    static constexpr double Step = 1.0 / 60.0;

    TweenFixture() { runtime.CreateEmptyScene("tweens"); }

    Engine::Scene& scene() { return runtime.ActiveScene(); }
    Engine::Tweens& tweens() { return Engine::Tweens::Of(runtime); }
    Engine::SceneObject& Make(std::string name, Engine::Transform* parent = nullptr) {
        return *scene().CreateObject(std::move(name), parent);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.RunFrame();
        }
    }
    // Game time covered by the frames begun so far, the current one included:
    // inside a tween update, the time a tween made before the first frame has
    // played.
    double Played() const { return static_cast<double>(runtime.GetTime().FrameCount()) * Step; }
    // Runs frames until tweens made before the first frame have played seconds.
    void RunUntil(double seconds) {
        while (Played() + 1e-9 < seconds) {
            runtime.RunFrame();
        }
    }
};

// A number that a tween drives, with the moments the tween began (read it) and
// reached its end value.
struct Track {
    float Value = 0.0f;
    double Began = -1.0;
    double Ended = -1.0;
    int Writes = 0;
};

inline Engine::Tween Drive(TweenFixture& fixture, Engine::TweenLink link, Track& track, float end,
                           float duration) {
    return Engine::Tween::To(
        std::move(link),
        [&fixture, &track] {
            if (track.Began < 0.0) {
                track.Began = fixture.Played();
            }
            return track.Value;
        },
        [&fixture, &track, end](float value) {
            track.Value = value;
            ++track.Writes;
            if (value == end && track.Ended < 0.0) {
                track.Ended = fixture.Played();
            }
        },
        end, duration);
}

}  // namespace TweenTest
