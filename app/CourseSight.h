#pragma once

#include <glm/vec2.hpp>
#include <vector>

#include "app/WorldBox.h"
#include "engine/base/Ref.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace Engine {
class Scene;
}

// What the pilot sees of a course: the ground the crowd can run on, the
// rivers with their rafts, the groups and tents standing on the way. Only
// shown objects are looked at, and only where they are and what their labels
// say; nothing of the game's own bookkeeping.
namespace Quellbank::Host {

struct SeenRaft {
    Engine::Ref<Engine::Transform> Body;
    // Half the deck's width, from the raft's centre.
    float HalfWidth = 0.0f;
};

// The rafts of one river, which slide together.
struct SeenRiver {
    std::vector<SeenRaft> Rafts;
    // Where the decks begin and end along the course.
    float Start = 0.0f;
    float End = 0.0f;
    // Once the front of the crowd is past this, its first runners have come
    // down from the jump onto a raft (a jump always spans 6 units of the run).
    float Boarded = 0.0f;
    // The jump at the far end: from here on the rafts no longer carry the crowd.
    float Exit = 0.0f;
};

struct SeenGroup {
    Engine::Ref<Engine::SceneObject> Object;
    bool Allies = true;
    // The number on its label.
    int Count = 0;
    // Its centre on the ground (x, z).
    glm::vec2 At{0.0f};
    // How far from its centre its outermost runner stands.
    float Spread = 0.0f;
};

struct SeenTent {
    float Z = 0.0f;
    int Multiplier = 1;
};

struct CourseSight {
    std::vector<WorldBox> Ground;
    // In the order the crowd meets them.
    std::vector<SeenRiver> Rivers;
    std::vector<SeenGroup> Groups;
    std::vector<SeenTent> Tents;

    // Some ground whose top is at the running height covers (x, z).
    bool IsGround(float x, float z) const;
};

// Looks at the shown course once its groups stand in their rings. The crowd's
// own runners (under crowd) are not part of the course.
CourseSight LookAtCourse(const Engine::Scene& scene, const Engine::Transform& crowd);

// Where the crowd is: its runners' middle on the ground, how far it reaches
// sideways from there, its front and back along the course and its size.
struct SeenCrowd {
    int Count = 0;
    float X = 0.0f;
    float HalfWidth = 0.0f;
    float Front = 0.0f;
    float Back = 0.0f;
};

SeenCrowd LookAtCrowd(const Engine::Transform& crowd);

}  // namespace Quellbank::Host
