/*
 * Drives the shipped result screen from the request that ends a run to the reload that starts the
 * next. A test begins a scene, makes a finish request in the world and runs one frame; that frame
 * has to mark the game over, notify the publisher, fill the labels and start the animation.
 * Timeline then describes the animation as tracks, and ExpectTimeline samples them frame by frame,
 * counting from that resolving frame, so nothing may run in between. The publisher's record
 * carries on across scenes, so tests that begin more than once put a fresh one in place after each
 * pass.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <ostream>
#include <string>
#include <vector>

#include "ScreensSupport.h"
#include "bridge/WorldExtensions.h"
#include "engine/base/RecordingPublisher.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"
#include "game/FlowComponents.h"
#include "game/StairMultiplier.h"

namespace {

using Engine::PublisherNotification;
using Pellorin::WorldExtensions::NewEntityWith;
using Quellbank::FinishGameRequest;
using Quellbank::FinishGameVariant;
using Quellbank::StairsReachedComponent;
using Quellbank::WinLoseScreen;
using testing::ElementsAre;

// ExpectTimeline turns its frame count into seconds with this, so it has to equal the step the
// runtime takes per frame.
constexpr float Frame = 1.0f / 60.0f;
// Where the default ease, out-quad, and out-quint are at half their time.
constexpr float OutQuadHalfway = 0.75f;
// Out-quad at half its time is 1 - 0.5^2 = 0.75, and out-quint is 1 - 0.5^5 = 0.96875.
constexpr float OutQuintHalfway = 0.96875f;

PublisherNotification Finished(bool levelComplete) {
    PublisherNotification notification;
    notification.What = PublisherNotification::Kind::GameFinished;
    notification.LevelComplete = levelComplete;
    return notification;
}

// The kind keeps its default. The restart test expects this same notification for the run after a
// win too, although the stored level is 2 by then.
PublisherNotification Started() {
    PublisherNotification notification;
    notification.Level = 1;
    return notification;
}

// One animated value of the result screen: where it starts, where it ends,
// the seconds after the resolving run phase in which it moves, and how far it
// has come halfway through (its ease).
struct Track {
    const char* What;
    std::function<float(const WinLoseScreen&)> Value;
    float From;
    float To;
    float Begins;
    float Ends;
    float HalfwayFraction = OutQuadHalfway;
};

// The angle of a quaternion comes without its axis, so this tells how far the glow is turned but
// not in which direction.
float GlowDegrees(const WinLoseScreen& screen) {
    return glm::degrees(glm::angle(screen.GlowImage()->GetTransform().Rotation()));
}

// As the shipped screen is authored: faded out, the glow turned by 45
// degrees, the stars and the bottom frame below their places.
std::vector<Track> Timeline(bool win) {
    const auto background = [](const WinLoseScreen& s) {
        return s.BackgroundImage()->GetColor().A;
    };
    const auto upFrame = [](const WinLoseScreen& s) { return s.UpFrame()->Alpha(); };
    const auto glow = [](const WinLoseScreen& s) { return s.GlowImage()->GetColor().A; };
    const auto coins = [](const WinLoseScreen& s) { return s.CoinsImage()->GetColor().A; };
    const auto coinsCount = [](const WinLoseScreen& s) { return s.CoinsCount()->GetColor().A; };
    const auto multiplier = [](const WinLoseScreen& s) { return s.MultiplierText()->GetColor().A; };
    const auto reward = [](const WinLoseScreen& s) { return s.RewardText()->GetColor().A; };
    const auto stars = [](const WinLoseScreen& s) {
        return s.StarsContainer()->AnchoredPosition().y;
    };
    const auto downFrame = [](const WinLoseScreen& s) {
        return s.DownFrame()->AnchoredPosition().y;
    };
    // Both results play the same sequence, but a win starts it one second later: its background
    // fades over 1.0 to 1.5 s, a loss's over 0.0 to 0.5 s. Only a win shows and turns the glow.
    if (win) {
        return {
            {"background", background, 0, 1, 1.0f, 1.5f},
            {"top frame", upFrame, 0, 1, 1.5f, 2.0f},
            {"glow", glow, 0, 0.5f, 1.5f, 2.0f},
            {"glow turn", GlowDegrees, 45, 0, 1.5f, 2.5f, OutQuintHalfway},
            {"coins", coins, 0, 1, 2.5f, 3.0f},
            {"coin amount", coinsCount, 0, 1, 2.5f, 3.0f},
            {"tower multiplier", multiplier, 0, 1, 2.5f, 3.0f},
            {"tower reward", reward, 0, 1, 2.5f, 3.0f},
            {"stars", stars, -1400, 0, 2.5f, 3.0f},
            {"bottom frame", downFrame, -320, 150, 3.0f, 3.5f},
        };
    }
    // The glow tracks start and end at the same value with both times at 0, which makes
    // ExpectTimeline hold them still: from the second frame on they count as ended and must show
    // the authored value.
    return {
        {"background", background, 0, 1, 0.0f, 0.5f},
        {"top frame", upFrame, 0, 1, 0.5f, 1.0f},
        {"glow", glow, 0, 0, 0.0f, 0.0f},
        {"glow turn", GlowDegrees, 45, 45, 0.0f, 0.0f},
        {"coins", coins, 0, 1, 1.0f, 1.5f},
        {"coin amount", coinsCount, 0, 1, 1.0f, 1.5f},
        {"tower multiplier", multiplier, 0, 1, 1.0f, 1.5f},
        {"tower reward", reward, 0, 1, 1.0f, 1.5f},
        {"stars", stars, -1400, 0, 1.0f, 1.5f},
        {"bottom frame", downFrame, -320, 150, 1.5f, 2.0f},
    };
}

class FinishGame : public testing::Test, public GameTest::ScreensRun {
  protected:
    std::size_t GameOverCount() { return Filter<Quellbank::GameOverTag>().GetEntitiesCount(); }
    std::vector<PublisherNotification> Notifications() { return publisher.Notifications(); }
    // Whether each star's filled look (its second child) shows.
    std::vector<bool> StarsFilled() {
        // A star's first child has to stay on whatever the result; the second lies over the
        // decision and alone tells filled from empty. The check does not abort the walk, so the
        // list has one entry per star even when it fails.
        std::vector<bool> filled;
        const Engine::Transform& stars = ResultScreen().StarsContainer()->GetTransform();
        for (int i = 0; i < stars.ChildCount(); ++i) {
            EXPECT_TRUE(stars.GetChild(i).GetChild(0).Object().ActiveSelf());
            filled.push_back(stars.GetChild(i).GetChild(1).Object().ActiveSelf());
        }
        return filled;
    }

    // Runs frames to the end of the animation, checking every track in each
    // frame: untouched until a frame before it begins, at its end from a
    // frame after it ends.
    void ExpectTimeline(bool win) {
        const std::vector<Track> tracks = Timeline(win);
        // The caller has already run the frame that resolved the request, so the first look is at
        // t = 1/60 and each frame is run after its checks. Four seconds reach past the last track,
        // which ends at 3.5 s on a win and 2.0 s on a loss.
        for (int frame = 1; frame * Frame < 4.0f; ++frame) {
            const float t = frame * Frame;
            for (const Track& track : tracks) {
                const float value = track.Value(ResultScreen());
                // The glow turns from 45 down to 0, so the distance needs its absolute value to
                // serve as a tolerance.
                const float range = std::abs(track.To - track.From);
                // The two frames around each end of a track are left unchecked, as the tween may
                // start or stop a step to either side. The halfway window is one frame wide: for
                // the stars on a win it catches t = 2.75 s, frame 165, and expects -1400 + 1400 *
                // 0.75 = -350, give or take 70.
                if (t < track.Begins - Frame) {
                    EXPECT_NEAR(value, track.From, 0.05f) << track.What << " at " << t;
                } else if (t > track.Ends + Frame) {
                    EXPECT_NEAR(value, track.To, 0.05f) << track.What << " at " << t;
                } else if (std::abs(t - (track.Begins + track.Ends) / 2) < Frame / 2) {
                    // A frame either way moves it by less than a twentieth.
                    EXPECT_NEAR(value, track.From + (track.To - track.From) * track.HalfwayFraction,
                                0.05f * range + 0.01f)
                        << track.What << " halfway, at " << t;
                }
            }
            runtime.RunFrame();
        }
    }
};

// The request is a function and not a variant, so that one case can make the component without
// giving it any value.
struct Outcome {
    const char* Name;
    std::function<void(Ecs::World&)> Request;
    bool Win;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Outcome. Failures then print the case's name.
void PrintTo(const Outcome& outcome, std::ostream* out) {
    *out << outcome.Name;
}

// FinishGame is already a testing::Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class FinishGameOutcome : public FinishGame, public testing::WithParamInterface<Outcome> {};

TEST_P(FinishGameOutcome, EndsTheRunOnceAndPlaysItsResultScreen) {
    Begin(1);
    runtime.RunFrame();
    // Taken before the request, because a win must leave this colour alone while a loss replaces
    // it.
    const Engine::Color downFrameAuthored = ResultScreen().DownFrameImage()->GetColor();
    ASSERT_FALSE(ResultScreen().Object().ActiveSelf());

    GetParam().Request(World());
    runtime.RunFrame();

    const bool win = GetParam().Win;
    EXPECT_EQ(GameOverCount(), 1u);
    EXPECT_TRUE(ResultScreen().Object().ActiveSelf());
    EXPECT_THAT(Notifications(), ElementsAre(Started(), Finished(win)));
    EXPECT_EQ(Filter<FinishGameRequest>().GetEntitiesCount(), 0u);
    if (win) {
        EXPECT_EQ(ResultScreen().WinLoseText()->GetText(), "LEVEL COMPLETE!");
        EXPECT_EQ(ResultScreen().DownFrameText()->GetText(), "NEXT LEVEL");
        EXPECT_EQ(ResultScreen().DownFrameImage()->GetColor(), downFrameAuthored);
        EXPECT_THAT(StarsFilled(), ElementsAre(true, true, true));
    } else {
        EXPECT_EQ(ResultScreen().WinLoseText()->GetText(), "LEVEL FAILED!");
        EXPECT_EQ(ResultScreen().DownFrameText()->GetText(), "Restart");
        EXPECT_EQ(ResultScreen().DownFrameImage()->GetColor(),
                  Engine::Color(225 / 255.0f, 198 / 255.0f, 64 / 255.0f, 1.0f));
        // Green and blue are compared with red, which makes the tint a neutral grey. Alpha is left
        // out here because it is still fading in and belongs to the timeline.
        const Engine::Color background = ResultScreen().BackgroundImage()->GetColor();
        EXPECT_NEAR(background.R, 0.6902f, 1e-4f);
        EXPECT_FLOAT_EQ(background.G, background.R);
        EXPECT_FLOAT_EQ(background.B, background.R);
        const Engine::Color coins = ResultScreen().CoinsImage()->GetColor();
        EXPECT_NEAR(coins.R, 0.4353f, 1e-4f);
        EXPECT_FLOAT_EQ(coins.G, coins.R);
        EXPECT_FLOAT_EQ(coins.B, coins.R);
        EXPECT_THAT(StarsFilled(), ElementsAre(false, false, false));
    }

    // Has to follow the resolving frame directly: an extra frame before it would shift every track
    // against its times.
    ExpectTimeline(win);
    // Nothing more was sent or marked while the screen played.
    EXPECT_EQ(GameOverCount(), 1u);
    EXPECT_EQ(Notifications().size(), 2u);
}

// The names become part of the test names, where GoogleTest takes no spaces. The last case pins
// that a request made without a value counts as a loss.
INSTANTIATE_TEST_SUITE_P(
    Requests, FinishGameOutcome,
    testing::Values(Outcome{"Win",
                            [](Ecs::World& world) {
                                NewEntityWith(world, FinishGameRequest{FinishGameVariant::Win});
                            },
                            true},
                    Outcome{"Lose",
                            [](Ecs::World& world) {
                                NewEntityWith(world, FinishGameRequest{FinishGameVariant::Lose});
                            },
                            false},
                    Outcome{"MadeWithoutAValue",
                            [](Ecs::World& world) { NewEntityWith<FinishGameRequest>(world); },
                            false}),
    [](const testing::TestParamInfo<Outcome>& info) { return std::string(info.param.Name); });

// Both orders are tried, so a rule that prefers wins or losses fails in one of the passes. The
// second request would show as another tag, another notification or the other title.
TEST_F(FinishGame, OfTwoRequestsInOneRunPhaseOnlyTheFirstCounts) {
    for (const FinishGameVariant first : {FinishGameVariant::Win, FinishGameVariant::Lose}) {
        SCOPED_TRACE(first == FinishGameVariant::Win ? "win first" : "loss first");
        Begin(1);
        const bool win = first == FinishGameVariant::Win;
        NewEntityWith(World(), FinishGameRequest{first});
        NewEntityWith(World(),
                      FinishGameRequest{win ? FinishGameVariant::Lose : FinishGameVariant::Win});
        runtime.RunFrame();

        EXPECT_EQ(GameOverCount(), 1u);
        EXPECT_THAT(Notifications(), ElementsAre(Started(), Finished(win)));
        EXPECT_EQ(ResultScreen().WinLoseText()->GetText(),
                  win ? "LEVEL COMPLETE!" : "LEVEL FAILED!");
        EXPECT_EQ(Filter<FinishGameRequest>().GetEntitiesCount(), 0u);
        // The next pass expects exactly its own start and finish, so this pass's notifications
        // must not remain.
        publisher = Engine::RecordingPublisher();
    }
}

TEST_F(FinishGame, WithoutARequestNothingEnds) {
    Begin(1);
    Frames(120);
    EXPECT_EQ(GameOverCount(), 0u);
    EXPECT_FALSE(ResultScreen().Object().ActiveSelf());
    EXPECT_THAT(Notifications(), ElementsAre(Started()));
}

// The factor of the nth step, summed the way the stairs sum it.
float StepMultiplier(int step) {
    // Repeated addition keeps the rounding error that builds up in the stairs' own sum; a single
    // multiplication could round differently and miss the case the labels are tested for. The
    // first step adds nothing, the fifth adds four times and gives 1.8.
    float multiplier = Quellbank::StairMultiplier::First;
    for (int i = 1; i < step; ++i) {
        multiplier += Quellbank::StairMultiplier::Step;
    }
    return multiplier;
}

struct TowerCase {
    const char* Name;
    FinishGameVariant Variant;
    // 0: the tower touched no step, so nothing recorded one.
    int StepReached;
    const char* Multiplier;
    const char* Reward;
};

// The shipped screen is authored with placeholder labels, so a blank here
// shows that the resolution cleared them.
TEST_F(FinishGame, AWinShowsTheTowersStepAndTheCoinsItEarnsALossShowsNoReward) {
    // The reward is a hundred coins times the factor, so 1.8 earns +180. The loss after a step has
    // a recorded step and must still leave both labels blank.
    const TowerCase cases[] = {
        {"first step", FinishGameVariant::Win, 1, "x1.0", "+100"},
        {"fifth step", FinishGameVariant::Win, 5, "x1.8", "+180"},
        // 2.8000004 on the tenth: neither label may show the float's tail.
        {"tenth step", FinishGameVariant::Win, 10, "x2.8", "+280"},
        {"no step touched", FinishGameVariant::Win, 0, "", ""},
        {"loss after a step", FinishGameVariant::Lose, 3, "", ""},
        {"loss", FinishGameVariant::Lose, 0, "", ""},
    };
    for (const TowerCase& c : cases) {
        SCOPED_TRACE(c.Name);
        Begin(1);
        runtime.RunFrame();
        // With no step touched the component is absent altogether, not present with a zero.
        if (c.StepReached > 0) {
            NewEntityWith(World(),
                          StairsReachedComponent{{}, c.StepReached, StepMultiplier(c.StepReached)});
        }
        NewEntityWith(World(), FinishGameRequest{c.Variant});
        runtime.RunFrame();

        EXPECT_EQ(ResultScreen().MultiplierText()->GetText(), c.Multiplier);
        EXPECT_EQ(ResultScreen().RewardText()->GetText(), c.Reward);
        // The coin amount stays as authored on a win; a loss earns none. The
        // publisher still gets no score.
        EXPECT_EQ(ResultScreen().CoinsCount()->GetText(),
                  c.Variant == FinishGameVariant::Win ? "+100" : "+0");
        EXPECT_THAT(Notifications(),
                    ElementsAre(Started(), Finished(c.Variant == FinishGameVariant::Win)));
        publisher = Engine::RecordingPublisher();
    }
}

// The stairs raise the stored level before the win is declared; the result
// screen's button reloads the scene, and the level rule picks again.
TEST_F(FinishGame, RestartAfterAWinPlaysTheNextLevelAndAfterALossTheSameOne) {
    for (const bool win : {true, false}) {
        SCOPED_TRACE(win ? "win" : "loss");
        // Puts the stored level back to 1, which the loss pass relies on after the win pass has
        // raised it to 2.
        Begin(1);
        ASSERT_THAT(ActivePlatformSets(), ElementsAre(1));
        runtime.RunFrame();
        if (win) {
            Preferences().SetInt("CurrentLevel", 2);
            NewEntityWith(World(), FinishGameRequest{FinishGameVariant::Win});
        } else {
            NewEntityWith<FinishGameRequest>(World());
        }
        // 240 frames are four seconds, so the bottom frame has finished moving, at 3.5 s on a win,
        // before the button is clicked.
        Frames(240);

        Click(RestartButton());
        Build();
        runtime.RunFrame();

        // These read the reloaded scene: the level follows the stored value, and neither the shown
        // result screen nor the game over tag of the finished run may carry over.
        EXPECT_THAT(ActivePlatformSets(), ElementsAre(win ? 2 : 1));
        EXPECT_EQ(GameplayScreen().LevelNumberLabel()->GetText(), win ? "2" : "1");
        EXPECT_FALSE(ResultScreen().Object().ActiveSelf());
        EXPECT_EQ(GameOverCount(), 0u);
        EXPECT_THAT(Notifications(), ElementsAre(Started(), Finished(win), Started()));
        publisher = Engine::RecordingPublisher();
    }
}

}  // namespace
