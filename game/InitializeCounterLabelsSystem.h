#pragma once

#include "ecs/Entity.h"
#include "ecs/Filter.h"
#include "ecs/System.h"
#include "ecs/World.h"
#include "engine/base/Ref.h"
#include "game/CounterLabel.h"
#include "game/CounterLabelPlace.h"
#include "game/Environment.h"
#include "game/LevelComponents.h"
#include "game/Settings.h"

namespace Quellbank {

// Hangs a floating number over the crowd and over every ally group, enemy
// group and tent of the level, once, when the level is set up; each label
// then lives until its place goes.
class InitializeCounterLabelsSystem final : public Ecs::System {
  public:
    void Init();

    // A new label for place, carried by entity (replacing any label it had).
    void AddCounter(Ecs::Entity entity, CounterLabelPlace& counterLabelPlace);

  private:
    void InitializeAgentsContainerCounterLabels();
    void InitializeEnemiesCounterLabels();
    void InitializeAlliesCounterLabels();
    void InitializeTentsCounterLabels();
    // A copy of the label template under the UI's label container.
    Engine::Ref<CounterLabel> NewCounterLabel();

    Ecs::Injected<Ecs::World> _world{this};
    Ecs::Injected<Ecs::Filter<AlliesComponent>> _alliesFilter{this};
    Ecs::Injected<Ecs::Filter<EnemiesComponent>> _enemiesFilter{this};
    Ecs::Injected<Ecs::Filter<TentComponent>> _tentsFilter{this};
    Ecs::Injected<Settings> _settings{this};
    Ecs::Injected<Environment> _environment{this};
};

}  // namespace Quellbank
