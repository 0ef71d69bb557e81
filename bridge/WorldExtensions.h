#pragma once

#include <concepts>
#include <utility>

#include "ecs/Entity.h"
#include "ecs/Filter.h"
#include "ecs/World.h"

// Almost every entity of the game is born with exactly one component; these
// make that one call. Both the game and the bridge create entities through them.
namespace Pellorin::WorldExtensions {

// A new entity carrying one default T (all fields zero, false or null). It is
// in every matching filter at once; a filter being walked takes it when its
// walk ends.
template <class T>
Ecs::Entity NewEntityWith(Ecs::World& world) {
    const Ecs::Entity entity = world.NewEntity();
    world.Add<T>(entity);
    return entity;
}

// A new entity carrying one T equal to component, in the filters as above.
template <class T>
Ecs::Entity NewEntityWith(Ecs::World& world, T component) {
    const Ecs::Entity entity = world.NewEntity();
    world.Set<T>(entity, std::move(component));
    return entity;
}

// Calls action with each entity the filter holds when the walk starts, in filter
// order. The filter is locked meanwhile; entities entering or leaving it are
// applied afterwards, also when action throws (the exception then propagates
// and the rest of the entities are not visited). An entity destroyed by an
// earlier call is still handed over: test it with World::IsAlive.
template <class Action>
requires std::invocable<Action&, Ecs::Entity>
void ForEachEntity(Ecs::FilterBase& filter, Action&& action) {
    for (const std::size_t i : filter) {
        action(filter.GetEntity(i));
    }
}

}  // namespace Pellorin::WorldExtensions
