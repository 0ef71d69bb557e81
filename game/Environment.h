#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Camera.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"
#include "game/CanvasEnvironment.h"
#include "game/CounterLabelPlace.h"
#include "game/MarkerScripts.h"

namespace Quellbank {

// The scene's fixed objects, authored once, so that no system has to search
// the scene for them.
class Environment final : public Engine::Component {
  public:
    const CanvasEnvironment& CanvasEnv() const { return canvasEnvEnv; }
    const Engine::Ref<Engine::Camera>& Camera() const { return camera; }
    // Player agents are its children; its transform moves the crowd.
    const Engine::Ref<Quellbank::AgentsContainer>& AgentsContainer() const {
        return agentsContainer;
    }
    const Engine::Ref<CounterLabelPlace>& PlayerAgentsCounterLabelPlace() const {
        return playerAgentsCounterLabelPlace;
    }
    // The roots of the three authored layouts.
    const Engine::Ref<Engine::Transform>& PlatformsLevel1() const { return platformsLevel1; }
    const Engine::Ref<Engine::Transform>& PlatformsLevel2() const { return platformsLevel2; }
    const Engine::Ref<Engine::Transform>& PlatformsLevel3() const { return platformsLevel3; }

    // The root of the layout the level rule picks for the stored level now;
    // asks the rule afresh on every call.
    Engine::Ref<Engine::Transform> GetLevelPlatform() const;

    static void DescribeFields(Engine::Fields<Environment>& fields);

  private:
    CanvasEnvironment canvasEnvEnv;
    Engine::Ref<Engine::Camera> camera;
    Engine::Ref<Quellbank::AgentsContainer> agentsContainer;
    Engine::Ref<CounterLabelPlace> playerAgentsCounterLabelPlace;
    Engine::Ref<Engine::Transform> platformsLevel1;
    Engine::Ref<Engine::Transform> platformsLevel2;
    Engine::Ref<Engine::Transform> platformsLevel3;
};

}  // namespace Quellbank
