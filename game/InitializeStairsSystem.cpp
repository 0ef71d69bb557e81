#include "game/InitializeStairsSystem.h"

#include "bridge/PhysicsBridge.h"
#include "game/StairMultiplier.h"
#include "game/StairStep.h"
#include "game/StairsGenerator.h"

namespace Quellbank {

// The steps are taken in hierarchy order, which is the order the generator
// built them in: bottom step first.
void InitializeStairsSystem::InitializeStairs() {
    const Engine::Ref<Engine::Transform> platform = _environment->GetLevelPlatform();
    const Engine::Ref<StairsGenerator> generator =
        platform->Object().GetComponentInChildren<StairsGenerator>();
    float multiplier = StairMultiplier::First;
    int number = 1;
    for (const Engine::Ref<StairStep>& step :
         generator->Object().GetComponentsInChildren<StairStep>()) {
        step->MultiplierLabel()->SetText(StairMultiplier::Label(multiplier));
        step->Multiplier = multiplier;
        step->Number = number++;
        step->Object().AddComponent<Pellorin::SceneBridge::TriggerEnterTracker>();
        multiplier += StairMultiplier::Step;
    }
}

}  // namespace Quellbank
