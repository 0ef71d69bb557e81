#pragma once

#include <glm/vec3.hpp>

#include "engine/core/Behaviour.h"
#include "engine/core/Fields.h"

// A decoration that spins about its own axes: eulerAngles degrees per second
// for each unit of speed. It belongs to no namespace of the game, as it never
// has: it is the one script content names without one ("Rotate").
class Rotate final : public Engine::Behaviour {
  public:
    Rotate() = default;
    Rotate(const Rotate&) = default;

    float Speed() const { return speed; }
    glm::vec3 EulerAngles() const { return eulerAngles; }

    static void DescribeFields(Engine::Fields<Rotate>& fields);

  protected:
    void OnUpdate() override;

  private:
    float speed = 0.0f;
    glm::vec3 eulerAngles{0.0f};
};
