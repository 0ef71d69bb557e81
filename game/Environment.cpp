/*
 * Picks one of three authored platform roots by the level number computed from the runtime's
 * stored preferences, and binds the component's references to the field names used in content.
 */
#include "game/Environment.h"

#include "engine/core/Runtime.h"
#include "game/Levels.h"

namespace Quellbank {

Engine::Ref<Engine::Transform> Environment::GetLevelPlatform() const {
    switch (Levels::GetLevelNumber(GetRuntime().GetPreferences())) {
        case 1:
            return platformsLevel1;
        case 2:
            return platformsLevel2;
        case 3:
            return platformsLevel3;
        default:
            // A number outside 1 to 3 gives an empty reference, so a caller has to check before it
            // dereferences the result.
            return {};
    }
}

void Environment::DescribeFields(Engine::Fields<Environment>& fields) {
    fields.Field("canvasEnvEnv", &Environment::canvasEnvEnv);
    fields.Field("camera", &Environment::camera);
    fields.Field("agentsContainer", &Environment::agentsContainer);
    fields.Field("playerAgentsCounterLabelPlace", &Environment::playerAgentsCounterLabelPlace);
    fields.Field("platformsLevel1", &Environment::platformsLevel1);
    fields.Field("platformsLevel2", &Environment::platformsLevel2);
    fields.Field("platformsLevel3", &Environment::platformsLevel3);
}

}  // namespace Quellbank
