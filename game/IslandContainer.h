#pragma once

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/MarkerScripts.h"

namespace Quellbank {

// A piece of the course authored in two variants, one of them with a pit:
// withPit picks which one the level shows, as soon as the object exists.
class IslandContainer final : public Engine::Component {
  public:
    const Engine::Ref<Island>& FullIsland() const { return fullIsland; }
    const Engine::Ref<Island>& WithPitIsland() const { return withPitIsland; }
    bool WithPit() const { return withPit; }

    // Shows the variant withPit asks for and hides the other one.
    void ShowChosenIsland();

    static void DescribeFields(Engine::Fields<IslandContainer>& fields);

  protected:
    void OnCreate() override { ShowChosenIsland(); }

  private:
    Engine::Ref<Island> fullIsland;
    Engine::Ref<Island> withPitIsland;
    bool withPit = false;
};

}  // namespace Quellbank
