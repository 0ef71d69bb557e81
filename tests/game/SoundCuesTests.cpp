/*
 * Checks which sounds the game asks for, in which order and how often, by giving the runtime a
 * sound player that records its calls. The first tests stage single contacts in the interactions
 * fixture, run a few frames and compare the recorded list. The later ones play the shipped scene
 * from start to finish, steered by the autopilot or by nobody, and one compares a run with sound
 * to a run without a player.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <map>
#include <vector>

#include "AgentsInteractionsSupport.h"
#include "GameTestSupport.h"
#include "SoundSupport.h"
#include "app/Autopilot.h"
#include "engine/base/Random.h"
#include "engine/core/Scene.h"
#include "engine/sound/SoundMixer.h"
#include "game/Settings.h"

namespace {

using Engine::SoundEffect;
using InteractionsTest::Interactions;
using Quellbank::PlayerAgent;
using testing::ElementsAre;
using testing::IsEmpty;

// Joins the recording player to the interactions fixture. Played keeps growing over a test, so
// each expectation lists the sounds since set-up and not just those of the latest frame.
class SoundCues : public GameTest::HasSounds, public Interactions {
  protected:
    void SetUp() override {
        // The player goes in before the base set-up, so that a sound made while the run is being
        // built is recorded too; the first test relies on this when it expects an empty list.
        runtime.SetSoundPlayer(&sounds);
        Interactions::SetUp();
    }
    Engine::Ref<Quellbank::EnemyAgent> Enemy() {
        const auto enemy = Scene().Instantiate(*GameSettings().EnemyAgentTemplate());
        const Engine::Ref<Quellbank::EnemyAgent> view =
            enemy->GetComponent<Quellbank::EnemyAgent>();
        // View and entity must point at each other: the component carries the view, and the view
        // keeps the entity made for it.
        view->Entity =
            Pellorin::WorldExtensions::NewEntityWith(world, Quellbank::EnemyAgentComponent{view});
        return view;
    }
};

TEST_F(SoundCues, ADrowningSplashesOnceAndAGroupOfAlliesJoinsWithASound) {
    EXPECT_THAT(sounds.Played, IsEmpty()) << "the run starts on no raft, without a landing";
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    const Engine::Ref<PlayerAgent> other = BareAgent({1.0f, 0.0f, 0.0f});
    const auto river = Aside<Quellbank::RiverEffector>("River");
    Touch(*agent, *river);
    // A second contact in the same frame must not splash again for an agent that is already
    // drowning.
    Touch(*agent, *river);
    Frames(1);
    EXPECT_THAT(sounds.Played, ElementsAre(SoundEffect::Splash));

    const auto allies = Box<Quellbank::Allies>("Allies", {4.0f, 0.0f, 300.0f}, glm::vec3(2.0f));
    // Five allies join through one contact, yet one Join is expected, so the sound goes with the
    // group and not with each agent.
    allies->GetComponent<Quellbank::Allies>()->AgentsCount = 5;
    Touch(*other, *allies);
    Frames(1);
    EXPECT_THAT(sounds.Played, ElementsAre(SoundEffect::Splash, SoundEffect::Join));
}

TEST_F(SoundCues, ARaftLandingSoundsOnceAfterAJumpHoweverManyAgentsLand) {
    const Engine::Ref<PlayerAgent> first = BareAgent();
    const Engine::Ref<PlayerAgent> second = BareAgent({1.0f, 0.0f, 0.0f});
    const Engine::Ref<Quellbank::Raft> raft = MakeRaft({300.0f, 0.0f, 0.0f}, {8.0f, 0.6f, 8.0f});
    const Engine::SceneObject& deck = raft->GetTransform().GetChild(0).Object();
    Hit(*first, deck);
    Frames(1);
    EXPECT_THAT(sounds.Played, IsEmpty()) << "standing already, nothing lands";

    // Only the first agent touches the jump, and that is enough for the next raft contact to count
    // as a landing. Both agents then hit the deck in one frame and the second hits it again a
    // frame later, which together must give a single sound.
    Touch(*first, *Aside<Quellbank::JumpEffector>("Jump"));
    Frames(1);
    Hit(*first, deck);
    Hit(*second, deck);
    Frames(1);
    Hit(*second, deck);
    Frames(1);
    EXPECT_THAT(sounds.Played, ElementsAre(SoundEffect::RaftLanding));
}

TEST_F(SoundCues, ADuelStrikesOneBlowAndOneBetweenTheDeadStrikesNone) {
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    const Engine::Ref<Quellbank::EnemyAgent> enemy = Enemy();
    Touch(*agent, enemy->Object());
    // The repeated contact finds both fighters already dead from the first, so it adds no second
    // blow.
    Touch(*agent, enemy->Object());
    Frames(1);
    EXPECT_THAT(sounds.Played, ElementsAre(SoundEffect::Hit));
}

// The fixture's tent takes 1 s to enter and 0.5 s to shake.
TEST_F(SoundCues, ATentRattlesWhenItsShakeBeginsAndBurstsWhenTheCrowdComesOut) {
    const Engine::Ref<PlayerAgent> agent = BareAgent();
    const auto tent = Box<Quellbank::Tent>("Tent", {2.0f, 0.0f, 20.0f}, {20.0f, 3.0f, 2.0f});
    tent->GetComponent<Quellbank::Tent>()->AgentsCountMultiplier = 2;
    Touch(*agent, *tent);
    std::map<SoundEffect, int> heardAt;
    for (int frame = 1; frame <= 120; ++frame) {
        Frames(1);
        for (const SoundEffect effect : sounds.Played) {
            // Played is walked again from its start on every frame, and try_emplace leaves an
            // existing entry alone, so heardAt keeps the frame in which each effect was first
            // heard.
            heardAt.try_emplace(effect, frame);
        }
    }
    EXPECT_THAT(sounds.Played, ElementsAre(SoundEffect::TentShake, SoundEffect::TentBurst));
    // At 60 frames a second, the one second of entering puts the shake near frame 61, with one
    // frame of leeway. The burst has to follow exactly 30 frames later, which is the half second
    // of shaking.
    EXPECT_NEAR(heardAt[SoundEffect::TentShake], 61, 1);
    EXPECT_EQ(heardAt[SoundEffect::TentBurst] - heardAt[SoundEffect::TentShake], 30);
}

// A pilot that plays on a mixer and hears it: the mixer's own noise and
// limits run, but the game must come out the same as a silent one.
class MixingSounds final : public Engine::SoundPlayer {
  public:
    void Play(SoundEffect effect) override {
        mixer.Play(effect);
        record.Play(effect);
    }
    void SetLoop(Engine::SoundLoop loop, bool on) override {
        mixer.SetLoop(loop, on);
        record.SetLoop(loop, on);
    }
    void SetVolume(float volume) override {
        mixer.SetVolume(volume);
        record.SetVolume(volume);
    }
    void BeginFrame() override {
        mixer.BeginFrame();
        // Mixing happens here, once a frame, because no audio device pulls samples in a test. The
        // calls made since the previous frame are therefore first heard in this block.
        mixer.Mix(frame);
        loudest = std::max(loudest, Engine::Synth::Peak(frame));
        heard = heard || Engine::Synth::Rms(frame) > 0.01f;
    }

    Engine::SoundMixer mixer;
    GameTest::RecordingSounds record;
    // Holds a sixtieth of a second at the default sample rate, and is reused for every mix so that
    // no frame allocates.
    std::vector<float> frame = std::vector<float>(Engine::SoundMixer::DefaultSampleRate / 60);
    float loudest = 0.0f;
    bool heard = false;
};

// Where a whole run of the pilot on the first set ends, with the sounds given.
struct RunEnd {
    bool Won = false;
    std::uint64_t Frames = 0;
    glm::vec3 Container{0.0f};
    int NextRandom = 0;
};

// A null player gives the silent run. The player must outlive the call, as the runtime keeps using
// it until the scene is unloaded.
RunEnd PlayWholeRun(Engine::SoundPlayer* player) {
    GameTest::GameRun run;
    run.runtime.SetSoundPlayer(player);
    Quellbank::Host::Autopilot pilot(run.runtime);
    run.runtime.SetInputSource(&pilot);
    run.Preferences().SetInt("CurrentLevel", 1);
    run.Load(GameTest::ShippedContent);
    RunEnd end;
    // The limit of 6000 frames, 100 seconds at 60 a second, keeps a run that never finishes from
    // hanging the test; such a run comes back with Won false.
    for (; end.Frames < 6000 && !run.publisher.HasGameFinished(); ++end.Frames) {
        run.runtime.RunFrame();
    }
    // The check for a finished game comes first because back() on an empty list is undefined.
    end.Won = run.publisher.HasGameFinished() && run.publisher.Notifications().back().LevelComplete;
    end.Container = run.Environment().AgentsContainer()->GetTransform().Position();
    // Drawn after the run as a probe of the generator's state: one extra draw anywhere in the run
    // would shift the sequence and almost surely change this number.
    end.NextRandom = run.runtime.GetRandom().Range(0, 1 << 30);
    // The pilot is destroyed before the run, being declared after it, so the scene is unloaded
    // while the pilot still exists.
    run.runtime.UnloadScene();
    return end;
}

TEST(WholeRunSounds, AWonRunStepsAlongPlaysItsEventsEndsOnTheWinAndIsTheSameAsASilentOne) {
    MixingSounds sounds;
    const RunEnd heard = PlayWholeRun(&sounds);
    ASSERT_TRUE(heard.Won);
    const GameTest::RecordingSounds& record = sounds.record;
    EXPECT_FLOAT_EQ(record.Volume, Quellbank::Settings::DefaultSoundVolume);
    // This has to stop the test on failure, since front() below needs at least one entry.
    ASSERT_FALSE(record.StepsSwitched.empty());
    EXPECT_TRUE(record.StepsSwitched.front()) << "on as the run starts";
    EXPECT_FALSE(record.StepsOn) << "off from the finish line on";
    EXPECT_EQ(record.Count(SoundEffect::Win), 1);
    EXPECT_EQ(record.Count(SoundEffect::Loss), 0);
    EXPECT_EQ(record.Played.back(), SoundEffect::Win);
    for (const SoundEffect effect :
         {SoundEffect::Join, SoundEffect::RaftLanding, SoundEffect::Confetti}) {
        EXPECT_GT(record.Count(effect), 0) << Engine::SoundEffectName(effect);
    }
    EXPECT_TRUE(sounds.heard);
    // Full scale is 1.0, so the peak over all mixed frames must stay strictly below it, even where
    // several effects overlap.
    EXPECT_LT(sounds.loudest, 1.0f);

    const RunEnd silent = PlayWholeRun(nullptr);
    EXPECT_TRUE(silent.Won);
    // These comparisons are exact, the position included: both runs make the same steps from the
    // same start, so even a tiny difference means that sound has influenced the game.
    EXPECT_EQ(silent.Frames, heard.Frames);
    EXPECT_EQ(silent.Container, heard.Container);
    EXPECT_EQ(silent.NextRandom, heard.NextRandom) << "no sound draws on the game's random source";
}

// Nobody steers: the crowd runs into the river and the run is lost.
TEST(WholeRunSounds, AnUnsteeredRunDrownsAndEndsOnTheLoss) {
    // Declared outside the inner block so that it outlives the run, whose runtime holds a pointer
    // to it.
    GameTest::RecordingSounds sounds;
    {
        GameTest::GameRun run;
        run.runtime.SetSoundPlayer(&sounds);
        run.Preferences().SetInt("CurrentLevel", 1);
        run.Load(GameTest::ShippedContent);
        run.Click(run.StartButton());
        for (int frame = 0; frame < 6000 && !run.publisher.HasGameFinished(); ++frame) {
            run.runtime.RunFrame();
        }
        ASSERT_TRUE(run.publisher.HasGameFinished());
        ASSERT_FALSE(run.publisher.Notifications().back().LevelComplete);
        EXPECT_FALSE(sounds.StepsOn) << "an empty crowd runs no more";
        EXPECT_GT(sounds.Count(SoundEffect::Splash), 0);
        EXPECT_EQ(sounds.Count(SoundEffect::Loss), 1);
        EXPECT_EQ(sounds.Count(SoundEffect::Win), 0);
        // Ran for a while after the loss: nothing else started.
        run.Frames(120);
        EXPECT_EQ(sounds.Played.back(), SoundEffect::Loss);
        // Exactly two switches are allowed, on at the start and off at the end, so the steps
        // neither flicker during the run nor come back in the 120 frames after the loss.
        EXPECT_THAT(sounds.StepsSwitched, ElementsAre(true, false));
    }
}

}  // namespace
