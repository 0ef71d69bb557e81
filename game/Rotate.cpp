/*
 * Turns the object a little each frame in proportion to frame time: speed 2 with eulerAngles.y 45
 * gives 90 degrees per second.
 */
#include "game/Rotate.h"

#include "engine/base/Time.h"
#include "engine/core/Transform.h"

void Rotate::OnUpdate() {
    GetTransform().Rotate(eulerAngles * speed * GetTime().DeltaTime(), Engine::Space::Self);
}

void Rotate::DescribeFields(Engine::Fields<Rotate>& fields) {
    fields.Field("speed", &Rotate::speed);
    fields.Field("eulerAngles", &Rotate::eulerAngles);
}
