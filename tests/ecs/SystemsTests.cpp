/*
 * Checks a group of systems through its phases: registration, injection, Init, repeated Run, and
 * Destroy. The small systems below write to a shared journal or keep counts, and the tests compare
 * these with the expected order of calls. Several cases cover failure: phases called out of order,
 * exceptions from Init or Destroy, and a world that goes away before its group. Journals are
 * declared ahead of the groups, since systems still write to them when they are freed.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ecs/Ecs.h"

namespace {

using Journal = std::vector<std::string>;

struct PingRequest {
    int Value = 0;
};
struct KeepTag {};

struct Settings {
    int Speed = 3;
};
struct Unregistered {};

// Records each phase and also its own destructor, so a test can tell the Destroy phase apart from
// the moment the object is freed.
class RecordingSystem : public Ecs::System {
  public:
    RecordingSystem(Journal& journal, std::string name)
        : journal_(journal), name_(std::move(name)) {}
    void Init() { journal_.push_back(name_ + ".init"); }
    void Run() { journal_.push_back(name_ + ".run"); }
    void Destroy() { journal_.push_back(name_ + ".destroy"); }
    ~RecordingSystem() override { journal_.push_back(name_ + ".freed"); }

  private:
    Journal& journal_;
    std::string name_;
};

// Has no Init or Destroy of its own, so the journal shows that a group accepts systems defining
// just some of the phases.
class RunOnlySystem : public Ecs::System {
  public:
    explicit RunOnlySystem(Journal& journal) : journal_(journal) {}
    void Run() { journal_.push_back("runOnly.run"); }

  private:
    Journal& journal_;
};

// Creates a request each run and counts the requests it sees.
class PingSystem : public Ecs::System {
  public:
    void Run() {
        // Counted before this run's request is created, so any request seen here is left over from
        // an earlier run.
        seen.push_back(static_cast<int>(_pings->GetEntitiesCount()));
        // This entity gets no component and so is untouched by the removal of requests; it adds
        // one to the alive count per run.
        _world->NewEntity();
        _world->Set(_world->NewEntity(), PingRequest{1});
    }
    std::vector<int> seen;

  private:
    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<PingRequest>> _pings{this};
};

class CountingSystem : public Ecs::System {
  public:
    void Run() { seen.push_back(static_cast<int>(_pings->GetEntitiesCount())); }
    std::vector<int> seen;

  private:
    Ecs::Injected<Ecs::Filter<PingRequest>> _pings{this};
};

class SettingsReader : public Ecs::System {
  public:
    void Init() {
        speedAtInit = _settings->Speed;
        // Takes the address of the filter behind the field, so a test can check that it is the
        // world's own and not a copy.
        filterAtInit = &*_pings;
    }
    int speedAtInit = 0;
    Ecs::Filter<PingRequest>* filterAtInit = nullptr;
    Ecs::Filter<PingRequest>* Pings() { return _pings.Get(); }

  private:
    Ecs::Injected<Settings> _settings{this};
    Ecs::Injected<Ecs::Filter<PingRequest>> _pings{this};
};

// Reads a later system's injected field during its own Init.
class PeekingSystem : public Ecs::System {
  public:
    // Holds a reference to the caller's pointer because the later system does not exist yet at
    // construction; the pointer must be set before Init.
    explicit PeekingSystem(SettingsReader*& later) : later_(later) {}
    void Init() { laterWasInjected = later_->Pings() != nullptr; }
    bool laterWasInjected = false;

  private:
    SettingsReader*& later_;
};

// Destroy throws whatever the flag says, after writing its entry; the flag only decides whether
// Init throws as well.
class ThrowingSystem : public Ecs::System {
  public:
    ThrowingSystem(Journal& journal, bool inInit) : journal_(journal), inInit_(inInit) {}
    void Init() {
        if (inInit_) {
            throw std::runtime_error("init failed");
        }
    }
    void Destroy() {
        journal_.push_back("thrower.destroy");
        throw std::runtime_error("destroy failed");
    }

  private:
    Journal& journal_;
    bool inInit_;
};

class SelfDestroyingSystem : public Ecs::System {
  public:
    // Refers to the caller's pointer, which must point at the group by the time Run is called.
    explicit SelfDestroyingSystem(Ecs::Systems*& group) : group_(group) {}
    void Run() { group_->Destroy(); }

  private:
    Ecs::Systems*& group_;
};

class NeedsUnregistered : public Ecs::System {
public:
    void Run() {}

private:
    Ecs::Injected<Unregistered> _missing{this};
};

TEST(Systems, PhasesCallOperationsInRegistrationOrder) {
    Journal journal;
    {
        Ecs::World world;
        Ecs::Systems systems(world);
        systems.Add<RecordingSystem>(journal, "a")
            .Add<RunOnlySystem>(journal)
            .Add<RecordingSystem>(journal, "b");
        systems.Init();
        systems.Run();
        systems.Destroy();
        journal.push_back("after destroy");
    }
    // The Destroy phase finishes for both recording systems before the first is freed. The "after
    // destroy" entry comes last, so the systems are freed by the Destroy call itself and not by
    // the group's destructor.
    EXPECT_EQ(journal, (Journal{"a.init", "b.init", "a.run", "runOnly.run", "b.run", "a.destroy",
                                "b.destroy", "a.freed", "b.freed", "after destroy"}));
}

TEST(Systems, EveryFieldIsInjectedBeforeTheFirstInit) {
    Ecs::World world;
    Ecs::Systems systems(world);
    Settings settings{7};
    SettingsReader* reader = nullptr;
    auto peeking = std::make_unique<PeekingSystem>(reader);
    auto* peek = peeking.get();
    auto readerOwned = std::make_unique<SettingsReader>();
    reader = readerOwned.get();
    // The peeking system is registered first, so at its Init the reader has not had its own.
    // Seeing the reader's filter set proves that injection is a separate pass ahead of all Inits.
    systems.Add(std::move(peeking)).Add(std::move(readerOwned)).Inject(settings);
    systems.Init();
    EXPECT_TRUE(peek->laterWasInjected);
    EXPECT_EQ(reader->speedAtInit, 7);
    EXPECT_EQ(reader->filterAtInit, &world.GetFilter<Ecs::Filter<PingRequest>>())
        << "a filter field gets the world's one filter for its types";
}

TEST(Systems, OneFrameTypeIsRemovedAtItsPlaceInTheOrder) {
    Ecs::World world;
    Ecs::Systems systems(world);
    auto ping = std::make_unique<PingSystem>();
    auto before = std::make_unique<CountingSystem>();
    auto after = std::make_unique<CountingSystem>();
    PingSystem* p = ping.get();
    CountingSystem* b = before.get();
    CountingSystem* a = after.get();
    // The removal step sits between the two counters, so in each run the first sees the new
    // request and the second sees none.
    systems.Add(std::move(ping))
        .Add(std::move(before))
        .OneFrame<PingRequest>()
        .Add(std::move(after));
    systems.Init();
    systems.Run();
    systems.Run();
    EXPECT_EQ(p->seen, (std::vector<int>{0, 0})) << "the previous run's request is gone";
    EXPECT_EQ(b->seen, (std::vector<int>{1, 1}));
    EXPECT_EQ(a->seen, (std::vector<int>{0, 0}));
    // PingSystem also makes an entity with no components each run; only the
    // request entities were destroyed by the removal step.
    EXPECT_EQ(world.GetAliveCount(), 2u);
}

TEST(Systems, OneFrameRemovalKeepsEntitiesThatCarryMore) {
    Ecs::World world;
    Ecs::Systems systems(world);
    // The step is registered on its own, as OneFrame needs no other system in the group.
    systems.OneFrame<PingRequest>();
    systems.Init();
    const Ecs::Entity lone = world.NewEntity();
    world.Add<PingRequest>(lone);
    const Ecs::Entity kept = world.NewEntity();
    world.Add<PingRequest>(kept);
    world.Add<KeepTag>(kept);
    systems.Run();
    EXPECT_FALSE(world.IsAlive(lone));
    EXPECT_TRUE(world.IsAlive(kept));
    // Only the one-frame component is taken from this entity; its tag keeps it alive, whereas the
    // lone request dies with its last component.
    EXPECT_FALSE(world.Has<PingRequest>(kept));
}

TEST(Systems, UnregisteredObjectIsAnErrorNamingSystemAndType) {
    Ecs::World world;
    Ecs::Systems systems(world);
    systems.Add<NeedsUnregistered>();
    try {
        systems.Init();
        FAIL() << "expected an error";
    } catch (const Ecs::Error& error) {
        const std::string what = error.what();
        EXPECT_NE(what.find("NeedsUnregistered"), std::string::npos) << what;
        // The system's name also ends in "Unregistered", so the following word is included to make
        // sure the type is named separately.
        EXPECT_NE(what.find("Unregistered was"), std::string::npos) << what;
    }
}

TEST(Systems, MisuseOfPhasesIsAnError) {
    Journal journal;
    Ecs::World world;
    Ecs::Systems systems(world);
    Settings settings;
    systems.Inject(settings);
    EXPECT_THROW(systems.Inject(settings), Ecs::Error) << "one object per type";
    // The group has its injected object but has not been through Init, and that alone must make
    // Run fail.
    EXPECT_THROW(systems.Run(), Ecs::Error) << "run before init";
    systems.Init();
    EXPECT_THROW(systems.Init(), Ecs::Error);
    // After Init the list of systems is fixed, since a system added now would have missed
    // injection and its Init.
    EXPECT_THROW(systems.Add<RunOnlySystem>(journal), Ecs::Error);
    EXPECT_THROW(systems.OneFrame<PingRequest>(), Ecs::Error);
    systems.Destroy();
    EXPECT_THROW(systems.Run(), Ecs::Error);
    EXPECT_NO_THROW(systems.Destroy()) << "destroying twice is harmless";
}

TEST(Systems, ThrowingDestroyStillDestroysTheOthersAndReachesTheCaller) {
    Journal journal;
    Ecs::World world;
    Ecs::Systems systems(world);
    systems.Add<RecordingSystem>(journal, "a")
        .Add<ThrowingSystem>(journal, false)
        .Add<RecordingSystem>(journal, "b");
    systems.Init();
    // Drops the Init entries so that the comparison below covers the Destroy phase alone.
    journal.clear();
    EXPECT_THROW(systems.Destroy(), std::runtime_error);
    // The system after the throwing one still gets its Destroy, and both recording systems are
    // freed, before the caller deals with the exception.
    EXPECT_EQ(journal,
              (Journal{"a.destroy", "thrower.destroy", "b.destroy", "a.freed", "b.freed"}));
}

// Here the group's destructor runs the Destroy phase. An exception leaving a destructor would
// normally terminate the process, so it has to be held back there, and the remaining system must
// still be destroyed and freed.
TEST(Systems, ThrowingDestroyDuringTeardownDoesNotEndTheProgram) {
    Journal journal;
    {
        Ecs::World world;
        Ecs::Systems systems(world);
        systems.Add<ThrowingSystem>(journal, false).Add<RecordingSystem>(journal, "a");
        systems.Init();
    }
    EXPECT_EQ(journal, (Journal{"a.init", "thrower.destroy", "a.destroy", "a.freed"}));
}

TEST(Systems, FailedInitRefusesToRunAndDestroysOnlyWhatWasInitialized) {
    Journal journal;
    Ecs::World world;
    Ecs::Systems systems(world);
    systems.Add<RecordingSystem>(journal, "a")
        .Add<ThrowingSystem>(journal, true)
        .Add<RecordingSystem>(journal, "b");
    EXPECT_THROW(systems.Init(), std::runtime_error);
    EXPECT_FALSE(systems.IsInitialized());
    EXPECT_THROW(systems.Run(), Ecs::Error);
    systems.Destroy();
    // Init stops at the second system, so only "a" gets a Destroy. The absence of
    // "thrower.destroy" shows that a system whose own Init failed is not destroyed, and "b", which
    // was not reached, is merely freed.
    EXPECT_EQ(journal, (Journal{"a.init", "a.destroy", "a.freed", "b.freed"}));
}

TEST(Systems, GroupCannotBeDestroyedFromInsideItsOwnRun) {
    Ecs::World world;
    Ecs::Systems* group = nullptr;
    Ecs::Systems systems(world);
    group = &systems;
    systems.Add<SelfDestroyingSystem>(group);
    systems.Init();
    // Destroying the group here would free the system whose Run is still executing, so the call is
    // refused and the error travels out through Run.
    EXPECT_THROW(systems.Run(), Ecs::Error);
    EXPECT_TRUE(systems.IsInitialized()) << "the group is left as it was";
}

TEST(Systems, GroupThatWasNeverInitializedDestroysWithoutDestroyOperations) {
    Journal journal;
    {
        Ecs::World world;
        Ecs::Systems systems(world);
        systems.Add<RecordingSystem>(journal, "a");
    }
    // Without an Init there is nothing to undo, so the system is freed with no "a.destroy" entry.
    EXPECT_EQ(journal, (Journal{"a.freed"}));
}

TEST(Systems, WorldDestroyedFirstRunsTheGroupsDestroyPhaseWhileItStillExists) {
    Journal journal;
    // Kept on the heap so that it can be destroyed ahead of the group, the reverse of the usual
    // order for locals.
    auto world = std::make_unique<Ecs::World>();
    Ecs::Systems systems(*world);
    systems.Add<RecordingSystem>(journal, "a");
    systems.Init();
    // Destroying the world must run the group's Destroy phase and free its systems, since their
    // injected fields refer to that world.
    world.reset();
    EXPECT_EQ(journal, (Journal{"a.init", "a.destroy", "a.freed"}));
    // The group object outlives its world, so later use has to be reported as an error instead of
    // reaching through a dangling reference.
    EXPECT_THROW(systems.Run(), Ecs::Error);
    EXPECT_THROW(systems.GetWorld(), Ecs::Error);
}

TEST(Systems, GroupDestroyedFirstLeavesTheWorldUsable) {
    Ecs::World world;
    {
        // The group ends with this block, so the world must not keep a link to it that its own
        // destruction would follow later.
        Ecs::Systems systems(world);
        systems.Init();
    }
    EXPECT_NO_THROW(world.Add<KeepTag>(world.NewEntity()));
}

}  // namespace
