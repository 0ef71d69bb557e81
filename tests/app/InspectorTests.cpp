/*
 * Checks the overlay that shows a running game's systems and entity counts. The fixture plays the
 * shipped game in a RunSession and feeds the Inspector a sample after each frame; Panel then turns
 * those samples and a JSON object of entity counts into boxes and texts for a given screen size.
 * The tests look at the resulting items and draw nothing. Shortening of names and the --inspector
 * option are tested without a game.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "GameHostSupport.h"
#include "app/GameReport.h"
#include "app/HostOptions.h"
#include "app/Inspector.h"
#include "app/RunSession.h"

namespace {

using Engine::Render::OverlayItem;
using GameTest::ShippedContent;
using nlohmann::json;
using Quellbank::Host::FitColumns;
using Quellbank::Host::Inspector;
using Quellbank::Host::WithoutNamespaces;

class InspectorPanel : public GameTest::GameHost {
  protected:
    // The shipped game started and run for frames, each sampled.
    void Play(int frames) {
        // --press-start takes the run past the menu, so that the gameplay systems have run and
        // left timings by the time the panel is built.
        options = Quellbank::Host::ParseHostOptions(
            std::vector<std::string>{"--headless", "--frames", "100", "--press-start", "--content",
                                     ShippedContent.string()});
        session = std::make_unique<Quellbank::Host::RunSession>(
            options, setup, Quellbank::Host::RunSession::PreferenceStore::Fresh);
        for (int i = 0; i < frames; ++i) {
            session->RunFrame();
            // The sample has to follow the frame, since it takes the timings that the frame has
            // just produced.
            inspector.Sample(session->Runtime(), session->Timings());
        }
    }

    // Leaves out items without text and keeps the order of the rest, so a position in the result
    // tells what stands above what on the panel.
    static std::vector<std::string> Texts(const std::vector<OverlayItem>& items) {
        std::vector<std::string> texts;
        for (const OverlayItem& item : items) {
            if (!item.Text.empty()) {
                texts.push_back(item.Text);
            }
        }
        return texts;
    }
    // Compares whole texts: "Type11" is not found by way of "Type119".
    static bool Has(const std::vector<std::string>& texts, const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    }

    // Declared before session, so the options are destroyed after the session that was built from
    // them.
    Quellbank::Host::HostOptions options;
    std::unique_ptr<Quellbank::Host::RunSession> session;
    Inspector inspector;
};

TEST_F(InspectorPanel, ShowsTheRunningGameplaySystemsInOrderAndStaysOnAPhoneScreen) {
    Play(30);
    const glm::ivec2 screen{540, 960};
    const std::vector<OverlayItem> items =
        inspector.Panel(screen, Quellbank::Host::EntityCounts(session->Runtime()));
    ASSERT_FALSE(items.empty());
    for (const OverlayItem& item : items) {
        EXPECT_GE(item.Box.Min.x, 0.0f);
        EXPECT_GE(item.Box.Min.y, 0.0f);
        EXPECT_LE(item.Box.Max.x, static_cast<float>(screen.x));
        EXPECT_LE(item.Box.Max.y, static_cast<float>(screen.y));
        if (!item.Text.empty()) {
            EXPECT_GE(item.Pixels, 10.0f) << item.Text << ": too small to read";
        }
    }
    // The panel stays clear of the right half of the screen's width.
    EXPECT_LT(items.front().Box.Max.x, 0.7f * static_cast<float>(screen.x));

    const std::vector<std::string> texts = Texts(items);
    const std::vector<std::string> order = {"HandleInputSystem", "MoveRaftsSystem",
                                            "UpdateCounterLabelsSystem",
                                            "ProcessGameplayScreenSystem"};
    // Position of the system found last. Each name has to stand no earlier than the one before it,
    // and other systems may come between them.
    std::size_t last = 0;
    for (const std::string& system : order) {
        const auto at = std::find(texts.begin(), texts.end(), system);
        ASSERT_NE(at, texts.end()) << system << " is not on the panel";
        EXPECT_GE(static_cast<std::size_t>(at - texts.begin()), last) << system;
        last = static_cast<std::size_t>(at - texts.begin());
    }
    EXPECT_FALSE(Has(texts, "InitializeRaftsSystem")) << "it only has an init phase";
    // The second text is the frame rate. A headless run steps its clock by a sixtieth of a second
    // whatever the machine's speed, so the figure is exact and can be compared as text.
    EXPECT_TRUE(texts.at(1).starts_with("60.0 fps")) << "the headless clock's: " << texts[1];
    EXPECT_TRUE(Has(texts, "PlayerAgentComponent"));
}

TEST_F(InspectorPanel, ListsThatDoNotFitEndInHowManyMore) {
    Play(2);
    // Type0 to Type119 get the counts 1 to 120, far more rows than the panel has room for, and
    // Type119 is the most numerous. These invented counts take the place of the session's own.
    json counts = json::object();
    for (int i = 0; i < 120; ++i) {
        counts["Type" + std::to_string(i)] = 1 + i;
    }
    counts["Unused"] = 0;
    // A null in place of counts stands for a world that does not exist yet, and the panel has to
    // say so in words.
    const json entities = {{"menu", nullptr}, {"gameplay", counts}};
    for (const glm::ivec2 screen :
         {glm::ivec2{540, 960}, glm::ivec2{1080, 1920}, glm::ivec2{540, 600}}) {
        const std::vector<std::string> texts = Texts(inspector.Panel(screen, entities));
        // How many rows fit depends on the screen, so they are counted here and no fixed number is
        // expected.
        const std::size_t shown = static_cast<std::size_t>(
            std::count_if(texts.begin(), texts.end(),
                          [](const std::string& text) { return text.starts_with("Type"); }));
        const auto more = std::find_if(texts.begin(), texts.end(), [](const std::string& text) {
            return text.starts_with("…and ");
        });
        ASSERT_NE(more, texts.end()) << screen.x << "x" << screen.y;
        // With 30 types shown the line would read "…and 90 more". The total is 120 and not 121,
        // because "Unused" has a count of zero and must not be counted among the hidden ones.
        EXPECT_EQ(*more, "…and " + std::to_string(120 - shown) + " more");
        EXPECT_GT(shown, 0u);
        // The most numerous first; an empty type is not listed.
        EXPECT_TRUE(Has(texts, "Type119"));
        EXPECT_FALSE(Has(texts, "Unused"));
        EXPECT_TRUE(Has(texts, "menu world: not built"));
    }
}

TEST_F(InspectorPanel, AScreenTooSmallForThePanelShowsNone) {
    Play(1);
    // Below a certain size the result is an empty list, not a panel that is cut off or runs over
    // the edge.
    EXPECT_TRUE(inspector.Panel({120, 200}, json::object()).empty());
}

TEST(InspectorNames, LoseTheirNamespacesAndLongOnesAreCut) {
    EXPECT_EQ(WithoutNamespaces("Quellbank::MoveRaftsSystem"), "MoveRaftsSystem");
    // The namespaces inside the angle brackets go too, while the template's own name and its
    // brackets stay.
    EXPECT_EQ(WithoutNamespaces("OneFrame<Pellorin::SceneBridge::TriggerEnterEvent>"),
              "OneFrame<TriggerEnterEvent>");
    EXPECT_EQ(WithoutNamespaces("Plain"), "Plain");
    EXPECT_EQ(FitColumns("MoveRaftsSystem", 15), "MoveRaftsSystem");
    // The ellipsis takes one of the 8 columns, which leaves 7 for the name. A name of exactly the
    // width, like the 15 letters above, is left whole.
    EXPECT_EQ(FitColumns("MoveRaftsSystem", 8), "MoveRaf…");
    // The ellipsis is three bytes in UTF-8, so this text has 13 bytes but 11 characters and fits
    // without a cut.
    EXPECT_EQ(FitColumns("…and 3 more", 11), "…and 3 more") << "counted in characters, not bytes";
}

TEST(InspectorOption, ShowsInPicturesAndWindowsButNotInHeadlessRuns) {
    using Quellbank::Host::ParseHostOptions;
    // Without --headless, --screenshot or --check-content the command line asks for a window,
    // where the panel is allowed.
    EXPECT_TRUE(ParseHostOptions(std::vector<std::string>{"--inspector"}).Inspector);
    EXPECT_TRUE(ParseHostOptions(std::vector<std::string>{"--screenshot", "s.png", "--frames", "3",
                                                          "--inspector"})
                    .Inspector);
    EXPECT_THROW(
        ParseHostOptions(std::vector<std::string>{"--headless", "--frames", "3", "--inspector"}),
        Quellbank::Host::UsageError);
    EXPECT_THROW(ParseHostOptions(std::vector<std::string>{"--check-content", "--inspector"}),
                 Quellbank::Host::UsageError);
}

}  // namespace
