#pragma once

#include <memory>

#include "ecs/Systems.h"
#include "ecs/World.h"
#include "engine/base/Ref.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace Quellbank {

class GameplayRoot;

// The game's entry: the start menu's small world, which shows the level's
// platform set, wires the buttons and hands over to the gameplay root.
class ApplicationRoot final : public Engine::Behaviour {
  public:
    static constexpr int TargetFrameRate = 60;

    ApplicationRoot() = default;
    // The world and its systems belong to this object alone.
    ApplicationRoot(const ApplicationRoot&) = delete;
    ~ApplicationRoot() override;

    // The menu world, or null once it has gone.
    Ecs::World* GetWorld() const { return _world.get(); }
    // The menu's system group, for looking at (its timings), or null once it has gone.
    const Ecs::Systems* GetSystems() const { return _systems.get(); }
    const Engine::Ref<GameplayRoot>& GetGameplayRoot() const { return gameplayRoot; }

    static void DescribeFields(Engine::Fields<ApplicationRoot>& fields);

  protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnTeardown() override;

  private:
    void Initialize();

    Engine::Ref<GameplayRoot> gameplayRoot;
    std::unique_ptr<Ecs::World> _world;
    std::unique_ptr<Ecs::Systems> _systems;
};

}  // namespace Quellbank
