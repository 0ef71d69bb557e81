#pragma once

#include <cstdint>
#include <span>

#include "engine/physics/RaycastHit.h"

namespace Pellorin::SceneBridge {

// Ray queries as data: a request on an entity, answered later in the same run
// phase by the raycast systems with a result on the same entity. Requests and
// results go at the one-frame removals of AddPhysicsBridgeSystemsTo.

struct RaycastRequest {
    Engine::Ray Ray;  // world space
    // The longest distance along the ray that is tested, in world units.
    float Distance = 0.0f;
    // One bit per physics layer; Engine::AllLayers tests every layer.
    std::uint32_t LayerMask = 0;
};

struct RaycastResultComponent {
    // Names no collider when the ray hit nothing.
    Engine::RaycastHit RaycastHit;
};

struct RaycastAllRequest {
    Engine::Ray Ray;
    float Distance = 0.0f;
    std::uint32_t LayerMask = 0;
    // The requester's buffer; its length is the most hits reported.
    std::span<Engine::RaycastHit> RaycastHits;
};

struct RaycastAllResultComponent {
    // The request's buffer: with one buffer shared by several requests, each
    // result sees the last query's hits, with its own count.
    std::span<Engine::RaycastHit> RaycastHits;
    // The leading entries of RaycastHits that hold this query's hits, in the
    // physics engine's order.
    std::int32_t HitsCount = 0;
};

}  // namespace Pellorin::SceneBridge
