/*
 * Hands routines to the scene under this behaviour as owner, and flags behaviours that inherit the
 * empty OnUpdate.
 */
#include "engine/core/Behaviour.h"

#include "engine/core/Scene.h"

namespace Engine {

RoutineHandle Behaviour::StartRoutine(Routine routine) {
    return GetScene().StartRoutine(*this, std::move(routine));
}

void Behaviour::OnUpdate() {
    updateless_ = true;
}

void Behaviour::StopAllRoutines() {
    GetScene().Routines().StopOwnedBy(*this);
}

}  // namespace Engine
