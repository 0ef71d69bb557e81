/*
 * Shows one of two island variants by activating it and deactivating the other, and declares the
 * fields behind that choice.
 */
#include "game/IslandContainer.h"

#include <string>

#include "engine/core/SceneObject.h"

namespace Quellbank {

void IslandContainer::ShowChosenIsland() {
    fullIsland->Object().SetActive(!withPit);
    withPitIsland->Object().SetActive(withPit);
}

void IslandContainer::DescribeFields(Engine::Fields<IslandContainer>& fields) {
    fields.Field("fullIsland", &IslandContainer::fullIsland);
    fields.Field("withPitIsland", &IslandContainer::withPitIsland);
    fields.Field("withPit", &IslandContainer::withPit);
    fields.Check([](const IslandContainer& container) -> std::string {
        // With one island in both fields and withPit false, ShowChosenIsland would activate it and
        // then hide it again. Two empty fields pass.
        if (container.fullIsland && container.fullIsland == container.withPitIsland) {
            return "fullIsland and withPitIsland are the same island; the variants are two";
        }
        return {};
    });
}

}  // namespace Quellbank
