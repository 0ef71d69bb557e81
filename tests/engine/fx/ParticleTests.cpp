/*
 * Runs particle effects for counted frames and compares the number, motion and look of their
 * particles with values worked out by hand. Most tests build settings, hand them to an effect in
 * an empty scene and step the runtime, since particles are born and age only when a frame runs.
 * IsEmitting and IsPlaying are checked apart: an effect that has stopped emitting still plays
 * while particles live. Further tests cover child effects, copies, repeatable randomness and the
 * refusal of unsound settings.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "EngineTestSupport.h"
#include "engine/base/Error.h"
#include "engine/core/Transform.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/ui/UiTypes.h"

namespace {

using Engine::ParticleEffect;
using Engine::ParticleSettings;
using Engine::Ref;

// One burst at time zero. Both ends of the lifetime range are equal, so chance has no say in when
// the particles die.
ParticleSettings Burst(int count, float lifetime) {
    ParticleSettings settings;
    settings.Bursts = {{0.0f, count}};
    settings.Lifetime = {lifetime, lifetime};
    return settings;
}

class Particles : public testing::Test, public EngineTest::EngineFixture {
  protected:
    Particles() {
        Engine::RegisterUiTypes(runtime.Types());
        Engine::RegisterFxTypes(runtime.Types());
        runtime.CreateEmptyScene("particles");
    }
    // The component takes its settings when it is added, so they are in place before the first
    // frame. A parent transform makes the effect a child, which Play and Stop can then reach.
    Ref<ParticleEffect> Effect(ParticleSettings settings, bool playOnAwake = true,
                               Engine::Transform* parent = nullptr) {
        auto object = runtime.ActiveScene().CreateObject("effect", parent);
        return object->AddComponent<ParticleEffect>(std::move(settings), playOnAwake);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            runtime.RunFrame();
        }
    }
};

TEST_F(Particles, ABurstLivesOutItsLifetime) {
    auto effect = Effect(Burst(10, 0.5f));
    EXPECT_EQ(effect->ParticleCount(), 0);
    Frames(1);
    EXPECT_EQ(effect->ParticleCount(), 10);
    // Particles are born in the first frame at age zero, so 28 more frames make 0.467 s, just
    // under the 0.5 s they live.
    Frames(28);  // aged 28 / 60 s
    EXPECT_EQ(effect->ParticleCount(), 10);
    Frames(3);  // past half a second
    EXPECT_EQ(effect->ParticleCount(), 0);
    // No particle is left, but the default duration of one second is not over, so the effect still
    // counts as emitting.
    EXPECT_TRUE(effect->IsEmitting());
    Frames(30);  // past the one-second duration: done, and the burst never repeats
    EXPECT_FALSE(effect->IsEmitting());
    EXPECT_FALSE(effect->IsPlaying());
    EXPECT_EQ(effect->ParticleCount(), 0);
}

TEST_F(Particles, RateEmitsOverTheDurationAndLoopingRepeatsBursts) {
    ParticleSettings steady;
    steady.Rate = 30.0f;
    // Longer than the whole test, so none die and the count equals the number emitted.
    steady.Lifetime = {10.0f, 10.0f};
    auto rate = Effect(steady);
    ParticleSettings pulses = Burst(5, 10.0f);
    pulses.Duration = 0.5f;
    pulses.Looping = true;
    auto looping = Effect(pulses);

    Frames(30);
    // 30 per second for half a second gives 15; one either way allows for rounding at the frame's
    // edge.
    EXPECT_NEAR(rate->ParticleCount(), 15, 1);
    Frames(66);  // 1.6 s in all
    EXPECT_NEAR(rate->ParticleCount(), 30, 1);
    // Emission ended at one second with about 30 particles, which are still alive and keep the
    // effect playing.
    EXPECT_FALSE(rate->IsEmitting());
    EXPECT_TRUE(rate->IsPlaying());
    // Bursts at 0, 0.5, 1.0 and 1.5 s.
    EXPECT_EQ(looping->ParticleCount(), 20);
    EXPECT_TRUE(looping->IsEmitting());
}

TEST_F(Particles, StopEndsEmissionAndLetsTheLiveParticlesFinish) {
    ParticleSettings settings;
    // One particle per frame, each living 15 frames, so the count settles at about 15 while the
    // effect loops.
    settings.Rate = 60.0f;
    settings.Looping = true;
    settings.Lifetime = {0.25f, 0.25f};
    auto effect = Effect(settings);
    Frames(30);
    const int live = effect->ParticleCount();
    EXPECT_NEAR(live, 15, 1);  // a quarter second's worth

    effect->Stop();
    Frames(1);
    EXPECT_FALSE(effect->IsEmitting());
    EXPECT_TRUE(effect->IsPlaying());
    // One frame after the stop the oldest have died and nothing replaced them, but the younger
    // ones remain.
    EXPECT_LT(effect->ParticleCount(), live);
    EXPECT_GT(effect->ParticleCount(), 0);
    // 17 frames since the stop are 0.283 s, more than the 0.25 s even the youngest could live.
    Frames(16);
    EXPECT_EQ(effect->ParticleCount(), 0);
    EXPECT_FALSE(effect->IsPlaying());

    // Playing again starts from the beginning; a cap drops what does not fit.
    ParticleSettings crowded = Burst(100, 1.0f);
    crowded.MaxParticles = 40;
    auto capped = Effect(crowded);
    Frames(1);
    EXPECT_EQ(capped->ParticleCount(), 40);
    capped->Clear();
    EXPECT_EQ(capped->ParticleCount(), 0);
}

TEST_F(Particles, PlayAndStopReachChildEffects) {
    // Neither effect plays on awake, so the zero below shows that both wait for Play.
    auto parent = Effect(Burst(3, 10.0f), false);
    ParticleSettings childSettings;
    childSettings.Rate = 60.0f;
    childSettings.Looping = true;
    childSettings.Lifetime = {10.0f, 10.0f};
    auto child = Effect(childSettings, false, &parent->GetTransform());
    Frames(2);
    EXPECT_EQ(parent->ParticleCount() + child->ParticleCount(), 0);

    parent->Play();
    Frames(2);
    EXPECT_EQ(parent->ParticleCount(), 3);
    // The parent's Play reached the child, which emits one particle per frame.
    EXPECT_EQ(child->ParticleCount(), 2);
    // With false the stop is kept from the children; the plain Stop below reaches the child even
    // though the parent has already stopped.
    parent->Stop(false);
    Frames(2);
    EXPECT_TRUE(child->IsEmitting());
    parent->Stop();
    EXPECT_FALSE(child->IsEmitting());
}

TEST_F(Particles, ASpawnedCopyPlaysByItselfWithParticlesOfItsOwn) {
    auto original = Effect(Burst(8, 10.0f));
    Frames(1);
    ASSERT_EQ(original->ParticleCount(), 8);
    // Spawned the way the game spawns splashes: its forward axis turned up.
    auto copy = runtime.ActiveScene().Instantiate(original->Object(), glm::vec3(1, 2, 3),
                                                  Engine::Transform::FromEuler({-90, 0, 0}));
    auto spawned = copy->GetComponent<ParticleEffect>();
    // The copy takes the settings but not the original's eight live particles, and plays from its
    // own start.
    EXPECT_EQ(spawned->ParticleCount(), 0);
    EXPECT_TRUE(spawned->IsEmitting());
    Frames(1);
    EXPECT_EQ(spawned->ParticleCount(), 8);
}

// Copies share their settings until one is given its own; the others keep
// emitting what they had.
TEST_F(Particles, NewSettingsForACopyOrItsOriginalStayWithIt) {
    auto original = Effect(Burst(8, 10.0f));
    auto first = runtime.ActiveScene().Instantiate(original->Object());
    auto second = runtime.ActiveScene().Instantiate(*first);
    // No frame has run yet, so each effect's first burst shows the settings it holds by then: 5, 3
    // and the untouched 8.
    first->GetComponent<ParticleEffect>()->SetSettings(Burst(3, 10.0f));
    original->SetSettings(Burst(5, 10.0f));
    Frames(1);
    EXPECT_EQ(original->ParticleCount(), 5);
    EXPECT_EQ(first->GetComponent<ParticleEffect>()->ParticleCount(), 3);
    EXPECT_EQ(second->GetComponent<ParticleEffect>()->ParticleCount(), 8);
    EXPECT_EQ(second->GetComponent<ParticleEffect>()->Settings().Bursts.front().Count, 8);
}

TEST_F(Particles, ParticlesLeaveAlongTheForwardAxisAndFollowTheirCurves) {
    ParticleSettings settings = Burst(1, 1.0f);
    // No spread and a fixed speed leave one possible velocity, which can be compared exactly.
    settings.ConeAngle = 0.0f;
    settings.Speed = {6.0f, 6.0f};
    settings.StartColor = {1, 0.5f, 1, 1};
    settings.ColorOverLife = {{0.0f, Engine::Color::White()}, {1.0f, Engine::Color::Clear()}};
    settings.SizeOverLife = {{0.0f, 1.0f}, {1.0f, 3.0f}};
    auto effect = Effect(settings);
    // Placed before the first frame, because the particle takes its position and direction from
    // the transform at birth.
    effect->GetTransform().SetPosition({0, 1, 0});
    effect->GetTransform().SetEulerAngles({-90, 0, 0});
    Frames(1);
    const auto& born = effect->Particles().at(0);
    // A pitch of -90 degrees turns the forward axis up, so the speed of 6 appears as y. The
    // position is still the effect's own, as the particle has not yet moved.
    EXPECT_TRUE(glm::all(glm::epsilonEqual(born.Velocity, glm::vec3(0, 6, 0), 1e-4f)));
    EXPECT_TRUE(glm::all(glm::epsilonEqual(born.Position, glm::vec3(0, 1, 0), 1e-4f)));

    Frames(30);  // half its life
    const auto& half = effect->Particles().at(0);
    // Half a second at speed 6 from height 1 gives 4. The colour curve is at 0.5 and multiplies
    // the start colour, so red is 1 * 0.5 and green 0.5 * 0.5 = 0.25. Size is halfway from 1 to 3.
    EXPECT_NEAR(half.Position.y, 1.0f + 6.0f * 0.5f, 1e-3f);
    EXPECT_NEAR(half.CurrentColor.R, 0.5f, 1e-3f);
    EXPECT_NEAR(half.CurrentColor.G, 0.25f, 1e-3f);
    EXPECT_NEAR(half.CurrentSize, 2.0f, 1e-3f);
}

TEST(ParticleRuns, TheSameSeedGivesTheSameParticles) {
    // Each run has a fixture of its own, so nothing carries over but the seed, which is set before
    // anything can draw a random number.
    auto run = [](std::uint32_t seed) {
        EngineTest::EngineFixture fixture;
        fixture.runtime.GetRandom().Reseed(seed);
        fixture.runtime.CreateEmptyScene("seeded");
        auto effect =
            fixture.runtime.ActiveScene().CreateObject("e")->AddComponent<ParticleEffect>();
        ParticleSettings settings = Burst(20, 5.0f);
        // Wide ranges for speed, angle and radius let the random draws show in the positions; with
        // fixed values two seeds could look alike.
        settings.Speed = {1.0f, 9.0f};
        settings.ConeAngle = 60.0f;
        settings.Radius = 2.0f;
        effect->SetSettings(settings);
        for (int i = 0; i < 10; ++i) {
            fixture.runtime.RunFrame();
        }
        std::vector<glm::vec3> positions;
        for (const auto& particle : effect->Particles()) {
            positions.push_back(particle.Position);
        }
        return positions;
    };
    // Compared without tolerance: the same seed must repeat to the last bit.
    EXPECT_EQ(run(7), run(7));
    EXPECT_NE(run(7), run(8));
}

TEST(ParticleSettingsCheck, UnsoundSettingsAreRefused) {
    struct Case {
        const char* what;
        // Changes one thing in otherwise default settings, so that this alone can be the reason
        // for the refusal. The burst at 2 s, for example, lies beyond the default duration of one
        // second.
        std::function<void(ParticleSettings&)> spoil;
    };
    const Case cases[] = {
        {"lifetime reversed",
         [](ParticleSettings& s) {
             s.Lifetime = {2.0f, 1.0f};
         }},
        {"zero lifetime",
         [](ParticleSettings& s) {
             s.Lifetime = {0.0f, 1.0f};
         }},
        {"burst after the end",
         [](ParticleSettings& s) {
             s.Bursts = {{2.0f, 1}};
         }},
        {"absurd rate", [](ParticleSettings& s) { s.Rate = 1e9f; }},
        {"negative cap", [](ParticleSettings& s) { s.MaxParticles = -1; }},
        {"curve out of order",
         [](ParticleSettings& s) {
             s.SizeOverLife = {{0.5f, 1.0f}, {0.2f, 1.0f}};
         }},
        {"no duration", [](ParticleSettings& s) { s.Duration = 0.0f; }},
    };
    EngineTest::EngineFixture fixture;
    fixture.runtime.CreateEmptyScene("checks");
    auto effect = fixture.runtime.ActiveScene().CreateObject("e")->AddComponent<ParticleEffect>();
    for (const Case& c : cases) {
        ParticleSettings settings;
        c.spoil(settings);
        // Problem() returns an empty text for sound settings; SetSettings must throw for the same
        // cases in which it finds something.
        EXPECT_FALSE(settings.Problem().empty()) << c.what;
        EXPECT_THROW(effect->SetSettings(settings), Engine::EngineError) << c.what;
    }
    // The effect kept its former settings through all the refusals. As these are the defaults, it
    // also shows that the starting point of each case was sound.
    EXPECT_TRUE(effect->Settings().Problem().empty());
}

}  // namespace
