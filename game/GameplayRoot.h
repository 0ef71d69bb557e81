#pragma once

#include <memory>

#include "ecs/Systems.h"
#include "ecs/World.h"
#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"
#include "game/Environment.h"
#include "game/Settings.h"
#include "game/TestSettings.h"

namespace Quellbank {

// Owns the world every run takes place in. It builds nothing until the start
// menu calls Initialize; from then on it runs the gameplay systems every frame
// until the scene goes.
class GameplayRoot final : public Engine::Behaviour {
  public:
    GameplayRoot() = default;
    // The world and its systems belong to this object alone.
    GameplayRoot(const GameplayRoot&) = delete;
    ~GameplayRoot() override;

    const Engine::Ref<Quellbank::Settings>& Settings() const { return settings; }
    const Engine::Ref<Quellbank::Environment>& Environment() const { return environment; }
    const Engine::Ref<Quellbank::TestSettings>& TestSettings() const { return testSettings; }

    // Builds the gameplay world, its systems in their fixed order, and runs
    // their init phase. Once per scene load; a second call changes nothing.
    void Initialize();

    // The gameplay world, or null before Initialize.
    Ecs::World* GetWorld() const { return _world.get(); }
    // The gameplay system group, for looking at (its timings), or null before Initialize.
    const Ecs::Systems* GetSystems() const { return _systems.get(); }

    static void DescribeFields(Engine::Fields<GameplayRoot>& fields);

  protected:
    void OnUpdate() override;
    void OnTeardown() override;

  private:
    Engine::Ref<Quellbank::Settings> settings;
    Engine::Ref<Quellbank::Environment> environment;
    Engine::Ref<Quellbank::TestSettings> testSettings;
    std::unique_ptr<Ecs::World> _world;
    std::unique_ptr<Ecs::Systems> _systems;
};

}  // namespace Quellbank
