#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Fields.h"
#include "engine/physics/Collider.h"
#include "game/EcsViewObject.h"

// The scripts that stand for the game's scene objects in the world. The
// interaction systems recognise what an agent touched by which of these the
// touched object carries.
namespace Quellbank {

class PlayerAgent final : public EcsViewObject {
  public:
    const Engine::Ref<Engine::Collider>& Collider() const { return collider; }

    static void DescribeFields(Engine::Fields<PlayerAgent>& fields) {
        fields.Field("collider", &PlayerAgent::collider);
    }

  private:
    Engine::Ref<Engine::Collider> collider;
};

class AllyAgent final : public EcsViewObject {};

class EnemyAgent final : public EcsViewObject {
  public:
    const Engine::Ref<Engine::Collider>& Collider() const { return collider; }

    static void DescribeFields(Engine::Fields<EnemyAgent>& fields) {
        fields.Field("collider", &EnemyAgent::collider);
    }

  private:
    Engine::Ref<Engine::Collider> collider;
};

// The upper bound keeps a typo in a level from spawning agents without end.
// A group is spawned as agents of its own, so it is held to the largest crowd
// (ChangeAgentsCountSystem): one group alone may fill the crowd, and a crowd
// that joins a group and outgrows that is held there.
inline constexpr int MaximumGroupAgentsCount = 5000;

class Allies final : public EcsViewObject {
  public:
    int AgentsCount = 0;

    static void DescribeFields(Engine::Fields<Allies>& fields) {
        fields.Field("agentsCount", &Allies::AgentsCount).Range(0, MaximumGroupAgentsCount);
    }
};

class Enemies final : public EcsViewObject {
  public:
    int AgentsCount = 0;

    static void DescribeFields(Engine::Fields<Enemies>& fields) {
        fields.Field("agentsCount", &Enemies::AgentsCount).Range(0, MaximumGroupAgentsCount);
    }
};

inline constexpr int MaximumTentMultiplier = 100;

class Tent final : public EcsViewObject {
  public:
    int AgentsCountMultiplier = 0;

    static void DescribeFields(Engine::Fields<Tent>& fields) {
        fields.Field("agentsCountMultiplier", &Tent::AgentsCountMultiplier)
            .Range(0, MaximumTentMultiplier);
    }
};

class Raft final : public EcsViewObject {};

class Pit final : public EcsViewObject {};

}  // namespace Quellbank
