/*
 * Covers reloading the active scene from its content file, both when that works and when the file
 * has become unusable. The fixture writes a scene of two objects to a temporary folder, loads it
 * and runs a frame, so that both probes have started and the journal is empty when a test begins.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "engine/files/ContentError.h"

namespace {

using EngineTest::EngineFixture;
using EngineTest::Probe;
using EngineTest::TempFolder;
using testing::ElementsAre;

class Reload : public testing::Test, public EngineFixture {
  protected:
    Reload() {
        folder.Write("scene.json", R"({"objects": [
            {"name": "first", "components": [{"type": "Test.Probe", "fields": {"label": "A"}}]},
            {"name": "second", "components": [{"type": "Test.Probe", "fields": {"label": "B"}}]}
        ]})");
        runtime.SetContentFolder(folder.Content());
        runtime.LoadScene("scene.json");
        first = runtime.ActiveScene().FindObject("first")->GetComponent<Probe>();
        second = runtime.ActiveScene().FindObject("second")->GetComponent<Probe>();
        runtime.RunFrame();
        journal.Clear();
    }
    TempFolder folder;
    // Both point into the scene the constructor loaded; a successful reload leaves them dead.
    Engine::Ref<Probe> first, second;
};

TEST_F(Reload, RequestedDuringAFrameTearsDownAtItsEndAndLoadsAgain) {
    bool otherAliveInTeardown = false;
    // Only this probe carries the callback. The one loaded in its place has none, so the reload
    // does not repeat itself.
    first->WhenUpdated = [&](Probe& self) { self.GetRuntime().ReloadScene(); };
    first->WhenTornDown = [&](Probe&) { otherAliveInTeardown = second.IsAlive(); };
    second->WhenUpdated = [](Probe& self) { Engine::Destroy(self.Object()); };
    const double timeBefore = runtime.GetTime().GameTime();

    runtime.RunFrame();

    // The frame ran to its end (B's deferred destroy first), then every
    // teardown hook, then the new scene's objects were created.
    EXPECT_THAT(journal.Lines,
                ElementsAre("A.update", "B.update", "B.disable", "B.teardown", "A.disable",
                            "A.teardown", "A.create", "A.enable", "B.create", "B.enable"));
    // B's deferred destroy was completed before the reload began its teardown, so A's hook finds
    // it gone.
    EXPECT_FALSE(otherAliveInTeardown);
    EXPECT_FALSE(first.IsAlive());
    Engine::Scene& scene = runtime.ActiveScene();
    EXPECT_EQ(scene.ObjectCount(), 2u);
    EXPECT_NE(scene.FindObject("first")->GetComponent<Probe>(), first);

    journal.Clear();
    runtime.RunFrame();
    EXPECT_THAT(journal.Lines, ElementsAre("A.start", "B.start", "A.update", "B.update"));
    // Game time runs on across a reload and does not begin again at zero.
    EXPECT_GT(runtime.GetTime().GameTime(), timeBefore);
}

TEST_F(Reload, ContentThatBrokeMeanwhileLeavesTheSceneRunning) {
    EngineTest::LogCapture log;
    // Replaces the file while its scene runs. The load must fail before the old scene is touched,
    // so that both probes go on updating.
    folder.Write("scene.json", R"({"objects": [{"components": [{"type": "Test.Gone"}]}]})");
    runtime.ReloadScene();
    runtime.RunFrame();
    EXPECT_TRUE(first.IsAlive());
    EXPECT_THAT(journal.Lines, ElementsAre("A.update", "B.update"));
    ASSERT_EQ(log.Lines.size(), 1u);
    EXPECT_THAT(log.Lines[0], testing::HasSubstr("the scene \"scene.json\" could not be loaded"));
    EXPECT_THAT(log.Lines[0], testing::HasSubstr("unknown component type \"Test.Gone\""));
}

}  // namespace
