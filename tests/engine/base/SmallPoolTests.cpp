/*
 * Checks that freed small blocks are reused by size, that larger ones bypass the pools, and that
 * Tidy puts waiting blocks in address order. It then checks that RefTarget classes are allocated
 * from the same pools and that a Ref still knows its target is dead after the block went back.
 * Blocks may be waiting from earlier work, so the pool counts are compared with a reading taken
 * just before.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/base/RefTarget.h"
#include "engine/base/SmallPool.h"

namespace {

using Engine::SmallPool::Allocate;
using Engine::SmallPool::Free;
using Engine::SmallPool::WaitingBlocks;

TEST(SmallPool, AFreedBlockIsTheNextOfItsSizeAndSizesShareTheirGrain) {
    void* first = Allocate(40);
    void* second = Allocate(40);
    ASSERT_NE(first, second);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(first) % Engine::SmallPool::Grain, 0u);
    // Asking about 48 covers the 40 byte blocks, since both round up to the same size.
    const std::size_t waiting = WaitingBlocks(48);
    Free(first, 40);
    EXPECT_EQ(WaitingBlocks(48), waiting + 1);
    // 33 to 48 bytes are one size: the block just freed comes back.
    void* again = Allocate(33);
    EXPECT_EQ(again, first);
    // Another size does not take it.
    Free(again, 33);
    void* other = Allocate(64);
    EXPECT_NE(other, first);
    EXPECT_EQ(Allocate(48), first);
    // Free is told the size, which must round to the one the block was allocated with; 33, 40 and
    // 48 all do here.
    Free(first, 48);
    Free(second, 40);
    Free(other, 64);
}

TEST(SmallPool, BlocksAboveTheLimitComeFromTheGeneralAllocator) {
    const std::size_t big = Engine::SmallPool::MaxBytes + 1;
    void* block = Allocate(big);
    std::fill_n(static_cast<char*>(block), big, 'x');
    Free(block, big);
    EXPECT_EQ(WaitingBlocks(big), 0u);
    Free(nullptr, 16);
}

TEST(SmallPool, TidyHandsOutWaitingBlocksLowestAddressFirst) {
    constexpr std::size_t kBytes = 272;
    std::vector<void*> blocks;
    for (int i = 0; i < 12; ++i) {
        blocks.push_back(Allocate(kBytes));
    }
    // Freed out of order, as a crowd's members die.
    for (std::size_t i : {5u, 0u, 11u, 3u, 8u, 1u, 10u, 2u, 7u, 4u, 9u, 6u}) {
        Free(blocks[i], kBytes);
    }
    Engine::SmallPool::Tidy();
    std::vector<void*> again;
    for (int i = 0; i < 12; ++i) {
        again.push_back(Allocate(kBytes));
    }
    // std::less orders any two pointers, which a plain < does not promise for separate blocks.
    EXPECT_TRUE(std::is_sorted(again.begin(), again.end(), std::less<>()));
    std::sort(blocks.begin(), blocks.end(), std::less<>());
    EXPECT_EQ(again, blocks);
    for (void* block : again) {
        Free(block, kBytes);
    }
}

class Thing : public Engine::RefTarget {
  public:
    explicit Thing(std::string name) : name_(std::move(name)) {}
    std::string Describe() const override { return "thing '" + name_ + "'"; }
    void Go() { Kill(); }

  private:
    std::string name_;
};

struct alignas(64) WideThing : Thing {
    using Thing::Thing;
    char Lanes[64] = {};
};

TEST(SmallPool, TargetsComeFromThePoolsAndReferencesStillOutliveThem) {
    const std::size_t waiting = WaitingBlocks(sizeof(Thing));
    auto* thing = new Thing("raft");
    Engine::Ref<Thing> ref(thing);
    thing->Go();
    delete thing;
    // The block is back in the pool while ref still points at the object, so neither the liveness
    // check nor the message below can depend on the object's own memory.
    EXPECT_EQ(WaitingBlocks(sizeof(Thing)), waiting + 1);
    EXPECT_FALSE(ref.IsAlive());
    try {
        ref->Describe();
        FAIL() << "a dead reference was usable";
    } catch (const std::exception& error) {
        EXPECT_NE(std::string(error.what()).find("thing 'raft'"), std::string::npos)
            << error.what();
    }
    // A class aligned wider than the pools keeps its alignment.
    auto wide = std::make_unique<WideThing>("wide");
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(wide.get()) % 64, 0u);
}

#if defined(__SANITIZE_ADDRESS__)
// The volatile writes keep the compiler from dropping them. EXPECT_DEATH runs the block in a child
// process, so the test program itself goes on.
TEST(SmallPoolDeathTest, TheAddressSanitizerCatchesUseOfAWaitingBlock) {
    EXPECT_DEATH(
        {
            auto* bytes = static_cast<volatile char*>(Allocate(64));
            bytes[8] = 1;
            Free(const_cast<char*>(bytes), 64);
            bytes[8] = 2;
        },
        "use-after-poison");
}
#endif

}  // namespace
