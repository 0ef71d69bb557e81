/*
 * Describes the physics settings and their carrier component as named fields, and applies the
 * settings to the scene's physics world when that component is created.
 */
#include "engine/physics/PhysicsSettings.h"

#include "engine/core/Fields.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Physics.h"

namespace Engine {

void LayerPair::DescribeFields(Fields<LayerPair>& fields) {
    // Layers count from zero, so the highest one is LayerCount - 1.
    fields.Field("a", &LayerPair::A).Range(0, SceneObject::LayerCount - 1);
    fields.Field("b", &LayerPair::B).Range(0, SceneObject::LayerCount - 1);
}

void PhysicsSettings::DescribeFields(Fields<PhysicsSettings>& fields) {
    fields.Field("gravity", &PhysicsSettings::gravity_).Optional();
    fields.Field("ignoredLayerPairs", &PhysicsSettings::ignoredLayerPairs_).Optional();
    fields.Field("queriesHitTriggers", &PhysicsSettings::queriesHitTriggers_).Optional();
}

void PhysicsSetup::DescribeFields(Fields<PhysicsSetup>& fields) {
    fields.Field("settings", &PhysicsSetup::settings_);
}

void PhysicsSetup::OnCreate() {
    // With no settings referenced, nothing is applied and this method does not ask for the scene's
    // world.
    if (const PhysicsSettings* settings = settings_.Get()) {
        Physics::Of(GetScene()).Apply(*settings);
    }
}

}  // namespace Engine
