#pragma once

// The ECS framework: worlds, entity handles, component pools, filters, system
// groups with injection and one-frame types.
#include "ecs/Entity.h"
#include "ecs/Error.h"
#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/Systems.h"
#include "ecs/World.h"
