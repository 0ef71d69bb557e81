#include "engine/base/SmallPool.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define QB_POOL_POISONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_POOL_POISONS 1
#endif
#endif

#if defined(QB_POOL_POISONS)
#include <sanitizer/asan_interface.h>
#define QB_POISON(block, bytes) ASAN_POISON_MEMORY_REGION(block, bytes)
#define QB_UNPOISON(block, bytes) ASAN_UNPOISON_MEMORY_REGION(block, bytes)
#else
#define QB_POISON(block, bytes) ((void)(block), (void)(bytes))
#define QB_UNPOISON(block, bytes) ((void)(block), (void)(bytes))
#endif

namespace Engine::SmallPool {
namespace {

constexpr std::size_t kClasses = MaxBytes / Grain;
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* Next;
};

// The first bytes of every slab link it to the slab before, so that each one
// stays reachable for the life of the thread.
struct alignas(Grain) SlabHead {
    SlabHead* Previous;
};

struct Pools {
    FreeBlock* Waiting[kClasses];
    char* Cut;
    char* SlabEnd;
    SlabHead* Slabs;
};

// Plain data, zero at the start: nothing to construct or destroy, so a block
// freed late in the thread's life still finds its list.
thread_local constinit Pools pools{};

std::size_t ClassOf(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / Grain;
}

// A list of waiting blocks is linked through the blocks themselves; under the
// address sanitizer they are poisoned while they wait, and the link is read
// and written with the poison lifted for the moment.
FreeBlock* Pop(std::size_t cls, std::size_t size) {
    FreeBlock* block = pools.Waiting[cls];
    if (block != nullptr) {
        QB_UNPOISON(block, size);
        pools.Waiting[cls] = block->Next;
        // The next block of this size is asked for now, so that a crowd made
        // in one go does not wait for each block's link in turn.
        __builtin_prefetch(block->Next);
    }
    return block;
}

}  // namespace

void* Allocate(std::size_t bytes) {
    if (bytes > MaxBytes) {
        return ::operator new(bytes);
    }
    const std::size_t cls = ClassOf(bytes);
    const std::size_t size = (cls + 1) * Grain;
    if (FreeBlock* block = Pop(cls, size)) {
        return block;
    }
    if (static_cast<std::size_t>(pools.SlabEnd - pools.Cut) < size) {
        char* slab = static_cast<char*>(::operator new(kSlabBytes));
        auto* head = new (slab) SlabHead{pools.Slabs};
        pools.Slabs = head;
        pools.Cut = slab + sizeof(SlabHead);
        pools.SlabEnd = slab + kSlabBytes;
    }
    void* block = pools.Cut;
    pools.Cut += size;
    return block;
}

void Free(void* block, std::size_t bytes) noexcept {
    if (block == nullptr) {
        return;
    }
    if (bytes > MaxBytes) {
        ::operator delete(block, bytes);
        return;
    }
    const std::size_t cls = ClassOf(bytes);
    auto* waiting = static_cast<FreeBlock*>(block);
    waiting->Next = pools.Waiting[cls];
    pools.Waiting[cls] = waiting;
    QB_POISON(block, (cls + 1) * Grain);
}

void Tidy() {
    std::vector<FreeBlock*> blocks;
    for (std::size_t cls = 0; cls < kClasses; ++cls) {
        const std::size_t size = (cls + 1) * Grain;
        blocks.clear();
        while (FreeBlock* block = Pop(cls, size)) {
            blocks.push_back(block);
        }
        std::sort(blocks.begin(), blocks.end(), std::greater<>());
        for (FreeBlock* block : blocks) {
            block->Next = pools.Waiting[cls];
            pools.Waiting[cls] = block;
            QB_POISON(block, size);
        }
    }
}

std::size_t WaitingBlocks(std::size_t bytes) {
    if (bytes > MaxBytes) {
        return 0;
    }
    const std::size_t cls = ClassOf(bytes);
    const std::size_t size = (cls + 1) * Grain;
    std::size_t count = 0;
    for (FreeBlock* block = pools.Waiting[cls]; block != nullptr;) {
        QB_UNPOISON(block, size);
        FreeBlock* next = block->Next;
        QB_POISON(block, size);
        block = next;
        ++count;
    }
    return count;
}

}  // namespace Engine::SmallPool
