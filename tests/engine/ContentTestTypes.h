/*
 * Supplies a behaviour, two asset types and a nested struct whose described fields cover the kinds
 * of value that content can set. Each type lists its fields in a static DescribeFields, which
 * pairs a content name with a member. RegisterContentTestTypes then gives the behaviour and the
 * assets the type names that content uses. Fields not marked Optional have to be present.
 */
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Color.h"
#include "engine/core/Asset.h"
#include "engine/core/Fields.h"
#include "engine/core/Template.h"
#include "engine/files/ContentFile.h"

namespace EngineTest {

// A plain struct used as the element of Holder's list. Neither field is optional, so each element
// must give both.
struct Pair {
    Engine::Ref<Engine::SceneObject> First;
    Engine::Ref<Engine::SceneObject> Second;
    static void DescribeFields(Engine::Fields<Pair>& fields) {
        fields.Field("first", &Pair::First);
        fields.Field("second", &Pair::Second);
    }
};

class Tuning : public Engine::Asset {
  public:
    float Speed = 0;
    Engine::Ref<Engine::Template> Spawn;
    Engine::Ref<Engine::SceneObject> Anchor;
    // Refers to its own type, so assets can form chains or point back at each other.
    Engine::Ref<Tuning> Next;
    static void DescribeFields(Engine::Fields<Tuning>& fields) {
        fields.Field("speed", &Tuning::Speed);
        fields.Field("spawn", &Tuning::Spawn).Optional();
        fields.Field("anchor", &Tuning::Anchor).Optional();
        fields.Field("next", &Tuning::Next).Optional();
    }
};

// Has no fields of its own. It is a valid asset that is not a Tuning, so it does not fit a field
// such as Holder's settings.
class OtherAsset : public Engine::Asset {};

// Every kind of field content can set.
class Holder : public Engine::Behaviour {
  public:
    int Count = 0;
    float Speed = 0;
    bool Flag = false;
    std::string Title;
    glm::vec3 Offset{0.0f};
    // The scalar part comes first in this constructor, so the value is the identity rotation.
    glm::quat Turn{1, 0, 0, 0};
    Engine::Color Tint;
    Engine::Ref<Engine::SceneObject> Target;
    Engine::Ref<Probe> Script;
    Engine::Ref<Engine::Transform> Place;
    Engine::Ref<Engine::Template> Spawn;
    Engine::Ref<Tuning> Settings;
    Engine::ContentFile Mesh;
    std::vector<Engine::Ref<Engine::SceneObject>> Targets;
    std::vector<Pair> Pairs;

    static void DescribeFields(Engine::Fields<Holder>& fields) {
        // The only field of Holder without Optional, so the shortest valid Holder gives just a
        // count. The others keep their member defaults when left out.
        fields.Field("count", &Holder::Count);
        fields.Field("speed", &Holder::Speed).Optional();
        fields.Field("flag", &Holder::Flag).Optional();
        fields.Field("title", &Holder::Title).Optional();
        fields.Field("offset", &Holder::Offset).Optional();
        fields.Field("turn", &Holder::Turn).Optional();
        fields.Field("tint", &Holder::Tint).Optional();
        fields.Field("target", &Holder::Target).Optional();
        fields.Field("script", &Holder::Script).Optional();
        fields.Field("place", &Holder::Place).Optional();
        fields.Field("spawn", &Holder::Spawn).Optional();
        fields.Field("settings", &Holder::Settings).Optional();
        fields.Field("mesh", &Holder::Mesh).Optional();
        fields.Field("targets", &Holder::Targets).Optional();
        fields.Field("pairs", &Holder::Pairs).Optional();
    }
};

// Call this before loading content that uses these names. Pair is not registered, because it is
// reached only through Holder's field and never named as a type. Probe is left to the engine
// fixture, which registers it itself.
inline void RegisterContentTestTypes(Engine::TypeRegistry& types) {
    types.RegisterComponent<Holder>("Test.Holder");
    types.RegisterAsset<Tuning>("Test.Tuning");
    types.RegisterAsset<OtherAsset>("Test.Other");
}

}  // namespace EngineTest
