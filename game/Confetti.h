#pragma once

#include <vector>

#include "engine/base/Ref.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/fx/ParticleEffect.h"

namespace Quellbank {

// Two effects that burst together.
struct ParticleSystemPair {
    Engine::Ref<Engine::ParticleEffect> First;
    Engine::Ref<Engine::ParticleEffect> Second;

    static void DescribeFields(Engine::Fields<ParticleSystemPair>& fields) {
        fields.Field("first", &ParticleSystemPair::First);
        fields.Field("second", &ParticleSystemPair::Second);
    }
};

// The bursts of a platform set's win, played pair after pair.
class Confetti final : public Engine::Component {
  public:
    std::vector<ParticleSystemPair> Particles;

    static void DescribeFields(Engine::Fields<Confetti>& fields) {
        fields.Field("particles", &Confetti::Particles);
    }
};

}  // namespace Quellbank
