/*
 * Registers the four bridges and their trackers with a type registry, each under a name derived
 * from its C++ type.
 */
#include "bridge/ComponentTypes.h"

#include "bridge/EventSystemBridge.h"
#include "bridge/MouseEventsBridge.h"
#include "bridge/Physics2dBridge.h"
#include "bridge/PhysicsBridge.h"
#include "engine/core/TypeRegistry.h"

namespace Pellorin::SceneBridge {
namespace {

// The comma fold makes one RegisterComponent call per type, in the order listed. Since the name
// comes from typeid, renaming a class or moving it to another namespace also changes the name that
// content has to use.
template <class... T>
void RegisterAll(Engine::TypeRegistry& types) {
    (types.RegisterComponent<T>(QualifiedName(typeid(T))), ...);
}

}  // namespace

void RegisterComponentTypes(Engine::TypeRegistry& types) {
    // These lists are written by hand, so a new bridge or tracker has to be added to one.
    RegisterAll<PhysicsBridge, EventSystemBridge, MouseEventsBridge, Physics2dBridge>(types);
    RegisterAll<TriggerEnterTracker, TriggerExitTracker, TriggerStayTracker, CollisionEnterTracker,
                CollisionExitTracker, CollisionStayTracker>(types);
    RegisterAll<TriggerEnter2dTracker, TriggerExit2dTracker, TriggerStay2dTracker,
                CollisionEnter2dTracker, CollisionExit2dTracker, CollisionStay2dTracker>(types);
    RegisterAll<PointerEnterTracker, PointerExitTracker, PointerDownTracker, PointerUpTracker,
                PointerClickTracker, BeginDragTracker, DragTracker, EndDragTracker, DropTracker>(
        types);
    RegisterAll<MouseEnterTracker, MouseExitTracker, MouseDownTracker, MouseUpTracker,
                MouseUpAsButtonTracker>(types);
}

}  // namespace Pellorin::SceneBridge
