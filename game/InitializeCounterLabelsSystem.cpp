/*
 * Gives each counted piece a label copied from the settings' template and links the two both ways:
 * a CounterLabelComponent on an entity holds the label, its place and the transform to follow,
 * while the place points back to the label. Groups and tents carry the component on the entity
 * they already have; the crowd gets a new one. Init covers just the entities its filters hold at
 * that moment, so those must be made before it runs.
 */
#include "game/InitializeCounterLabelsSystem.h"

#include "engine/base/Error.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "game/CounterLabelComponents.h"
#include "game/ViewScripts.h"

namespace Quellbank {
namespace {

// The place is looked for under the piece's own object, so a group or tent
// authored without one fails here, naming the missing place.
Engine::Ref<CounterLabelPlace> PlaceOf(const Engine::Component& piece) {
    return piece.Object().GetComponentInChildren<CounterLabelPlace>();
}

}  // namespace

void InitializeCounterLabelsSystem::Init() {
    InitializeAgentsContainerCounterLabels();
    InitializeEnemiesCounterLabels();
    InitializeAlliesCounterLabels();
    InitializeTentsCounterLabels();
}

void InitializeCounterLabelsSystem::InitializeAgentsContainerCounterLabels() {
    CounterLabelPlace& place = *_environment->PlayerAgentsCounterLabelPlace();
    const Engine::Ref<CounterLabel> label = NewCounterLabel();
    const Ecs::Entity entity = _world->NewEntity();
    // The crowd's number follows the container that moves the crowd, whatever
    // the place itself was authored to follow.
    _world->Set(entity, CounterLabelComponent{label, place,
                                              _environment->AgentsContainer()->GetTransform()});
    // The tag tells this label apart from those of groups and tents, which carry the same
    // component.
    _world->Add<PlayerCounterLabelTag>(entity);
    place.Counterlabel = label;
}

void InitializeCounterLabelsSystem::InitializeEnemiesCounterLabels() {
    // The walk sets a component on entities that exist already and creates none, which the world
    // would not take during a walk.
    for (const std::size_t i : *_enemiesFilter) {
        AddCounter(_enemiesFilter->GetEntity(i),
                   *PlaceOf(*_enemiesFilter->Get1(i).EnemiesReference));
    }
}

void InitializeCounterLabelsSystem::InitializeAlliesCounterLabels() {
    for (const std::size_t i : *_alliesFilter) {
        AddCounter(_alliesFilter->GetEntity(i), *PlaceOf(*_alliesFilter->Get1(i).AlliesReference));
    }
}

void InitializeCounterLabelsSystem::InitializeTentsCounterLabels() {
    for (const std::size_t i : *_tentsFilter) {
        AddCounter(_tentsFilter->GetEntity(i), *PlaceOf(*_tentsFilter->Get1(i).TentReference));
    }
}

void InitializeCounterLabelsSystem::AddCounter(Ecs::Entity entity,
                                               CounterLabelPlace& counterLabelPlace) {
    const Engine::Ref<CounterLabel> label = NewCounterLabel();
    // The follow target is the place's own here, unlike the crowd's.
    _world->Set(entity,
                CounterLabelComponent{label, counterLabelPlace, counterLabelPlace.FollowTarget()});
    counterLabelPlace.Counterlabel = label;
}

Engine::Ref<CounterLabel> InitializeCounterLabelsSystem::NewCounterLabel() {
    Engine::UiRect& container = *_environment->CanvasEnv().CounterLabelsContainer();
    const Engine::Ref<Engine::SceneObject> label = container.GetScene().Instantiate(
        *_settings->CounterLabelTemplate(), &container.GetTransform());
    Engine::Ref<CounterLabel> counterLabel = label->GetComponent<CounterLabel>();
    // The component must sit on the root, so one on a child of the template still ends here; the
    // error names the template, not the copy.
    if (!counterLabel) {
        throw Engine::MissingComponentError(_settings->CounterLabelTemplate()->Describe() +
                                            " has no CounterLabel on its root");
    }
    return counterLabel;
}

}  // namespace Quellbank
