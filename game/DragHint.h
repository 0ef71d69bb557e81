#pragma once

#include <glm/vec2.hpp>
#include <optional>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

namespace Quellbank {

// Shows a new player that a sideways drag moves the rafts: its first child
// (the finger) slides to and fro from where it was authored until the first
// drag, and then the whole hint goes.
class DragHint final : public Engine::Behaviour {
  public:
    // Canvas units to either side, and seconds for a whole to and fro.
    float Travel = 160.0f;
    float Period = 1.6f;

    static void DescribeFields(Engine::Fields<DragHint>& fields) {
        fields.Field("travel", &DragHint::Travel).Optional().Range(0.0f, 2000.0f);
        fields.Field("period", &DragHint::Period).Optional().Range(0.1f, 60.0f);
    }

  protected:
    void OnUpdate() override;

  private:
    std::optional<glm::vec2> home_;
};

}  // namespace Quellbank
