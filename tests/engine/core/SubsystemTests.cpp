/*
 * Checks how a runtime keeps one subsystem for each type, either made on demand and owned by the
 * runtime, or attached and owned by someone else. Subsystems made from Noted write a line through
 * Gone as they are destroyed, and the tests that make them point Gone at a local list first. The
 * runtimes live in inner blocks, so that their end can be observed within the test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/core/Runtime.h"
#include "engine/core/Subsystems.h"

namespace {

using testing::ElementsAre;

// Must point at a live list whenever a Noted is destroyed, because the destructor writes through
// it.
std::vector<std::string>* Gone = nullptr;

// A subsystem that notes when it goes and what it still finds then.
template <int N>
struct Noted {
    explicit Noted(Engine::Runtime& runtime) : Runtime(&runtime) {}
    // Looks itself up while it goes: its slot must be empty by then, though the runtime can still
    // be asked. Number 2 also looks for number 1, which was made earlier and so must outlast it.
    ~Noted() {
        std::string line = "gone " + std::to_string(N);
        if (Runtime->Subsystems().Find<Noted<N>>() == nullptr) {
            line += ", no longer found";
        }
        if (N == 2 && Runtime->Subsystems().Find<Noted<1>>() != nullptr) {
            line += ", 1 still there";
        }
        Gone->push_back(line);
    }
    Engine::Runtime* Runtime;
};

template <int N>
Noted<N>& Make(Engine::Runtime& runtime) {
    // The factory runs only when the slot for this N is empty.
    return runtime.Subsystems().FindOrMake<Noted<N>>(
        [&] { return std::make_shared<Noted<N>>(runtime); });
}

struct Owned {};

TEST(Subsystems, EachRuntimeMakesItsOwnOnceAndFindsOnlyThat) {
    std::vector<std::string> gone;
    Gone = &gone;
    {
        Engine::Runtime first;
        Engine::Runtime second;
        EXPECT_EQ(first.Subsystems().Find<Noted<1>>(), nullptr);
        int made = 0;
        auto make = [&](Engine::Runtime& runtime) -> Noted<1>& {
            return runtime.Subsystems().FindOrMake<Noted<1>>([&] {
                ++made;
                return std::make_shared<Noted<1>>(runtime);
            });
        };
        Noted<1>& mine = make(first);
        EXPECT_EQ(&make(first), &mine);
        EXPECT_EQ(first.Subsystems().Find<Noted<1>>(), &mine);
        EXPECT_NE(&make(second), &mine);
        // Three calls to make, two for the first runtime and one for the second, ran the factory
        // only twice.
        EXPECT_EQ(made, 2);
        EXPECT_EQ(first.Subsystems().Find<Noted<2>>(), nullptr) << "another type, another slot";
    }
    EXPECT_EQ(gone.size(), 2u);
    Gone = nullptr;
}

class SubsystemLife : public testing::Test, public EngineTest::EngineFixture {};

TEST_F(SubsystemLife, TheRuntimesOwnGoAfterItsSceneTheLastMadeFirst) {
    std::vector<std::string> gone;
    Gone = &gone;
    {
        // Hides the fixture's runtime, so that this one ends with the block and its last lines can
        // be checked below.
        Engine::Runtime runtime;
        runtime.Types().RegisterComponent<EngineTest::Probe>("Test.Probe");
        Engine::Scene& scene = runtime.CreateEmptyScene("life");
        auto probe = scene.CreateObject("holder")->AddComponent<EngineTest::Probe>("holder");
        // The scene's teardown still finds both.
        probe->WhenTornDown = [&](EngineTest::Probe&) {
            gone.push_back(runtime.Subsystems().Find<Noted<1>>() != nullptr &&
                                   runtime.Subsystems().Find<Noted<2>>() != nullptr
                               ? "scene torn down, both there"
                               : "scene torn down, one missing");
        };
        // Made after the scene, yet both must outlast it: the runtime tears its scene down first
        // and then drops its subsystems in reverse order of making.
        Make<1>(runtime);
        Make<2>(runtime);
    }
    EXPECT_THAT(gone,
                ElementsAre("scene torn down, both there", "gone 2, no longer found, 1 still there",
                            "gone 1, no longer found"));
    Gone = nullptr;
}

TEST(Subsystems, AnAttachedOneStaysItsOwnersAndLeavesWithTheAttachment) {
    Owned owned;
    Owned other;
    // Declared outside the block, so that this attachment outlives the runtime it was made with.
    std::optional<Engine::Subsystems::Attachment> kept;
    {
        Engine::Runtime runtime;
        Engine::Subsystems::Attachment attachment = runtime.Subsystems().Attach(owned);
        ASSERT_TRUE(attachment);
        EXPECT_EQ(runtime.Subsystems().Find<Owned>(), &owned);
        Engine::Subsystems::Attachment second = runtime.Subsystems().Attach(other);
        // An attachment tests false when the slot was already taken, and the subsystem attached
        // first stays in place.
        EXPECT_FALSE(second) << "one of a type per runtime";
        EXPECT_EQ(runtime.Subsystems().Find<Owned>(), &owned);

        attachment.Reset();
        EXPECT_EQ(runtime.Subsystems().Find<Owned>(), nullptr);
        kept = runtime.Subsystems().Attach(other);
        // The star matters: it asks the attachment itself, not whether the optional holds one.
        ASSERT_TRUE(*kept);
        EXPECT_EQ(runtime.Subsystems().Find<Owned>(), &other);
    }
    // The runtime went first; letting go afterwards touches nothing of it.
    kept.reset();
}

}  // namespace
