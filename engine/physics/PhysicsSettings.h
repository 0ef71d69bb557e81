#pragma once

#include <glm/vec3.hpp>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"

namespace Engine {

// Two layers whose objects never meet: no contacts between them, nothing
// pushed. The order of the two does not matter.
struct LayerPair {
    int A = 0;
    int B = 0;
    static void DescribeFields(Fields<LayerPair>& fields);
};

// How the 3D physics of a scene is set up, as content authors it:
//
//   {"type": "Engine.PhysicsSettings",
//    "fields": {"gravity": [0, -9.81, 0],
//               "ignoredLayerPairs": [{"a": 8, "b": 9}, {"a": 9, "b": 9}],
//               "queriesHitTriggers": true}}
//
// Every layer meets every other unless a pair says otherwise.
class PhysicsSettings final : public Asset {
  public:
    glm::vec3 Gravity() const { return gravity_; }
    const std::vector<LayerPair>& IgnoredLayerPairs() const { return ignoredLayerPairs_; }
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }

    static void DescribeFields(Fields<PhysicsSettings>& fields);

  private:
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    std::vector<LayerPair> ignoredLayerPairs_;
    bool queriesHitTriggers_ = true;
};

// Hands its settings to the physics world of its scene when it is created, so a
// scene names its physics settings the way it names any other asset. Settings
// changed by code later stay until the scene goes.
class PhysicsSetup final : public Component {
  public:
    PhysicsSetup() = default;
    PhysicsSetup(const PhysicsSetup&) = default;

    const Ref<PhysicsSettings>& Settings() const { return settings_; }

    static void DescribeFields(Fields<PhysicsSetup>& fields);

  protected:
    void OnCreate() override;

  private:
    Ref<PhysicsSettings> settings_;
};

}  // namespace Engine
