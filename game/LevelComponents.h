#pragma once

#include "engine/base/Ref.h"

// The level's pieces, one entity each, made when the gameplay world is built.
namespace Quellbank {

class Allies;
class AllyAgent;
class Enemies;
class EnemyAgent;
class Raft;
class Tent;

struct RaftComponent {
    Engine::Ref<Raft> RaftReference;
    // How far the raft slid sideways (local x) in the latest run phase.
    float XOffsetPerFrame = 0.0f;
};

struct AlliesComponent {
    Engine::Ref<Allies> AlliesReference;
    int AgentsCount = 0;
};

struct AllyAgentComponent {
    Engine::Ref<AllyAgent> AllyAgentReference;
};

struct EnemiesComponent {
    Engine::Ref<Enemies> EnemiesReference;
    // The group's size when the level was set up; never changed.
    int AgentsCount = 0;
};

struct EnemyAgentComponent {
    Engine::Ref<EnemyAgent> EnemyAgentReference;
};

struct TentComponent {
    Engine::Ref<Tent> TentReference;
    float Multiplier = 0.0f;
};

}  // namespace Quellbank
