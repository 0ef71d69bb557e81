#pragma once

#include <cstddef>
#include <new>

namespace Engine::SmallPool {

// Memory for the engine's many small things: scene objects, components and
// the anchors of references. A freed block waits in a list of its size and is
// the next one of that size handed out, so a crowd that loses a thousand
// members and gains a thousand more puts each newcomer's parts where one lost
// member's parts were, side by side as they were, and freeing never has to
// merge blocks the way a general allocator does. New blocks are cut one after
// the other from large slabs, so the parts of a new thing made together sit
// together. Slabs are kept for the life of the thread; blocks larger than
// MaxBytes come from the general allocator.
//
// Each thread has pools of its own. A block may be freed on a thread other
// than the one it came from; it then serves that thread.
inline constexpr std::size_t MaxBytes = 1024;
inline constexpr std::size_t Grain = 16;

// A block of at least bytes, aligned to Grain; throws std::bad_alloc.
void* Allocate(std::size_t bytes);
// Gives back a block from Allocate with the same byte count.
void Free(void* block, std::size_t bytes) noexcept;

// Puts every list of waiting blocks in address order, so that what is made
// next takes the blocks low in memory one after the other rather than in the
// order the last things happened to go. For after a whole scene has gone.
void Tidy();

// How many blocks of this many bytes wait to be handed out again (for tests).
std::size_t WaitingBlocks(std::size_t bytes);

// An allocator over the pools, for containers and std::allocate_shared.
template <class T>
struct Allocator {
    using value_type = T;

    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}

    T* allocate(std::size_t count) {
        static_assert(alignof(T) <= Grain, "the pools align blocks to Grain");
        return static_cast<T*>(Allocate(count * sizeof(T)));
    }
    void deallocate(T* block, std::size_t count) noexcept { Free(block, count * sizeof(T)); }

    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace Engine::SmallPool

namespace Engine {

// Derive from this to have new and delete of the class take its memory from
// the small pools. Over-aligned classes keep the general allocator.
struct PooledAllocation {
    static void* operator new(std::size_t bytes) { return SmallPool::Allocate(bytes); }
    static void operator delete(void* block, std::size_t bytes) noexcept {
        SmallPool::Free(block, bytes);
    }
    static void* operator new(std::size_t bytes, std::align_val_t alignment) {
        return ::operator new(bytes, alignment);
    }
    static void operator delete(void* block, std::size_t bytes,
                                std::align_val_t alignment) noexcept {
        ::operator delete(block, bytes, alignment);
    }
    static void* operator new(std::size_t, void* where) noexcept { return where; }
    static void operator delete(void*, void*) noexcept {}
};

}  // namespace Engine
