#pragma once

#include <array>

#include "app/ContentFindings.h"
#include "app/CourseChecks.h"
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Quellbank::Host {

// What the course rules work on, as far as the scene provides it.
struct SceneCourses {
    // The three platform sets; an entry is empty when the scene lacks it.
    std::array<Engine::Ref<Engine::Transform>, 3> Sets;
    CourseRules Rules;
};

// The rules for the scene's fixed objects, its UI and the Settings asset with
// its templates: one root of each kind, every reference the game reads set,
// the result screen and restart button laid out so a lost run can be
// restarted, the crowd's container empty, the camera behind and above the
// crowd, and templates that carry what the game asks of them.
SceneCourses CheckScene(const Engine::ObjectStore& objects, ContentFindings& findings);

}  // namespace Quellbank::Host
