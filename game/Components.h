#pragma once

// Every component, tag, request and event of the game.
#include "game/CounterLabelComponents.h"
#include "game/CrowdComponents.h"
#include "game/FlowComponents.h"
#include "game/LevelComponents.h"
