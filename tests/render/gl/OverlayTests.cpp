/*
 * Draws a translucent panel and a text label over a frame cleared to red in an offscreen window,
 * then reads the frame back to check the blending, the bounds of the text and the quad count. The
 * window is shared by the suite, while the overlay renderer is built for each test and released
 * before the window closes. Boxes and sample points count y from the bottom, but the picture's
 * rows run from the top, so each sample is flipped.
 */
#include <gtest/gtest.h>

#include <epoxy/gl.h>

#include <memory>
#include <vector>

#include "engine/render/FontLocator.h"
#include "engine/render/RenderStats.h"
#include "engine/render/Screenshot.h"
#include "engine/render/UiRenderer.h"
#include "engine/render/Window.h"

namespace {

namespace Render = Engine::Render;
using Render::OverlayItem;

struct Rgb {
    int R, G, B;
};

Rgb PixelAt(const Render::Picture& picture, int x, int bottomUpY) {
    const std::uint32_t value = picture.At(x, picture.Size.y - 1 - bottomUpY);
    return {static_cast<int>(value >> 24), static_cast<int>((value >> 16) & 255),
            static_cast<int>((value >> 8) & 255)};
}

// A window of its own, opened after the other suites' have closed: SDL
// allows one video subsystem at a time.
class OverlayTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        Render::WindowOptions options;
        options.Offscreen = true;
        options.VSync = false;
        window = std::make_unique<Render::Window>(options);
    }
    static void TearDownTestSuite() { window.reset(); }

    void SetUp() override {
        pixels = window->DrawableSize();
        overlay = std::make_unique<Render::UiRenderer>(Render::FindFont("DejaVu Sans Mono"));
        // What the scene left: pure red.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glViewport(0, 0, pixels.x, pixels.y);
        glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override { overlay.reset(); }

    static inline std::unique_ptr<Render::Window> window;
    glm::ivec2 pixels{0};
    std::unique_ptr<Render::UiRenderer> overlay;
};

TEST_F(OverlayTest, APanelDimsWhatIsUnderItAndItsTextStaysInItsBox) {
    OverlayItem panel;
    panel.Box = {{10.0f, 10.0f}, {210.0f, 110.0f}};
    panel.Color = {0.0f, 0.0f, 0.0f, 0.5f};
    OverlayItem label;
    label.Box = {{20.0f, 60.0f}, {200.0f, 100.0f}};
    label.Color = {0.0f, 1.0f, 0.0f, 1.0f};
    label.Text = "MoveRaftsSystem 0.170";
    label.Pixels = 14.0f;
    const std::vector<OverlayItem> items = {panel, label};
    Render::RenderStats stats;
    overlay->DrawOverlay(items, pixels, stats);
    const Render::Picture picture = Render::ReadFrame(pixels);

    // The point lies in the panel, x 10 to 210 and y 10 to 110, but below the label, which starts
    // at y 60. Black at alpha 0.5 leaves 255 * 0.5 = 127.5 of the red.
    const Rgb dimmed = PixelAt(picture, 100, 30);
    EXPECT_NEAR(dimmed.R, 128, 3) << "half the red shows through";
    EXPECT_EQ(dimmed.G, 0);
    const Rgb outside = PixelAt(picture, 300, 300);
    EXPECT_EQ(outside.R, 255);
    int green = 0;
    int strayGreen = 0;
    for (int y = 0; y < pixels.y; ++y) {
        for (int x = 0; x < pixels.x; ++x) {
            const Rgb seen = PixelAt(picture, x, y);
            // Neither the red ground nor the black panel has any green, so a green pixel outside
            // the label's box is text that spilled over.
            if (seen.G > 150) {
                const bool in = x >= 20 && x <= 200 && y >= 60 && y <= 100;
                (in ? green : strayGreen)++;
            }
        }
    }
    EXPECT_GT(green, 100) << "the label is drawn";
    EXPECT_EQ(strayGreen, 0);
    // The sum is 21: one quad for the panel, 15 for the letters and 5 for "0.170"; the space makes
    // none.
    EXPECT_EQ(stats.UiQuads, 2 + 19) << "the panel and one quad per visible glyph";
}

}  // namespace
