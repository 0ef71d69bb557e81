#pragma once

#include <cstdint>
#include <functional>

namespace Ecs {

// Names one entity of one world. The generation changes every time an id is
// recycled, so a handle kept after its entity was destroyed never names the
// entity that later reuses the id. Id 0 with generation 0 is the null handle;
// live entities always have a generation of at least 1.
struct Entity {
    std::uint32_t Id = 0;
    std::uint32_t Gen = 0;

    // Null is not the same as dead: a handle kept after its entity was
    // destroyed is not null. Life is World::IsAlive's to tell.
    constexpr bool IsNull() const { return Id == 0 && Gen == 0; }
    friend constexpr bool operator==(Entity, Entity) = default;
};

inline constexpr Entity NullEntity{};

}  // namespace Ecs

template <>
struct std::hash<Ecs::Entity> {
    std::size_t operator()(Ecs::Entity e) const noexcept {
        return std::hash<std::uint64_t>{}((std::uint64_t{e.Gen} << 32) | e.Id);
    }
};
