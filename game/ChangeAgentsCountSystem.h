#pragma once

#include <glm/vec3.hpp>

#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "game/CrowdComponents.h"
#include "game/Environment.h"
#include "game/FlowComponents.h"
#include "game/Settings.h"
#include "game/ViewScripts.h"

namespace Quellbank {

// Carries out one crowd size request per frame: lays the crowd out again in
// rings around the agents container, reusing the agents there are and
// spawning, with a short glow, the ones that are missing. A request for no
// agents at all loses the game.
class ChangeAgentsCountSystem final : public Ecs::System {
  public:
    // Where a new agent appears, local to the container: a little above the
    // ground, so it drops onto it rather than into it.
    static constexpr glm::vec3 SpawnLocalPosition{0.0f, 1.0f, 0.0f};
    static constexpr float GlowSeconds = 0.5f;
    static constexpr const char* GlowColorProperty = "_EmissionColor";
    // The largest crowd the game is drawn and simulated for, far beyond what
    // the levels give; a larger request (a tent multiplying an oversized
    // crowd, a typo in a test setting) is held here rather than spawning
    // agents without end.
    static constexpr int MaximumAgentsCount = 5000;
    static_assert(MaximumGroupAgentsCount <= MaximumAgentsCount,
                  "a group is made of agents too, and no more of them are drawn or simulated");

    void Run() { RunWhenChangeAgentsCountRequested(); }

    // The first waiting request, if any; the others wait for later frames.
    void RunWhenChangeAgentsCountRequested();
    void ChangeAgentsCountTo(int newAgentsCount);
    // Targets for the first count - deductible slots of a ring of count slots.
    void SpawnAgentsByCircle(float radius, int count, int deductible);
    // The next agent of this re-forming, in filter order, or a new one once
    // every existing agent has its place.
    Engine::Ref<PlayerAgent> GetNext();

  private:
    Engine::Ref<PlayerAgent> SpawnAgent();
    static void Glow(const Engine::SceneObject& agent);

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<PlayerAgentComponent>> _agentsFilter{this};
    Ecs::Injected<Ecs::Filter<ChangeAgentsCountRequest>> _changeCountRequest{this};
    Ecs::Injected<Settings> _settings{this};
    Ecs::Injected<Environment> _environment{this};
    // Position in _agentsFilter of the agent handed out last; -1 before the first.
    int _currentIndex = -1;
};

}  // namespace Quellbank
