#include "game/MoveRaftsSystem.h"

#include <cmath>
#include <glm/vec3.hpp>

#include "engine/core/Runtime.h"
#include "game/ViewScripts.h"

namespace Quellbank {

void MoveRaftsSystem::Run() {
    if (!_gameOverFilter->IsEmpty()) {
        return;
    }
    MoveRafts();
    RaftSwinging();
}

// A shift per frame, not per second: the steering is a per-frame movement too.
void MoveRaftsSystem::MoveRafts() {
    const float steering = _inputFilter->IsEmpty() ? 0.0f : _inputFilter->Get1(0).XAxisDelta;
    const float shift = _settings->RaftsSpeed() * steering;
    for (const std::size_t i : *_raftsFilter) {
        RaftComponent& raft = _raftsFilter->Get1(i);
        Raft* view = raft.RaftReference.Get();
        if (view == nullptr) {
            // A raft that is gone carries nobody any further.
            raft.XOffsetPerFrame = 0.0f;
            continue;
        }
        Engine::Transform& transform = view->GetTransform();
        const glm::vec3 from = transform.LocalPosition();
        float x = from.x + shift;
        // Exactly on a bound stays put.
        if (x > LaneHalfWidth) {
            x -= LaneWidth;
        }
        if (x < -LaneHalfWidth) {
            x += LaneWidth;
        }
        // The wrap jump is part of it, so a crowd on board wraps with its raft.
        raft.XOffsetPerFrame = x - from.x;
        transform.SetLocalPosition({x, from.y, from.z});
    }
}

// One phase for all: the rafts rise and fall together, at a height set
// outright rather than added to where they were authored.
void MoveRaftsSystem::RaftSwinging() {
    const float time = static_cast<float>(Engine::Runtime::Current().GetTime().GameTime());
    const float height =
        _settings->RaftSwingingAmplitude() * std::sin(_settings->RaftSwingingFrequency() * time);
    for (const std::size_t i : *_raftsFilter) {
        Raft* view = _raftsFilter->Get1(i).RaftReference.Get();
        if (view == nullptr) {
            continue;
        }
        Engine::Transform& transform = view->GetTransform();
        const glm::vec3 at = transform.Position();
        transform.SetPosition({at.x, height, at.z});
    }
}

}  // namespace Quellbank
