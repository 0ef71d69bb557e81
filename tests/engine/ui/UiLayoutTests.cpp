/*
 * Checks the arithmetic that turns anchors, pivots, sizes and scales into screen pixels. The
 * canvas scale factor is tested first as a plain function, then the fixture's canvas is put on a
 * screen of twice the reference size, so that mixing up units and pixels shows in the numbers.
 * Tests build rects with the fixture's helper or Widget and read the results straight from the
 * getters, without running a frame. Expected values are worked out by hand and compared with a
 * small tolerance.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/epsilon.hpp>

#include "UiTestSupport.h"
#include "engine/base/Error.h"
#include "engine/ui/Image.h"

namespace {

using Engine::Rect;
using Engine::UiRect;

// Compares component by component with an absolute tolerance. The expected value's type is
// deduced, so callers must spell out glm::vec2 and cannot pass a bare braced list.
MATCHER_P(Near, expected, "") {
    return glm::all(glm::epsilonEqual(arg, expected, 1e-3f));
}
// Compares both corners, so a rect of the right size in the wrong place does not match.
MATCHER_P(SameRect, expected, "") {
    return glm::all(glm::epsilonEqual(arg.Min, expected.Min, 1e-3f)) &&
           glm::all(glm::epsilonEqual(arg.Max, expected.Max, 1e-3f));
}

TEST(CanvasScale, FollowsWidthHeightOrALogarithmicBlend) {
    struct Case {
        glm::vec2 screen;
        float match;
        float factor;
    };
    // The blend is made between logarithms of the two ratios. For 2160x1920 the ratios are 2 and
    // 1, with base-2 logarithms 1 and 0; halfway is 0.5, and 2 to the 0.5 is the square root of 2,
    // where a plain average would give 1.5. For 540x960 both ratios are one half, so match makes
    // no difference.
    const Case cases[] = {
        {{1080, 1920}, 0.0f, 1.0f}, {{1080, 1920}, 1.0f, 1.0f},
        {{540, 960}, 0.3f, 0.5f},   {{2160, 1920}, 0.0f, 2.0f},
        {{2160, 1920}, 1.0f, 1.0f}, {{2160, 1920}, 0.5f, std::sqrt(2.0f)},
        {{1080, 2400}, 0.0f, 1.0f}, {{1080, 2400}, 1.0f, 1.25f},
        {{2160, 960}, 0.5f, 1.0f},  // twice as wide, half as high: balanced
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Engine::Canvas::ScaleFactorFor(c.screen, {1080, 1920}, c.match), c.factor,
                    1e-5f)
            << c.screen.x << "x" << c.screen.y << " match " << c.match;
    }
}

class UiLayout : public testing::Test, public EngineTest::UiFixture {
  protected:
    // Runs after UiFixture has built the canvas, so the canvas has to follow a later change of
    // screen size. Both axes double, which makes the factor 2 for any match.
    UiLayout() { runtime.SetScreenSize({2160, 3840}); }

    // Inside this fixture the name Rect means this helper and hides the Engine::Rect brought in
    // above, which is why the tests write Engine::Rect in full.
    Engine::Ref<UiRect> Rect(glm::vec2 anchorMin, glm::vec2 anchorMax, glm::vec2 pivot,
                             glm::vec2 sizeDelta, glm::vec2 position,
                             Engine::Transform* parent = nullptr) {
        auto object = runtime.ActiveScene().CreateObject(
            "rect", parent != nullptr ? parent : &canvasObject->GetTransform());
        auto rect = object->AddComponent<UiRect>();
        rect->SetAnchors(anchorMin, anchorMax);
        rect->SetPivot(pivot);
        rect->SetSizeDelta(sizeDelta);
        rect->SetAnchoredPosition(position);
        return rect;
    }
};

TEST_F(UiLayout, CanvasCoversTheScreenInReferenceUnits) {
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f);
    EXPECT_THAT(canvas->Size(), Near(glm::vec2(1080, 1920)));
    canvas->SetMatch(1.0f);
    runtime.SetScreenSize({1080, 2400});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.25f);
    // With match 1 the height decides: 2400 / 1920 = 1.25. The width in units is then 1080 / 1.25
    // = 864, while the height stays at the reference 1920.
    EXPECT_THAT(canvas->Size(), Near(glm::vec2(864, 1920)));
    // Match must lie from 0 to 1 and both reference sides must be positive, since the screen size
    // is divided by them.
    EXPECT_THROW(canvas->SetMatch(1.5f), Engine::EngineError);
    EXPECT_THROW(canvas->SetReferenceResolution({0, 1920}), Engine::EngineError);
}

TEST_F(UiLayout, AnchorsPivotAndPositionPlaceTheRectOnTheScreen) {
    struct Case {
        const char* what;
        glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, position;
        Engine::Rect expected;
    };
    // Twice the reference resolution: every canvas unit is two pixels.
    const Case cases[] = {
        {"centred",
         {.5f, .5f},
         {.5f, .5f},
         {.5f, .5f},
         {100, 50},
         {0, 0},
         {{980, 1870}, {1180, 1970}}},
        {"bottom-left", {0, 0}, {0, 0}, {0, 0}, {100, 50}, {10, 20}, {{20, 40}, {220, 140}}},
        {"top-right", {1, 1}, {1, 1}, {1, 1}, {100, 50}, {-10, -20}, {{1940, 3700}, {2140, 3800}}},
        {"stretched", {0, 0}, {1, 1}, {.5f, .5f}, {-100, -200}, {0, 0}, {{100, 200}, {2060, 3640}}},
        {"top bar", {0, 1}, {1, 1}, {.5f, 1}, {0, 150}, {0, 0}, {{0, 3540}, {2160, 3840}}},
        {"pivot off centre",
         {.5f, .5f},
         {.5f, .5f},
         {0, 1},
         {100, 50},
         {5, 0},
         {{1090, 1820}, {1290, 1920}}},
    };
    // Taking "top-right": the anchor is (1080, 1920) units, moved by (-10, -20) to (1070, 1900).
    // The pivot (1, 1) makes that the upper corner, and taking off (100, 50) gives the lower one,
    // (970, 1850). Doubled, these are (2140, 3800) and (1940, 3700).
    for (const Case& c : cases) {
        auto rect = Rect(c.anchorMin, c.anchorMax, c.pivot, c.sizeDelta, c.position);
        EXPECT_THAT(rect->WorldRect(), SameRect(c.expected)) << c.what;
    }
}

TEST_F(UiLayout, NestedRectsComposeThroughPlainObjectsAndScale) {
    auto parent = Rect({0, 0}, {0, 0}, {0, 0}, {400, 400}, {100, 100});
    parent->GetTransform().SetLocalScale({0.5f, 0.5f, 1});
    // A plain object between two rects is passed over.
    auto plain = runtime.ActiveScene().CreateObject("group", &parent->GetTransform());
    auto child = Rect({1, 1}, {1, 1}, {.5f, .5f}, {100, 100}, {0, 0}, &plain->GetTransform());

    // The parent sits at (200, 200) px, one pixel per unit after its halving,
    // so the child hangs centred on its top-right corner at (600, 600).
    EXPECT_THAT(parent->WorldRect(), SameRect(Engine::Rect{{200, 200}, {600, 600}}));
    EXPECT_THAT(child->WorldRect(), SameRect(Engine::Rect{{550, 550}, {650, 650}}));
    // The canvas factor 2 times the parent's scale 0.5.
    EXPECT_THAT(child->WorldScale(), Near(glm::vec2(1, 1)));
    EXPECT_EQ(child->GetCanvas(), canvas);

    // Placing by a screen point, as labels over world points are placed.
    child->SetWorldPosition({700, 800});
    EXPECT_THAT(child->WorldPosition(), Near(glm::vec2(700, 800)));
    // The offset is counted from the anchor at (600, 600) px, at one pixel per unit: (700, 800) -
    // (600, 600) = (100, 200).
    EXPECT_THAT(child->AnchoredPosition(), Near(glm::vec2(100, 200)));
    // With a horizontal scale of zero, no offset in units can reach a given screen x, so the call
    // throws.
    parent->GetTransform().SetLocalScale({0, 0.5f, 1});
    EXPECT_THROW(child->SetWorldPosition({1, 1}), Engine::EngineError);
}

TEST_F(UiLayout, SizeOfAStretchedRectIsSetThroughItsDelta) {
    auto rect = Rect({0, 0}, {1, 0}, {.5f, .5f}, {0, 100}, {0, 0});
    EXPECT_THAT(rect->Size(), Near(glm::vec2(1080, 100)));
    rect->SetSize({500, 80});
    EXPECT_THAT(rect->Size(), Near(glm::vec2(500, 80)));
    // The delta is the size minus the span of the anchors: 500 - 1080 = -580 across, and 80 - 0 =
    // 80 in height, where both anchors coincide.
    EXPECT_THAT(rect->SizeDelta(), Near(glm::vec2(-580, 80)));
    // Local coordinates have their origin at the pivot, so a centred pivot puts the lower corner
    // at minus half the size.
    EXPECT_THAT(rect->LocalRect().Min, Near(glm::vec2(-250, -40)));
}

TEST_F(UiLayout, TheCanvasObjectsOwnRectIsTheScreen) {
    auto own = canvasObject->AddComponent<UiRect>();
    own->SetAnchoredPosition({300, 300});
    EXPECT_THAT(own->WorldRect(), SameRect(Engine::Rect{{0, 0}, {2160, 3840}}));
    EXPECT_THROW(own->SetWorldPosition({5, 5}), Engine::EngineError);

    // Without a canvas a rect hangs off the screen's corner at scale 1.
    auto loose = runtime.ActiveScene().CreateObject("loose")->AddComponent<UiRect>();
    loose->SetAnchoredPosition({30, 40});
    // The size and pivot were never set: the expected rect shows defaults of 100 by 100 with a
    // centred pivot, so (30, 40) less 50 is (-20, -10).
    EXPECT_THAT(loose->WorldRect(), SameRect(Engine::Rect{{-20, -10}, {80, 90}}));
    EXPECT_FALSE(loose->GetCanvas());
}

TEST_F(UiLayout, FilledImagesShowTheirFractionFromTheirOrigin) {
    auto object = Widget("bar", {100, 100}, {200, 100});
    auto image = object->GetComponent<Engine::Image>();
    // The bar covers (0, 100) to (400, 300) px.
    image->SetFillAmount(0.25f);
    struct Case {
        Engine::FillDirection direction;
        Engine::Rect shown;
    };
    const Case cases[] = {
        {Engine::FillDirection::None, {{0, 100}, {400, 300}}},
        {Engine::FillDirection::LeftToRight, {{0, 100}, {100, 300}}},
        {Engine::FillDirection::RightToLeft, {{300, 100}, {400, 300}}},
        {Engine::FillDirection::BottomToTop, {{0, 100}, {400, 150}}},
        {Engine::FillDirection::TopToBottom, {{0, 250}, {400, 300}}},
    };
    for (const Case& c : cases) {
        // The amount set earlier is kept while the direction changes. A quarter is 100 of 400 px
        // across or 50 of 200 px up, and None shows the whole rect whatever the amount.
        image->SetFill(c.direction);
        EXPECT_EQ(image->Fill(), c.direction);
        EXPECT_THAT(image->FilledRect(), SameRect(c.shown));
    }
    // The setter clamps, unlike content loading, where a fillAmount above 1 is an error. NaN has
    // to end up as a number too, and becomes 0.
    image->SetFillAmount(1.7f);
    EXPECT_EQ(image->FillAmount(), 1.0f);
    image->SetFillAmount(std::nanf(""));
    EXPECT_EQ(image->FillAmount(), 0.0f);
}

}  // namespace
