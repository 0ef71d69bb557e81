/*
 * Draws small scenes into an offscreen window and judges the renderer by the pixels read back and
 * by the counters it keeps for its last frame. One window serves the whole suite, while each test
 * gets a fresh runtime, scene, camera and renderer. A test fills the scene through the fixture's
 * helpers, draws and reads the frame in one step, then samples it where the camera says a world
 * point should land or where a canvas layout puts a widget. The counters are replaced by the next
 * draw, so they must be read before it.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <memory>
#include <set>

#include "engine/core/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/fx/AnimationController.h"
#include "engine/fx/MeshFilter.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/render/FontLocator.h"
#include "engine/render/GlyphSheetCache.h"
#include "engine/render/RenderError.h"
#include "engine/render/Renderer.h"
#include "engine/render/RunnerPose.h"
#include "engine/render/Screenshot.h"
#include "engine/render/Window.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiRect.h"

namespace {

using Engine::Color;
using Engine::MeshShape;
using Engine::Ref;
using Engine::SceneObject;
namespace Render = Engine::Render;

// Channels from 0 to 255 held as ints, so that streaming one into a failure message prints a
// number; a byte type would print a character.
struct Rgb {
    int R, G, B;
};

// Takes a point with y counted upwards from the bottom, as the camera's screen points and the
// canvas layouts have it, and unpacks the pixel there with red in the highest byte: 0xff8000ff
// gives 255, 128, 0. The point must lie inside the picture, as nothing here clamps it.
Rgb PixelAt(const Render::Picture& picture, glm::vec2 bottomUp) {
    const int x = static_cast<int>(bottomUp.x);
    // Picture rows count down from the top. In a picture 600 high, y = 500.7 is cut to 500 and
    // read from row 99; the -1 makes y = 0 the last row, 599, and not one past it.
    const int y = picture.Size.y - 1 - static_cast<int>(bottomUp.y);
    const std::uint32_t value = picture.At(x, y);
    return {static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 255),
            static_cast<int>((value >> 8) & 255)};
}

// One offscreen window for the whole suite: SDL allows one video subsystem.
class RendererTest : public ::testing::Test {
  protected:
    // Runs once before the first test, so the window is already open when SetUp makes a renderer
    // and asks for the drawable size.
    static void SetUpTestSuite() {
        Render::WindowOptions options;
        options.Offscreen = true;
        options.VSync = false;
        window = std::make_unique<Render::Window>(options);
    }
    // Closes the window at the end of the suite; left to the static's own destructor, that would
    // happen only after main has returned.
    static void TearDownTestSuite() { window.reset(); }

    // The camera stands 6 up and 10 back, looking along +z and tilted down by 25 degrees. Its
    // centre line meets the ground about 6 / tan 25 = 12.9 units ahead, near z = 2.9, and the
    // positions in the tests are chosen for this view.
    void SetUp() override {
        renderer = std::make_unique<Render::Renderer>();
        pixels = window->DrawableSize();
        runtime.SetScreenSize(pixels);
        Ref<SceneObject> eye = scene.CreateObject("Main Camera");
        eye->GetTransform().SetPosition({0.0f, 6.0f, -10.0f});
        eye->GetTransform().SetEulerAngles({25.0f, 0.0f, 0.0f});
        camera = eye->AddComponent<Engine::Camera>();
    }
    // The renderer goes while the suite's window is still open. The next test makes its own, so no
    // counters or glyph sheets carry over.
    void TearDown() override { renderer.reset(); }

    // The scene keeps the object alive, so a test may ignore the returned Ref when it has nothing
    // more to change.
    Ref<SceneObject> Shape(MeshShape shape, glm::vec3 position, Color color,
                           Engine::Transform* parent = nullptr) {
        Ref<SceneObject> object = scene.CreateObject("shape", parent);
        object->GetTransform().SetPosition(position);
        object->AddComponent<Engine::MeshFilter>()->SetShape(shape);
        object->AddComponent<Engine::MeshRenderer>()->GetMaterial().SetColor("_Color", color);
        return object;
    }
    // With the reference resolution equal to the drawable size, one canvas unit is one pixel, so
    // widget coordinates can be handed to PixelAt as they are.
    Ref<SceneObject> Canvas() {
        Ref<SceneObject> canvas = scene.CreateObject("UI");
        canvas->AddComponent<Engine::Canvas>()->SetReferenceResolution(glm::vec2(pixels));
        return canvas;
    }
    // Both anchors sit on the parent's lower left corner, so the size delta is the whole size and
    // the position counts from that corner. A centre of (270, 300) with size (200, 100) covers x
    // 170 to 370 and y 250 to 350.
    Ref<SceneObject> Widget(const Ref<SceneObject>& parent, glm::vec2 centre, glm::vec2 size) {
        Ref<SceneObject> object = scene.CreateObject("widget", &parent->GetTransform());
        Ref<Engine::UiRect> rect = object->AddComponent<Engine::UiRect>();
        rect->SetAnchors(glm::vec2(0.0f), glm::vec2(0.0f));
        rect->SetSizeDelta(size);
        rect->SetAnchoredPosition(centre);
        return object;
    }
    // Every call renders again, even when nested in an expectation, and LastFrame then belongs to
    // that new frame.
    Render::Picture Draw() {
        renderer->Draw(scene, pixels);
        return Render::ReadFrame(pixels);
    }

    // Static because it outlives the single tests, and inline so that it needs no definition
    // outside the class.
    static inline std::unique_ptr<Render::Window> window;
    Engine::Runtime runtime;
    // Initialised from runtime, so it must stay declared after it: members are built in the order
    // of their declaration.
    Engine::Scene& scene = runtime.CreateEmptyScene("test");
    std::unique_ptr<Render::Renderer> renderer;
    glm::ivec2 pixels{0};
    Ref<Engine::Camera> camera;
};

// Sets the drawn picture against the camera's own arithmetic: each sphere's centre goes through
// WorldToScreenPoint, and the pixel found there must have that sphere's colour.
TEST_F(RendererTest, ObjectsAreDrawnWhereTheCameraProjectsThem) {
    // Off the centre in every direction, near and far: a mirrored or flipped
    // projection puts some of them where another colour is.
    struct Case {
        glm::vec3 Position;
        Color Paint;
    };
    const Case cases[] = {
        {{-3.0f, 0.5f, 2.0f}, {1.0f, 0.0f, 0.0f}},
        {{3.0f, 0.5f, 4.0f}, {0.0f, 1.0f, 0.0f}},
        {{0.0f, 3.0f, 12.0f}, {0.0f, 0.0f, 1.0f}},
        {{-2.0f, -1.0f, -2.0f}, {1.0f, 1.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        Shape(MeshShape::Sphere, c.Position, c.Paint);
    }
    const Render::Picture picture = Draw();
    for (const Case& c : cases) {
        const glm::vec3 screen = camera->WorldToScreenPoint(c.Position, glm::vec2(pixels));
        const Rgb seen = PixelAt(picture, screen);
        SCOPED_TRACE(testing::Message() << "at " << screen.x << ", " << screen.y << " seen "
                                        << seen.R << " " << seen.G << " " << seen.B);
        // Each channel is compared as on or off, which leaves room for shading. Yellow needs red
        // and green above 120 and blue at 120 or below.
        EXPECT_EQ(seen.R > 120, c.Paint.R > 0.5f);
        EXPECT_EQ(seen.G > 120, c.Paint.G > 0.5f);
        EXPECT_EQ(seen.B > 120, c.Paint.B > 0.5f);
    }
}

TEST_F(RendererTest, ACrowdIsAFewCallsAndLooksTheSameAsOneCallPerFigure) {
    Ref<SceneObject> crowd = scene.CreateObject("Agents");
    // The figures stand in 25 rows of 40, with x from -6 to 5.7 and z from 0 to 12. The division
    // is in whole numbers: i = 45 is column 5 of row 1, at x = -4.5 and z = 0.5.
    for (int i = 0; i < 1000; ++i) {
        Ref<SceneObject> agent =
            Shape(MeshShape::Runner, {(i % 40) * 0.3f - 6.0f, 0.0f, (i / 40) * 0.5f},
                  {0.2f, 0.4f, 1.0f}, &crowd->GetTransform());
        agent->GetTransform().SetLocalPosition({(i % 40) * 0.3f - 6.0f, 0.0f, (i / 40) * 0.5f});
    }
    const Render::Picture instanced = Draw();
    // Kept in a variable because the second Draw replaces LastFrame, and its number of calls is
    // compared with this count.
    const int drawn = renderer->LastFrame().Runners;
    // Each figure must be counted once, either as drawn or as culled. The next check keeps the
    // picture from being nearly empty, which would make the comparison below worthless.
    EXPECT_EQ(drawn + renderer->LastFrame().Culled, 1000);
    EXPECT_GT(drawn, 900);
    // The sky, a call for each of the figure's three cuts, their shadows.
    EXPECT_LE(renderer->LastFrame().DrawCalls, 5);
    renderer->SetInstancing(false);
    const Render::Picture single = Draw();
    // Without instancing there is more than one call for each figure drawn, which proves that the
    // other path was taken; the pixels must still be equal to the last bit.
    EXPECT_GT(renderer->LastFrame().DrawCalls, drawn);
    EXPECT_EQ(instanced.Pixels, single.Pixels);
}

// Only what the camera can show is drawn: figures behind it or far beside the
// picture are left out, one whose middle is just past the picture's edge but
// whose body reaches in still shows there, and the small ones on screen (the
// one far down the view and the one ahead) are drawn as pictures, in their
// colour where the figure stands.
TEST_F(RendererTest, FiguresOutOfViewAreLeftOutAndOneReachingIntoTheEdgeIsDrawn) {
    const Color red{1.0f, 0.0f, 0.0f};
    // In order: one ahead, one behind the camera (which is at z = -10), one far to the side and
    // one far down the view.
    Shape(MeshShape::Runner, {0.0f, 0.0f, 0.0f}, {0.2f, 0.4f, 1.0f});
    Shape(MeshShape::Runner, {0.0f, 0.0f, -20.0f}, {0.2f, 0.4f, 1.0f});
    Shape(MeshShape::Runner, {40.0f, 0.0f, 0.0f}, {0.2f, 0.4f, 1.0f});
    Shape(MeshShape::Runner, {0.0f, 0.0f, 70.0f}, {0.2f, 0.4f, 1.0f});
    // Its middle 6 pixels left of the picture, at chest height.
    const glm::vec3 chest{0.0f, 1.0f, 0.0f};
    // Finds x by halving steps: 8, 4, 2 and so on, each taken only if the point stays right of
    // pixel -6. With that limit at x = -9.3 it takes 8, refuses 4 and 2, takes 1, refuses 0.5 and
    // takes 0.25, reaching -9.25. The steps add up to just under 16, so the limit must lie nearer
    // than that.
    float x = 0.0f;
    for (float step = 8.0f; step > 1e-4f; step *= 0.5f) {
        const float left = camera->WorldToScreenPoint({x - step, chest.y, chest.z}, pixels).x;
        if (left > -6.0f) {
            x -= step;
        }
    }
    Ref<SceneObject> edge = Shape(MeshShape::Runner, {x, 0.0f, 0.0f}, red);
    // Twice the size, so that the body is wide enough to reach over the 6 pixels into the picture.
    edge->GetTransform().SetLocalScale(glm::vec3(2.0f));
    edge->GetTransform().SetPosition({x, 0.0f, 0.0f});

    const Render::Picture picture = Draw();
    // Drawn are the figure ahead, the one far down the view and the red one at the edge; the first
    // two of these count as distant. The ones at z = -20 and x = 40 are culled.
    EXPECT_EQ(renderer->LastFrame().Runners, 3);
    EXPECT_EQ(renderer->LastFrame().DistantRunners, 2);
    EXPECT_EQ(renderer->LastFrame().Culled, 2);
    const Rgb ahead =
        PixelAt(picture, camera->WorldToScreenPoint({0.0f, 0.55f, 0.0f}, glm::vec2(pixels)));
    EXPECT_GT(ahead.B, ahead.R + 60) << ahead.R << " " << ahead.G << " " << ahead.B;
    EXPECT_GT(ahead.B, 120) << ahead.R << " " << ahead.G << " " << ahead.B;
    // The height of 0.55 used for the figure ahead, doubled by this figure's scale.
    const float chestHeight =
        camera->WorldToScreenPoint({x, 2.0f * 0.55f, 0.0f}, glm::vec2(pixels)).y;
    // Column 2 is almost at the left edge, so red here can only come from the part of the body
    // that reaches in.
    const Rgb seen = PixelAt(picture, {2.0f, chestHeight});
    EXPECT_GT(seen.R, 150) << seen.R << " " << seen.G << " " << seen.B;
    EXPECT_LT(seen.B, 90) << seen.R << " " << seen.G << " " << seen.B;
}

TEST_F(RendererTest, RunnerPosesFollowTheAnimationControllerAndGlowWithEmission) {
    Ref<SceneObject> agent = Shape(MeshShape::Runner, {0.0f, 0.0f, -6.0f}, {0.3f, 0.3f, 0.3f});
    agent->GetTransform().SetLocalScale(glm::vec3(2.0f));
    Ref<Engine::AnimationController> controller =
        agent->AddComponent<Engine::AnimationController>();
    for (const char* state : {"Running", "Jumping", "Flair"}) {
        controller->AddState({state, "", 0.0f, ""});
    }
    // A set keeps equal pictures once, so two states that gave the same pose would leave fewer
    // than three entries.
    std::set<std::vector<std::uint8_t>> pictures;
    for (const char* state : {"Running", "Jumping", "Flair"}) {
        // The runtime runs no frame between these draws, so the state played is the only thing
        // that changes from one picture to the next.
        controller->Play(state);
        pictures.insert(Draw().Pixels);
    }
    EXPECT_EQ(pictures.size(), 3u);

    // Both pictures below are taken in the last state played, Flair, so at this pixel they differ
    // by the emission alone. The height 1.2 is 0.6 on the unscaled figure.
    const glm::vec3 chest = camera->WorldToScreenPoint({0.0f, 1.2f, -6.0f}, glm::vec2(pixels));
    const Rgb dull = PixelAt(Draw(), chest);
    agent->GetComponent<Engine::MeshRenderer>()->GetMaterial().SetColor("_EmissionColor",
                                                                        Color::White());
    const Rgb glowing = PixelAt(Draw(), chest);
    EXPECT_GT(glowing.R, dull.R + 60);
    EXPECT_GT(glowing.G, 230);
}

TEST_F(RendererTest, DecalsShadowsAndParticlesShowOnTheGround) {
    Shape(MeshShape::Plane, {0.0f, 0.0f, 0.0f}, Color::White());
    // Turned by 90 degrees to lie flat, and lifted by 0.01 so that it does not share the depth of
    // the plane under it.
    Ref<SceneObject> blood = Shape(MeshShape::Decal, {-2.0f, 0.01f, 0.0f}, {0.8f, 0.0f, 0.1f});
    blood->GetTransform().SetEulerAngles({90.0f, 0.0f, 0.0f});
    blood->GetTransform().SetLocalScale(glm::vec3(1.5f));
    Ref<SceneObject> stand = scene.CreateObject("Group");
    Ref<SceneObject> figure =
        Shape(MeshShape::Runner, {2.0f, 0.0f, 0.0f}, {0.2f, 0.8f, 0.2f}, &stand->GetTransform());
    figure->GetTransform().SetLocalScale(glm::vec3(2.0f));

    const Render::Picture picture = Draw();
    const Rgb decal = PixelAt(picture, camera->WorldToScreenPoint({-2.0f, 0.0f, 0.0f}, pixels));
    EXPECT_GT(decal.R, decal.G + 100) << decal.R << " " << decal.G;
    // In front of the figure's feet, inside its shadow but clear of its legs.
    const Rgb shade = PixelAt(picture, camera->WorldToScreenPoint({2.0f, 0.0f, -0.45f}, pixels));
    // The same white ground further in front of the figure, out of its shadow, so the difference
    // in brightness is due to the shadow.
    const Rgb open = PixelAt(picture, camera->WorldToScreenPoint({2.0f, 0.0f, -1.6f}, pixels));
    EXPECT_LT(shade.R + 30, open.R) << shade.R << " " << open.R;

    Ref<SceneObject> sparks = scene.CreateObject("Sparks");
    sparks->GetTransform().SetPosition({0.0f, 2.0f, 0.0f});
    Ref<Engine::ParticleEffect> effect = sparks->AddComponent<Engine::ParticleEffect>();
    Engine::ParticleSettings settings;
    // Ten particles at time 0 with no speed: they stay where they start, so the emitter's own
    // position is a sure place to sample.
    settings.Bursts = {{0.0f, 10}};
    settings.Speed = {0.0f, 0.0f};
    settings.Size = {1.0f, 1.0f};
    settings.StartColor = {1.0f, 0.0f, 1.0f, 1.0f};
    effect->SetSettings(settings);
    effect->Play();
    runtime.RunFrame();
    // Stops the test when nothing was emitted, as the pixel and counter checks below would then
    // say nothing about drawing.
    ASSERT_GT(effect->ParticleCount(), 0);
    const Rgb spark = PixelAt(Draw(), camera->WorldToScreenPoint({0.0f, 2.0f, 0.0f}, pixels));
    EXPECT_GT(spark.R, 200);
    EXPECT_LT(spark.G, 90);
    EXPECT_GT(spark.B, 200);
    EXPECT_EQ(renderer->LastFrame().Particles, effect->ParticleCount());
}

TEST_F(RendererTest, ImagesFillTheirRectangleInTheirColourCutByTheFillAmountAndFadedByGroups) {
    Ref<SceneObject> canvas = Canvas();
    Ref<SceneObject> panel = Widget(canvas, {270.0f, 300.0f}, {200.0f, 100.0f});
    Ref<Engine::Image> image = panel->AddComponent<Engine::Image>();
    image->SetColor({1.0f, 0.8f, 0.2f, 1.0f});

    Render::Picture picture = Draw();
    // The panel covers x 170 to 370 and y 250 to 350: this point is just inside its lower left
    // corner, and the outside one is 10 pixels left of its edge. The colour must come through
    // exactly, 0.8 * 255 = 204 and 0.2 * 255 = 51, so green 204 serves as the mark of the panel
    // from here on.
    const Rgb inside = PixelAt(picture, {180.0f, 260.0f});
    EXPECT_EQ(inside.R, 255);
    EXPECT_EQ(inside.G, 204);
    EXPECT_EQ(inside.B, 51);
    const Rgb outside = PixelAt(picture, {160.0f, 300.0f});
    EXPECT_NE(outside.G, 204);

    // Half of the width, filled from the left, ends at x = 270: 200 is still covered and 340 is
    // not.
    image->SetFill(Engine::FillDirection::LeftToRight);
    image->SetFillAmount(0.5f);
    picture = Draw();
    EXPECT_EQ(PixelAt(picture, {200.0f, 300.0f}).G, 204);
    EXPECT_NE(PixelAt(picture, {340.0f, 300.0f}).G, 204);

    Ref<Engine::CanvasGroup> group = canvas->AddComponent<Engine::CanvasGroup>();
    group->SetAlpha(0.5f);
    const Rgb faded = PixelAt(Draw(), {200.0f, 300.0f});
    EXPECT_NE(faded.G, 204);
    // At half alpha the pixel is half the image's red and half what lies behind it, read from
    // (500, 300), clear of the panel. A background red of 100 would give 127.5 + 50 = 177.5; the 3
    // allows for rounding.
    EXPECT_NEAR(faded.R, 255 * 0.5 + PixelAt(Draw(), {500.0f, 300.0f}).R * 0.5, 3);
    group->SetAlpha(0.0f);
    // Still the count of the half faded frame, since SetAlpha draws nothing. Only the next Draw
    // shows that a fully transparent group adds no quads.
    EXPECT_EQ(renderer->LastFrame().UiQuads, 1);
    Draw();
    EXPECT_EQ(renderer->LastFrame().UiQuads, 0);
}

TEST_F(RendererTest, TextIsDrawnInsideItsRectangleInItsColour) {
    // Stops here when no font is found, which says more than the pixel counts failing further
    // down.
    ASSERT_FALSE(Render::FindFont(Render::DefaultFontPattern).empty());
    Ref<SceneObject> canvas = Canvas();
    Ref<SceneObject> label = Widget(canvas, {270.0f, 500.0f}, {300.0f, 80.0f});
    Ref<Engine::Text> text = label->AddComponent<Engine::Text>();
    text->SetColor({1.0f, 0.0f, 1.0f, 1.0f});
    text->SetFontSize(48.0f);
    text->SetText("Level 3");
    const Render::Picture picture = Draw();
    int inside = 0;
    int outside = 0;
    // Scans the full width and 60 rows beyond the rectangle on either side, so stray glyph pixels
    // are counted as outside. The rectangle itself spans x 120 to 420 and y 460 to 540.
    for (int y = 400; y < 600; ++y) {
        for (int x = 0; x < pixels.x; ++x) {
            const Rgb seen = PixelAt(picture, {static_cast<float>(x), static_cast<float>(y)});
            if (seen.R > 200 && seen.G < 60 && seen.B > 200) {
                const bool in = x >= 120 && x <= 420 && y >= 460 && y <= 540;
                (in ? inside : outside)++;
            }
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    // Glyph quads are batched: one call for the whole label.
    EXPECT_EQ(renderer->LastFrame().UiQuads, 6);
}

// A rim of dark pixels around each glyph, under the text's own colour, and
// fading with the text's group: none at all once the group is transparent.
TEST_F(RendererTest, AnOutlinedLabelHasADarkRimAroundItsGlyphs) {
    ASSERT_FALSE(Render::FindFont(Render::DefaultFontPattern).empty());
    Ref<SceneObject> canvas = Canvas();
    Ref<SceneObject> label = Widget(canvas, {270.0f, 500.0f}, {300.0f, 80.0f});
    Ref<Engine::Text> text = label->AddComponent<Engine::Text>();
    text->SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    text->SetFontSize(48.0f);
    text->SetText("12");
    // Counts pixels near the outline colour set below, whose blue of 0.5 is about 128. The count
    // taken before there is an outline covers whatever in the scene already looks like that.
    const auto countDark = [&](const Render::Picture& picture) {
        int dark = 0;
        for (int y = 440; y < 560; ++y) {
            for (int x = 100; x < 440; ++x) {
                const Rgb seen = PixelAt(picture, {static_cast<float>(x), static_cast<float>(y)});
                dark += seen.R < 40 && seen.G < 40 && seen.B > 80 ? 1 : 0;
            }
        }
        return dark;
    };
    const int before = countDark(Draw());
    text->SetOutlineColor({0.0f, 0.0f, 0.5f, 1.0f});
    text->SetOutlineWidth(0.1f);
    EXPECT_GT(countDark(Draw()), before + 100);
    EXPECT_EQ(renderer->LastFrame().UiQuads, 2 * 9) << "the glyphs again for each of 8 shifts";
    // The group fades glyphs and rim together, so the count must fall back to exactly what it was
    // without an outline.
    label->AddComponent<Engine::CanvasGroup>()->SetAlpha(0.0f);
    Draw();
    EXPECT_EQ(countDark(Draw()), before);
}

// Without a canvas above it, text is placed by its own transform and seen through the camera, so
// its colour is looked for around the projected position.
TEST_F(RendererTest, ALabelOutsideAnyCanvasStandsInTheWorldWhereTheCameraSeesIt) {
    ASSERT_FALSE(Render::FindFont(Render::DefaultFontPattern).empty());
    struct Label {
        glm::vec3 Position;
        float Scale;
    };
    // Near and far (drawn smaller), and one behind the camera (not drawn).
    const Label labels[] = {{{-2.0f, 1.0f, 4.0f}, 1.0f}, {{3.0f, 2.0f, 14.0f}, 2.0f}};
    for (const Label& l : labels) {
        Ref<SceneObject> object = scene.CreateObject("label");
        object->GetTransform().SetPosition(l.Position);
        object->GetTransform().SetLocalScale(glm::vec3(l.Scale));
        Ref<Engine::Text> text = object->AddComponent<Engine::Text>();
        text->SetColor({1.0f, 0.0f, 1.0f, 1.0f});
        text->SetFontSize(60.0f);
        text->SetText("x1.4");
    }
    Ref<SceneObject> behind = scene.CreateObject("behind");
    behind->GetTransform().SetPosition({0.0f, 6.0f, -20.0f});
    behind->AddComponent<Engine::Text>()->SetText("x9.9");
    const Render::Picture picture = Draw();
    EXPECT_EQ(renderer->LastFrame().UiQuads, 8) << "four glyphs for each label in front";

    for (const Label& l : labels) {
        const glm::vec3 at = camera->WorldToScreenPoint(l.Position, glm::vec2(pixels));
        int magenta = 0;
        // A box of 240 by 120 pixels around the label's position, which must lie wholly inside the
        // picture for PixelAt.
        for (int y = static_cast<int>(at.y) - 60; y < static_cast<int>(at.y) + 60; ++y) {
            for (int x = static_cast<int>(at.x) - 120; x < static_cast<int>(at.x) + 120; ++x) {
                const Rgb seen = PixelAt(picture, {static_cast<float>(x), static_cast<float>(y)});
                magenta += seen.R > 200 && seen.G < 60 && seen.B > 200;
            }
        }
        SCOPED_TRACE(testing::Message() << "label at " << at.x << ", " << at.y);
        EXPECT_GT(magenta, 40);
    }
}

TEST_F(RendererTest, AWorldLabelGrowingOnScreenMakesASheetOnlyForEachRungItReaches) {
    ASSERT_FALSE(Render::FindFont(Render::DefaultFontPattern).empty());
    // Seen straight on, the label's height on screen is in proportion to its size.
    camera->GetTransform().SetPosition({0.0f, 1.0f, -10.0f});
    camera->GetTransform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    Ref<SceneObject> object = scene.CreateObject("step label");
    object->GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
    Ref<Engine::Text> text = object->AddComponent<Engine::Text>();
    text->SetText("x1.4");
    // Pixels for one world unit at the label's distance. Both points are equally far along the
    // view, so only their height on screen differs.
    const float perUnit = glm::length(camera->WorldToScreenPoint({0.0f, 2.0f, 0.0f}, pixels) -
                                      camera->WorldToScreenPoint({0.0f, 1.0f, 0.0f}, pixels));
    // Sets the font size that gives the wanted height in pixels and returns how many sheets that
    // frame had to build. With 60 pixels to a unit, a height of 39 needs size 65, which is 0.65
    // units.
    const auto drawAt = [&](float onScreen) {
        // FontSize is in hundredths of a world unit.
        text->SetFontSize(onScreen * 100.0f / perUnit);
        renderer->Draw(scene, pixels);
        return renderer->LastFrame().GlyphSheetsBuilt;
    };
    // The premise of the checks that follow: sizes from 39 to 44.9 share the rung 45, so one sheet
    // must serve them all, growing or shrinking.
    ASSERT_EQ(Render::GlyphSheetCache::LadderSize(39.0f), 45);
    ASSERT_EQ(Render::GlyphSheetCache::LadderSize(44.9f), 45);
    EXPECT_EQ(drawAt(39.0f), 1);
    for (const float size : {40.3f, 41.7f, 43.2f, 44.9f, 39.5f}) {
        EXPECT_EQ(drawAt(size), 0) << size;
    }
    EXPECT_EQ(drawAt(50.0f), 1) << "another rung";
    EXPECT_EQ(drawAt(42.0f), 0) << "the first rung is still kept";

    // A swing through every size, as the finale's camera makes: each rung is
    // made once at most and the kept sheets stay bounded.
    int built = 0;
    // Growing by 4 percent a frame takes about 113 frames from 3 to 250, far more than the sheets
    // allowed below.
    for (float size = 3.0f; size < 250.0f; size *= 1.04f) {
        built += drawAt(size);
        ASSERT_LE(renderer->LastFrame().GlyphSheets, int{Render::GlyphSheetCache::Capacity});
    }
    // The 2 taken off are the rungs already built above for 39 and 50, which the swing should not
    // build again.
    EXPECT_LE(built, 25 - 2);
    EXPECT_GE(built, 15);
}

TEST_F(RendererTest, ACanvasLabelBeingScaledUsesTheLadderAndGetsItsOwnSheetOnceItStays) {
    ASSERT_FALSE(Render::FindFont(Render::DefaultFontPattern).empty());
    Ref<SceneObject> canvas = Canvas();
    Ref<Engine::Text> text =
        Widget(canvas, {270.0f, 500.0f}, {400.0f, 120.0f})->AddComponent<Engine::Text>();
    text->SetColor({1.0f, 0.0f, 1.0f, 1.0f});
    text->SetText("Level 12");
    const auto drawAt = [&](float size) {
        text->SetFontSize(size);
        const Render::Picture picture = Draw();
        return std::make_pair(renderer->LastFrame().GlyphSheetsBuilt, picture);
    };
    // The smallest box around the text's pixels. It starts inside out, so the first pixel found
    // sets both corners, and a picture without text leaves Min above Max. The limits are looser
    // than in the plain text test, to take in softened glyph edges.
    const auto magentaBounds = [&](const Render::Picture& picture) {
        Engine::Rect bounds{glm::vec2(1e9f), glm::vec2(-1e9f)};
        for (int y = 400; y < 600; ++y) {
            for (int x = 0; x < pixels.x; ++x) {
                const glm::vec2 at(static_cast<float>(x), static_cast<float>(y));
                const Rgb seen = PixelAt(picture, at);
                if (seen.R > 120 && seen.G < 100 && seen.B > 120) {
                    bounds.Min = glm::min(bounds.Min, at);
                    bounds.Max = glm::max(bounds.Max, at);
                }
            }
        }
        return bounds;
    };
    EXPECT_EQ(drawAt(37.0f).first, 1) << "a label shows at its own size from its first frame";
    EXPECT_EQ(drawAt(39.0f).first, 1) << "the rung above it, for all that follow";
    // These lie below 45, the rung that 39 is rounded up to, so the sheet just built serves them
    // too.
    for (const float size : {40.0f, 41.0f, 43.0f, 44.0f}) {
        EXPECT_EQ(drawAt(size).first, 0) << size;
    }
    // The size has only just changed from 44, so this picture still comes from the rung; it is
    // kept to compare with the settled one.
    const auto [_, scaled] = drawAt(42.0f);
    int built = 0;
    Render::Picture settled;
    // Holds one size for 20 frames. The sheet for that size must be built once somewhere among
    // them, and settled ends up with the last picture.
    for (int frame = 0; frame < 20; ++frame) {
        std::tie(std::ignore, settled) = drawAt(42.0f);
        built += renderer->LastFrame().GlyphSheetsBuilt;
    }
    EXPECT_EQ(built, 1) << "its own size, once it stays";
    EXPECT_EQ(renderer->LastFrame().GlyphSheetsBuilt, 0);

    // Settled, it looks as a label that was never scaled; from the rung it
    // stood in the same place.
    renderer = std::make_unique<Render::Renderer>();
    // The new renderer has no sheets yet, so it draws the label at its own size in its first
    // frame, giving a reference that never saw the rung.
    EXPECT_EQ(Draw().Pixels, settled.Pixels);
    const Engine::Rect own = magentaBounds(settled);
    const Engine::Rect rung = magentaBounds(scaled);
    // Fails if no text was found, since two inside out boxes would agree with each other below.
    ASSERT_LT(own.Min.x, own.Max.x);
    // Compares the lower left corners, then the upper right ones. Glyphs scaled down from 45 to 42
    // may have slightly different edges, hence the 2 pixels.
    for (const auto& [a, b] : {std::pair{own.Min, rung.Min}, std::pair{own.Max, rung.Max}}) {
        EXPECT_NEAR(a.x, b.x, 2.0f);
        EXPECT_NEAR(a.y, b.y, 2.0f);
    }
}

TEST_F(RendererTest, PicturesRoundTripThroughPngAndAFailedWriteLeavesNothing) {
    Shape(MeshShape::Box, {0.0f, 1.0f, 0.0f}, {0.9f, 0.4f, 0.1f});
    const Render::Picture picture = Draw();
    // The process id in the name keeps test runs going on at the same time out of each other's
    // files.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qb-png-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    Render::WritePng(folder / "frame.png", picture);
    const Render::Picture read = Render::ReadPng(folder / "frame.png");
    EXPECT_EQ(read.Size, picture.Size);
    EXPECT_EQ(read.Pixels, picture.Pixels);
    // The folder is not there, so the write must throw, and it must not create the folder on the
    // way.
    EXPECT_THROW(Render::WritePng(folder / "missing" / "frame.png", picture), Render::RenderError);
    EXPECT_FALSE(std::filesystem::exists(folder / "missing"));
    EXPECT_THROW(Render::ReadPng(folder / "nothing.png"), Render::RenderError);
    std::filesystem::remove_all(folder);
}

TEST_F(RendererTest, WithoutACameraOnlyTheSkyIsDrawn) {
    Shape(MeshShape::Box, {0.0f, 1.0f, 0.0f}, {1.0f, 0.0f, 0.0f});
    // The box would be in view, so an empty picture and a count of 0 objects come from the
    // disabled camera alone.
    camera->SetEnabled(false);
    const Render::Picture picture = Draw();
    EXPECT_EQ(renderer->LastFrame().Objects, 0);
    const std::uint32_t first = picture.At(0, 0);
    // Samples every 37th pixel both ways. The sky is one flat colour, and ASSERT ends the test at
    // the first difference instead of reporting hundreds.
    for (int y = 0; y < picture.Size.y; y += 37) {
        for (int x = 0; x < picture.Size.x; x += 37) {
            ASSERT_EQ(picture.At(x, y), first);
        }
    }
}

}  // namespace
