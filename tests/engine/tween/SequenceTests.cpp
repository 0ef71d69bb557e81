/*
 * These tests play sequences of tweens on a stepped clock and check when each item begins and
 * ends, what value it leaves behind and which callbacks run. A test builds its sequence first,
 * then moves time on with Frames or RunUntil and compares what was recorded with times worked out
 * by hand. Building has to come first, because a sequence takes no more items once it has played.
 * Most tests step by 1/60 s, and one takes a single frame of 2 s to show that the order holds
 * inside a frame. The later tests cover misuse, killing, and lifetimes tied to scene objects.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/base/Clock.h"
#include "engine/base/Error.h"
#include "engine/tween/Ease.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace {

using Engine::Ease;
using Engine::EngineError;
using Engine::Sequence;
using Engine::Tween;
using TweenTest::Drive;
using TweenTest::Track;

class Sequences : public testing::Test, public TweenTest::TweenFixture {
  protected:
    // The update in which an item placed at `time` begins: the first one at or
    // after it (a sequence made before the first frame gets its first update
    // 1/60 s in).
    static double BeginsAt(double time) { return std::max(time, Step); }
};

// Gives the size of the turn, from 0 to 180 degrees, whatever its axis. A quaternion's w is the
// cosine of half the angle: 30 degrees gives w = cos 15 = 0.966, and twice the arc cosine is 30
// again. The abs is there because q and -q are the same rotation, and the min because rounding may
// push w just above 1, where acos returns NaN.
float Degrees(glm::quat rotation) {
    return glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::normalize(rotation).w))));
}

// The result screen's widgets, as the finish of a run finds them.
struct ResultScreen {
    // The members are references to components that belong to the scene, so a ResultScreen is
    // usable no longer than the scene it was made in.
    explicit ResultScreen(TweenTest::TweenFixture& f)
        : background(*f.Make("Background").AddComponent<Engine::Image>()),
          upFrame(*f.Make("UpFrame").AddComponent<Engine::CanvasGroup>()),
          glow(*f.Make("Glow").AddComponent<Engine::Image>()),
          coins(*f.Make("Coins").AddComponent<Engine::Image>()),
          coinsCount(*f.Make("CoinsCount").AddComponent<Engine::Text>()),
          stars(*f.Make("Stars").AddComponent<Engine::UiRect>()),
          downFrame(*f.Make("DownFrame").AddComponent<Engine::UiRect>()) {
        // The casts give the list one element type; with both Image and Text pointers in it, the
        // type could not be deduced. Alpha starts at 0 so that each fade has a way to go.
        for (Engine::Graphic* faded :
             {static_cast<Engine::Graphic*>(&background), static_cast<Engine::Graphic*>(&glow),
              static_cast<Engine::Graphic*>(&coins), static_cast<Engine::Graphic*>(&coinsCount)}) {
            faded->SetColor(Engine::Color::White().WithAlpha(0.0f));
        }
        upFrame.SetAlpha(0.0f);
        glow.GetTransform().SetEulerAngles({0, 0, 30});
        stars.SetAnchoredPosition({40.0f, -300.0f});
        downFrame.SetAnchoredPosition({0.0f, -200.0f});
    }
    Engine::Image& background;
    Engine::CanvasGroup& upFrame;
    Engine::Image& glow;
    Engine::Image& coins;
    Engine::Text& coinsCount;
    Engine::UiRect& stars;
    Engine::UiRect& downFrame;
};

// Plays one timeline in two variants and finds each step's begin and end by watching its value and
// its handle after every frame, rather than by asking the sequence.
TEST_F(Sequences, TheResultScreenTimelineOfAWinAndOfALoss) {
    struct Span {
        double begins, ends;
    };
    struct Case {
        bool win;
        Span a, b, c, d, e, f, g, h;
        double completes;
    };
    // Stands in for the two glow steps, which a loss does not build. These times are never
    // compared with anything.
    const Span none{-1.0, -1.0};
    // Times are in seconds from the start of the case. In a win the delay moves "a" to 1.0, and
    // "b", "c" and "d" share the start at 1.5. As "d" lasts a whole second, "e" has to wait until
    // 2.5. A loss has no delay and no "d", so "e" follows "b" directly at 1.0.
    const Case cases[] = {
        {true,
         {1.0, 1.5},
         {1.5, 2.0},
         {1.5, 2.0},
         {1.5, 2.5},
         {2.5, 3.0},
         {2.5, 3.0},
         {2.5, 3.0},
         {3.0, 3.5},
         3.5},
        {false,
         {0.0, 0.5},
         {0.5, 1.0},
         none,
         none,
         {1.0, 1.5},
         {1.0, 1.5},
         {1.0, 1.5},
         {1.5, 2.0},
         2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.win ? "win" : "lose");
        runtime.CreateEmptyScene(c.win ? "win" : "lose");
        // The clock runs on from one case to the next, so every time in the loop is taken relative
        // to this.
        const double origin = Played();
        ResultScreen s(*this);
        if (!c.win) {
            // A grey other than white shows that a fade changes alpha alone; the colour is
            // compared again at the end of the case.
            s.background.SetColor({0.6902f, 0.6902f, 0.6902f, 0.0f});
            s.coins.SetColor({0.4353f, 0.4353f, 0.4353f, 0.0f});
        }

        // Each step: its tween, what it changes, and that value before it begins.
        struct Step {
            const char* name;
            Tween tween;
            std::function<float()> value;
            Span expected;
            float initial = 0.0f;
            // The time of the last frame that still showed the initial value. An item has covered
            // no distance in the frame in which it begins, so this is its begin time. One that
            // begins at 0 has already moved by the first frame and keeps the 0 set here.
            double lastAtStart = 0.0;
            double ended = -1.0;
        };
        std::vector<Step> steps;
        // Reads the initial value at once, before any frame has played, and returns the tween so
        // that the call can stand inside Append or Join. The stored copy is a handle to the same
        // tween, which is how the loop below sees it end.
        const auto step = [&](const char* name, Tween tween, std::function<float()> value,
                              Span expected) {
            steps.push_back({name, tween, value, expected, value()});
            return tween;
        };
        const auto alpha = [](const Engine::Graphic& g) { return [&g] { return g.GetColor().A; }; };
        double completedAt = -1.0;

        Sequence q = Sequence::Create();
        if (c.win) {
            q.SetDelay(1.0f);
        }
        q.Append(step("a", Tween::Fade(s.background, 1.0f, 0.5f), alpha(s.background), c.a));
        q.Append(step(
            "b", Tween::Fade(s.upFrame, 1.0f, 0.5f), [&] { return s.upFrame.Alpha(); }, c.b));
        if (c.win) {
            q.Join(step("c", Tween::Fade(s.glow, 0.5f, 0.5f), alpha(s.glow), c.c));
            q.Join(step(
                "d", Tween::Rotate(s.glow.GetTransform(), {0, 0, 0}, 1.0f).SetEase(Ease::OutQuint),
                [&] { return Degrees(s.glow.GetTransform().Rotation()); }, c.d));
        }
        q.Append(step("e", Tween::Fade(s.coins, 1.0f, 0.5f), alpha(s.coins), c.e))
            .Join(step("f", Tween::Fade(s.coinsCount, 1.0f, 0.5f), alpha(s.coinsCount), c.f))
            .Join(step(
                "g", Tween::MoveAnchoredY(s.stars, 0.0f, 0.5f).SetSnapping(false),
                [&] { return s.stars.AnchoredPosition().y; }, c.g))
            .Append(step(
                "h", Tween::MoveAnchoredY(s.downFrame, 150.0f, 0.5f),
                [&] { return s.downFrame.AnchoredPosition().y; }, c.h))
            .OnComplete([&] { completedAt = Played() - origin; });
        // The start delay is not part of the duration: a win lasts 2.5 s here and yet completes at
        // 3.5 s.
        EXPECT_FLOAT_EQ(q.Duration(), c.win ? 2.5f : 2.0f);

        // The small margin keeps rounding in the summed frame times from adding one more frame.
        // Four seconds go past the later of the two completions, at 3.5 s.
        while (Played() - origin < 4.0 - 1e-9) {
            Frames(1);
            const double now = Played() - origin;
            for (Step& st : steps) {
                if (std::abs(st.value() - st.initial) < 1e-4f) {
                    st.lastAtStart = now;
                }
                // Keeps the first frame in which the handle is no longer active; the check for a
                // negative value stops later frames from overwriting it.
                if (st.ended < 0.0 && !st.tween.IsActive()) {
                    st.ended = now;
                }
            }
            // At 2.0 s the rotation, which runs from 1.5 to 2.5, is halfway, with 0.5^5 = 1/32 of
            // its 30 degrees left.
            if (c.win && std::abs(now - 2.0) < 1e-9) {
                // Out-quint halfway: 1 - 0.5^5 of the way.
                EXPECT_NEAR(Degrees(s.glow.GetTransform().Rotation()), 30.0f / 32.0f, 1e-2f);
            }
        }
        for (const Step& st : steps) {
            EXPECT_NEAR(st.lastAtStart, st.expected.begins, 1e-9) << st.name << " begins";
            EXPECT_NEAR(st.ended, st.expected.ends, 1e-9) << st.name << " ends";
        }
        EXPECT_EQ(steps.size(), c.win ? 8u : 6u);
        EXPECT_NEAR(completedAt, c.completes, 1e-9);

        EXPECT_EQ(s.background.GetColor(),
                  c.win ? Engine::Color::White() : Engine::Color(0.6902f, 0.6902f, 0.6902f, 1.0f));
        EXPECT_EQ(s.upFrame.Alpha(), 1.0f);
        EXPECT_EQ(s.glow.GetColor().A, c.win ? 0.5f : 0.0f);
        // A loss never turns the glow, so it still has the 30 degrees it was set up with.
        EXPECT_NEAR(Degrees(s.glow.GetTransform().Rotation()), c.win ? 0.0f : 30.0f, 1e-3f);
        EXPECT_EQ(s.coinsCount.GetColor().A, 1.0f);
        EXPECT_EQ(s.stars.AnchoredPosition(), glm::vec2(40.0f, 0.0f));
        EXPECT_EQ(s.downFrame.AnchoredPosition(), glm::vec2(0.0f, 150.0f));
        EXPECT_FALSE(q.IsActive());
        EXPECT_EQ(tweens().PlayingCount(), 0u);
    }
}

// A jump as the river course makes it: up out-quad, down in-quad, land at the end.
Sequence Jump(Engine::Transform& agent, float half, std::function<void()> land) {
    // The height is read when Jump is called and both targets are worked out from it, so the fall
    // ends at this height even if something else moves the agent meanwhile.
    const float y0 = agent.LocalPosition().y;
    return Sequence::Create()
        .Append(Tween::MoveLocalY(agent, y0 + 0.9f, half).SetEase(Ease::OutQuad))
        .Append(Tween::MoveLocalY(agent, y0, half).SetEase(Ease::InQuad))
        .OnComplete(std::move(land));
}

TEST_F(Sequences, AJumpRisesOutQuadFallsInQuadAndLandsAtItsEnd) {
    auto& container = Make("container");
    Engine::Transform& agent = Make("agent", &container.GetTransform()).GetTransform();
    agent.SetLocalPosition({0.3f, 1.0f, 0.0f});
    double landedAt = -1.0;
    int landings = 0;
    // An agent speed of 6: each half lasts 3 / 6 s.
    Jump(agent, 0.5f, [&] {
        ++landings;
        landedAt = Played();
    });
    // Halfway up, out-quad has covered 1 - 0.5^2 = 0.75 of the 0.9, which gives 1.675. Halfway
    // down, in-quad has covered 0.5^2 = 0.25 and gives 1.675 again. The last entry is the final
    // frame before landing: 29/30 of the fall's time, about 0.934 of its way, so a height of about
    // 1.059.
    const std::pair<double, float> heights[] = {
        {0.25, 1.0f + 0.9f * 0.75f},
        {0.5, 1.9f},
        {0.75, 1.9f - 0.9f * 0.25f},
        {59.0 / 60.0, 1.0f + 0.9f * (1.0f - std::pow(29.0f / 30.0f, 2.0f))},
    };
    for (const auto& [time, height] : heights) {
        RunUntil(time);
        EXPECT_NEAR(agent.LocalPosition().y, height, 1e-4f) << time;
        EXPECT_EQ(landings, 0);
    }
    RunUntil(1.0);
    // Compared exactly, since a finished tween has to leave its end value and not one a rounding
    // error away. The x checked next shows that the jump touches no other axis.
    EXPECT_EQ(agent.LocalPosition().y, 1.0f);
    EXPECT_EQ(agent.LocalPosition().x, 0.3f);
    EXPECT_EQ(landings, 1);
    EXPECT_NEAR(landedAt, 1.0, 1e-9);
    EXPECT_EQ(tweens().PlayingCount(), 0u);
}

TEST_F(Sequences, ASecondJumpInTheAirRisesFromAndReturnsToItsOwnStart) {
    Engine::Transform& agent = Make("agent").GetTransform();
    int landings = 0;
    Jump(agent, 0.5f, [&] { ++landings; });
    RunUntil(0.25);
    const float midAir = agent.LocalPosition().y;
    // The first jump is not stopped, and until 1.0 s both write the same y. The second starts
    // 0.675 above the ground height and peaks at 0.75 s, just when the first is halfway down. The
    // peak checked below comes out only if the value of the later jump is the one that stands
    // after each frame.
    Jump(agent, 0.5f, [&] { ++landings; });
    float highest = 0.0f;
    while (Played() + 1e-9 < 1.25) {
        Frames(1);
        highest = std::max(highest, agent.LocalPosition().y);
    }
    EXPECT_NEAR(highest, midAir + 0.9f, 1e-3f);
    EXPECT_NEAR(agent.LocalPosition().y, midAir, 1e-6f);
    // The first jump still lands, although its movement was hidden by the second.
    EXPECT_EQ(landings, 2);
}

TEST_F(Sequences, ADestroyedTargetDropsItsSequenceWithoutItsCallbacks) {
    auto& agent = Make("agent");
    int landings = 0;
    int calls = 0;
    Sequence jump = Jump(agent.GetTransform(), 0.5f, [&] { ++landings; });
    // Items may still be added after OnComplete has been set, as long as nothing has played.
    jump.AppendCallback([&] { ++calls; });
    RunUntil(0.3);
    // At 0.3 s the agent is still rising, so neither the appended callback nor the landing has
    // come due. Running on to 2.0 s goes well past the 1.0 s at which both would have been.
    Engine::Destroy(agent);
    RunUntil(2.0);
    EXPECT_EQ(landings, 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(jump.IsActive());
    EXPECT_EQ(tweens().PlayingCount(), 0u);
}

TEST_F(Sequences, ATentSequencePlaysOnWhenOneOfItsAgentsDies) {
    Engine::Transform& tent = Make("tent").GetTransform();
    tent.SetPosition({2.0f, 0.0f, 20.0f});
    Engine::Transform& container = Make("container").GetTransform();
    std::vector<Engine::Transform*> agents;
    for (int i = 0; i < 3; ++i) {
        agents.push_back(&Make("agent", &container).GetTransform());
        agents.back()->SetLocalPosition({static_cast<float>(i - 1), 0.0f, 0.0f});
    }
    double calledAt = -1.0;
    // Entering takes 1 s and shaking 0.5 s.
    Sequence sequence = Sequence::Create();
    for (Engine::Transform* agent : agents) {
        // Joining with nothing appended before puts all these moves at the sequence's start. The
        // tent's position is read now and serves as a fixed target.
        sequence.Join(Tween::Move(*agent, tent.Position(), 1.0f));
    }
    // Joined as well, so the container travels while its children do. The shake is appended and
    // waits for the longest of these moves, which puts it at 1.0 s and the callback at 1.5 s.
    sequence.Join(Tween::MoveZ(container, tent.Position().z, 1.0f))
        .Append(Tween::ShakeScale(tent, 0.5f, 0.5f, 10, 90.0f, true))
        .AppendCallback([&] { calledAt = Played(); });

    RunUntil(0.5);
    // Removes an agent in the middle of its move. Its pointer in the list is dangling from here
    // on, which is why the loop below names the other two.
    Engine::DestroyImmediate(agents[1]->Object());
    RunUntil(1.0);
    EXPECT_EQ(container.Position().z, 20.0f);
    for (Engine::Transform* agent : {agents[0], agents[2]}) {
        // The container's last step moves its children after their own last step.
        EXPECT_NEAR(glm::distance(agent->Position(), tent.Position()), 0.0f, 0.01f);
    }
    EXPECT_EQ(tent.LocalScale(), glm::vec3(1.0f)) << "the shake begins once all have arrived";
    RunUntil(1.1);
    EXPECT_NE(tent.LocalScale(), glm::vec3(1.0f));
    RunUntil(2.0);
    EXPECT_NEAR(calledAt, 1.5, 1e-9);
    EXPECT_EQ(tent.LocalScale(), glm::vec3(1.0f));
}

TEST_F(Sequences, ALongFrameStillPlaysEveryStepInOrder) {
    // One frame of 2 s is longer than either sequence below, so both have to begin, run and
    // complete inside a single update.
    runtime.SetClock(std::make_unique<Engine::FixedStepClock>(2.0));
    auto& link = Make("link");
    float height = 0.0f;
    float secondStartedFrom = -1.0f;
    std::vector<std::string> order;
    Sequence::Create()
        .Append(Tween::To(
            link, [&] { return height; }, [&](float v) { height = v; }, 10.0f, 0.5f))
        .AppendCallback([&] { order.push_back("top at " + std::to_string(height)); })
        .Append(Tween::To(
            link,
            [&] {
                // The getter runs when the tween begins, so it records the height the first tween
                // left. It must be 10, the first tween's end value, and not the 0 from before the
                // frame.
                secondStartedFrom = height;
                return height;
            },
            [&](float v) { height = v; }, 0.0f, 0.5f))
        .OnComplete([&] { order.push_back("landed at " + std::to_string(height)); });

    // A step that begins while another still runs sees that one's value of
    // that moment, not of the end of the frame.
    float slide = 0.0f;
    // Linear easing makes the slide easy to predict: 0.5 s into a way of 10 in 1 s it stands at 5.
    // The inserted tween's getter has to see this 5, although the same frame ends with the slide
    // at 10.
    float seenHalfway = -1.0f;
    float other = 0.0f;
    Sequence::Create()
        .Append(Tween::To(
                    link, [&] { return slide; }, [&](float v) { slide = v; }, 10.0f, 1.0f)
                    .SetEase(Ease::Linear))
        .Insert(0.5f, Tween::To(
                          link,
                          [&] {
                              seenHalfway = slide;
                              return other;
                          },
                          [&](float v) { other = v; }, 1.0f, 0.25f));

    Frames(1);
    EXPECT_EQ(secondStartedFrom, 10.0f);
    EXPECT_EQ(height, 0.0f);
    EXPECT_THAT(order, testing::ElementsAre("top at 10.000000", "landed at 0.000000"));
    EXPECT_NEAR(seenHalfway, 5.0f, 1e-4f);
    EXPECT_EQ(slide, 10.0f);
    EXPECT_EQ(other, 1.0f);
}

TEST_F(Sequences, KillingASequenceStopsEverythingInItWithoutCallbacks) {
    auto& link = Make("link");
    float offsetY = 0.0f;
    int callbacks = 0;
    // Each call makes a new tween that takes its start from offsetY, so a replacement goes on from
    // wherever the height stands when it begins.
    const auto Height = [&](float end) {
        return Tween::To(
            link, [&] { return offsetY; }, [&](float y) { offsetY = y; }, end, 0.4f);
    };
    // The handle is kept so that the test can see the tween end along with the sequence it was put
    // into.
    Tween inner = Height(10.0f);
    Sequence current = Sequence::Create().Join(inner).AppendCallback([&] { ++callbacks; });
    current.OnComplete([&] { ++callbacks; });
    // Half of the 0.4 s, where the default out-quad has covered three quarters of the way, about
    // 7.5 of 10.
    RunUntil(0.2);
    const float whereKilled = offsetY;
    EXPECT_GT(whereKilled, 0.0f);

    // A new step of the stairs replaces the camera's height tween.
    current.Kill();
    EXPECT_FALSE(current.IsActive());
    EXPECT_FALSE(inner.IsActive());
    int replacementDone = 0;
    current = Sequence::Create().Join(Height(4.0f)).OnComplete([&] { ++replacementDone; });
    Frames(1);
    // From about 7.5 towards 4 the first step leads down. Had the height jumped to the old target
    // of 10 on the kill, one frame would not have brought it below 7.5.
    EXPECT_LT(offsetY, whereKilled) << "the new tween starts where the old one stopped";
    RunUntil(2.0);
    EXPECT_EQ(offsetY, 4.0f);
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(replacementDone, 1);
    // Killing through a handle whose sequence has long completed must do no harm.
    current.Kill();
}

TEST_F(Sequences, RowSequencesInAMainSequenceLayTheAgentsOneAfterAnother) {
    // A tower of four: a row of three, then a row of one, 12 / 4 s a row.
    Engine::Transform& container = Make("container").GetTransform();
    std::vector<Engine::Transform*> agents;
    for (int i = 0; i < 4; ++i) {
        agents.push_back(&Make("agent", &container).GetTransform());
        agents.back()->SetLocalPosition({0.0f, 0.0f, static_cast<float>(i)});
    }
    double builtAt = -1.0;
    Sequence main = Sequence::Create();
    int start = 0;
    float y = 1.0f;
    for (const int width : {3, 1}) {
        Sequence row = Sequence::Create();
        // Centres the row using integer division: a width of 3 starts at -1 and fills -1, 0 and 1,
        // and a width of 1 starts at 0.
        float x = static_cast<float>(-((width - 1) / 2));
        for (int i = start; i < start + width; ++i, x += 1.0f) {
            // A row takes 3 s whatever its width, shared among its agents: 1 s each for the row of
            // three and 3 s for the single one.
            row.Append(Tween::MoveLocal(*agents[i], {x, y, 0.0f}, 12.0f / 4.0f / width));
        }
        // The row has to be complete before this, since a sequence inside another one takes no
        // more items.
        main.Append(row);
        start += width;
        y += 2.5f;
    }
    main.OnComplete([&] { builtAt = Played(); });
    EXPECT_FLOAT_EQ(main.Duration(), 6.0f);

    // Each agent has just begun when the one before it has arrived.
    const auto at = [&](int i, glm::vec3 where) {
        return glm::distance(agents[i]->LocalPosition(), where) < 1e-5f;
    };
    RunUntil(1.0);
    EXPECT_TRUE(at(0, {-1, 1, 0}));
    EXPECT_TRUE(at(1, {0, 0, 1}));
    RunUntil(2.0);
    EXPECT_TRUE(at(1, {0, 1, 0}));
    EXPECT_TRUE(at(2, {0, 0, 2}));
    RunUntil(3.0);
    EXPECT_TRUE(at(2, {1, 1, 0}));
    EXPECT_TRUE(at(3, {0, 0, 3}));
    RunUntil(4.5);
    // Halfway through 3 s, out-quad: three quarters of the way from (0, 0, 3).
    EXPECT_NEAR(glm::distance(agents[3]->LocalPosition(), glm::vec3(0.0f, 0.75f * 3.5f, 0.75f)),
                0.0f, 1e-4f);
    // The second row lies 2.5 above the first, at 1 + 2.5 = 3.5.
    RunUntil(6.0);
    EXPECT_EQ(agents[3]->LocalPosition(), glm::vec3(0.0f, 3.5f, 0.0f));
    EXPECT_NEAR(builtAt, 6.0, 1e-9);
    EXPECT_EQ(tweens().PlayingCount(), 0u);
}

TEST_F(Sequences, AppendJoinInsertDelaysAndIntervalsPlaceItemsOnTheTimeline) {
    struct Span {
        double begins, ends;
    };
    struct Case {
        const char* name;
        std::function<void(Sequences&, Sequence&, Engine::SceneObject&, Track*)> build;
        // The expected span of each track, in track order and in seconds from the case's start.
        // Cases with fewer than three spans leave the other tracks unused.
        std::vector<Span> spans;
        float duration;
    };
    using S = Sequences;
    using O = Engine::SceneObject;
    const Case cases[] = {
        {"a join into an empty sequence starts at its start",
         [](S& s, Sequence& q, O& o, Track* t) { q.Join(Drive(s, o, t[0], 1, 0.4f)); },
         {{0.0, 0.4}},
         0.4f},
        {"a join after a callback starts with the last tween",
         [](S& s, Sequence& q, O& o, Track* t) {
             // The callback sits at 0.5, but a join looks to the last tween and not to the last
             // item, so the second track begins at 0.
             q.Append(Drive(s, o, t[0], 1, 0.5f)).AppendCallback([] {});
             q.Join(Drive(s, o, t[1], 1, 0.25f));
         },
         {{0.0, 0.5}, {0.0, 0.25}},
         0.5f},
        {"an append waits for the longest item so far",
         [](S& s, Sequence& q, O& o, Track* t) {
             // The joined tween outlasts the one it joins and moves the end to 1.0, which is where
             // the next append goes.
             q.Append(Drive(s, o, t[0], 1, 0.5f))
                 .Join(Drive(s, o, t[1], 1, 1.0f))
                 .Append(Drive(s, o, t[2], 1, 0.5f));
         },
         {{0.0, 0.5}, {0.0, 1.0}, {1.0, 1.5}},
         1.5f},
        {"an insert goes at its time",
         [](S& s, Sequence& q, O& o, Track* t) {
             q.Append(Drive(s, o, t[0], 1, 1.0f)).Insert(0.25f, Drive(s, o, t[1], 1, 0.5f));
         },
         {{0.0, 1.0}, {0.25, 0.75}},
         1.0f},
        {"an interval pushes later items back",
         [](S& s, Sequence& q, O& o, Track* t) {
             q.Append(Drive(s, o, t[0], 1, 0.5f))
                 .AppendInterval(0.5f)
                 .Append(Drive(s, o, t[1], 1, 0.5f));
         },
         {{0.0, 0.5}, {1.0, 1.5}},
         1.5f},
        {"a tween's own delay takes its place in the sequence",
         [](S& s, Sequence& q, O& o, Track* t) {
             // Appended at 0.5, the second tween begins after its own delay at 0.75 and ends at
             // 1.25. The third follows that end, so the delay counts towards the duration, unlike
             // a delay on the sequence itself.
             q.Append(Drive(s, o, t[0], 1, 0.5f))
                 .Append(Drive(s, o, t[1], 1, 0.5f).SetDelay(0.25f))
                 .Append(Drive(s, o, t[2], 1, 0.25f));
         },
         {{0.0, 0.5}, {0.75, 1.25}, {1.25, 1.5}},
         1.5f},
        {"a start delay holds everything back",
         [](S& s, Sequence& q, O& o, Track* t) {
             // The duration stays 0.5 although the tween ends at 1.0.
             q.SetDelay(0.5f).Append(Drive(s, o, t[0], 1, 0.5f));
         },
         {{0.5, 1.0}},
         0.5f},
        {"a zero-length tween ends where it begins",
         [](S& s, Sequence& q, O& o, Track* t) {
             // The tween of no length still begins and ends, both at 0.5, and takes no time from
             // the next one.
             q.Append(Drive(s, o, t[0], 1, 0.5f))
                 .Append(Drive(s, o, t[1], 1, 0.0f))
                 .Append(Drive(s, o, t[2], 1, 0.5f));
         },
         {{0.0, 0.5}, {0.5, 0.5}, {0.5, 1.0}},
         1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runtime.CreateEmptyScene(c.name);
        const double origin = Played();
        Track tracks[3];
        Sequence q = Sequence::Create();
        c.build(*this, q, Make("link"), tracks);
        EXPECT_FLOAT_EQ(q.Duration(), c.duration);
        RunUntil(origin + 3.0);
        for (std::size_t i = 0; i < c.spans.size(); ++i) {
            // An item placed at 0 is expected at 1/60 s, the first update after the case's origin;
            // those placed later are expected at their own time.
            EXPECT_NEAR(tracks[i].Began - origin, BeginsAt(c.spans[i].begins), 1e-9) << i;
            EXPECT_NEAR(tracks[i].Ended - origin, std::max(c.spans[i].ends, Step), 1e-9) << i;
        }
    }
}

TEST_F(Sequences, ItemsGoIntoOneSequenceOnlyBeforeAnythingHasPlayed) {
    auto& link = Make("link");
    float value = 0.0f;
    const auto AnyTween = [&] {
        return Tween::To(
            link, [&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // In each case the last statement is the misuse and the ones before it are allowed.
    // EXPECT_THROW cannot tell which of them threw, so a new case should keep to this form.
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"a tween that has begun",
         [&] {
             Tween begun = AnyTween();
             Frames(1);
             Sequence::Create().Append(begun);
         }},
        {"a sequence that has begun",
         [&] {
             Sequence begun = Sequence::Create().Append(AnyTween());
             Frames(1);
             begun.Append(AnyTween());
         }},
        {"a tween already in a sequence",
         [&] {
             Tween tween = AnyTween();
             Sequence::Create().Append(tween);
             Sequence::Create().Append(tween);
         }},
        {"a sequence inside another one",
         [&] {
             Sequence row = Sequence::Create().Append(AnyTween());
             Sequence::Create().Append(row);
             row.Append(AnyTween());
         }},
        {"a sequence into itself",
         [&] {
             Sequence self = Sequence::Create().Append(AnyTween());
             self.Append(self);
         }},
        {"a delay for a tween already placed",
         [&] {
             Tween tween = AnyTween();
             Sequence::Create().Append(tween);
             tween.SetDelay(1.0f);
         }},
        {"a killed tween",
         [&] {
             Tween tween = AnyTween();
             tween.Kill();
             Sequence::Create().Append(tween);
         }},
        {"an empty tween handle", [&] { Sequence::Create().Append(Tween()); }},
        {"an empty sequence handle", [&] { Sequence().Append(AnyTween()); }},
        {"a negative time", [&] { Sequence::Create().Insert(-1.0f, AnyTween()); }},
        {"an interval that is no number", [&] { Sequence::Create().AppendInterval(nan); }},
    };
    for (const auto& [name, action] : cases) {
        EXPECT_THROW(action(), EngineError) << name;
    }
    // The refused calls leave tweens of 1 s behind. Playing 1.5 s lets these run out while the
    // variables they refer to still exist, and shows that a refusal does not upset later updates.
    Frames(90);
}

TEST_F(Sequences, ACallbackMayKillItsOwnSequence) {
    auto& link = Make("link");
    Track before, after;
    int later = 0;
    int completed = 0;
    Sequence sequence = Sequence::Create();
    // The callbacks capture the sequence variable by reference, so the one that kills reaches its
    // own sequence while that is being played. What comes after it must not happen, even where it
    // is due at the same moment, as the second callback is.
    sequence.Append(Drive(*this, link, before, 1.0f, 0.5f))
        .AppendCallback([&] { sequence.Kill(); })
        .AppendCallback([&] { ++later; })
        .Append(Drive(*this, link, after, 1.0f, 0.5f))
        .OnComplete([&] { ++completed; });
    RunUntil(2.0);
    EXPECT_EQ(before.Value, 1.0f);
    EXPECT_EQ(later, 0);
    // A track's begin time stays negative until its tween begins, so this shows that the second
    // one never did.
    EXPECT_LT(after.Began, 0.0);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(tweens().PlayingCount(), 0u);
}

TEST_F(Sequences, ASequenceOfCallbacksAloneLivesAsLongAsItsLink) {
    auto& owner = Make("owner");
    auto& doomed = Make("doomed");
    double calledAt = -1.0;
    int doomedCalls = 0;
    // With no tween inside there is no target whose life the sequence could follow, so the object
    // passed to Create takes that part.
    Sequence::Create(owner).AppendInterval(0.5f).AppendCallback([&] { calledAt = Played(); });
    Sequence::Create(doomed).AppendInterval(0.5f).AppendCallback([&] { ++doomedCalls; });
    // Ten frames are 1/6 s, so the link is destroyed well before the callback due at 0.5 s.
    Frames(10);
    Engine::Destroy(doomed);
    RunUntil(1.0);
    EXPECT_NEAR(calledAt, 0.5, 1e-9);
    EXPECT_EQ(doomedCalls, 0);

    // Without a tween or a link no runtime plays it, and dropping it says so.
    EngineTest::LogCapture log;
    // The handle is a temporary and is gone at the end of this statement, which is when the
    // message is expected; the capture has to be in place before.
    Sequence::Create().AppendCallback([] {});
    EXPECT_THAT(log.Lines, testing::ElementsAre(testing::HasSubstr("without playing")));
}

}  // namespace
