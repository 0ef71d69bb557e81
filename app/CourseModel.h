#pragma once

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "app/WorldBox.h"

namespace Engine {
class SceneObject;
class Transform;
}  // namespace Engine

// One platform set as the content check sees it: where its ground, water,
// rafts, triggers, groups, tents and stairs are in the world, taken from the
// loaded objects before any script has run. Only what the game would find is
// taken: objects active within the set, with each island container showing
// the variant it asks for.
namespace Quellbank::Host {

// A marker script (jump, river, finish) and the trigger boxes of its object.
struct MarkedTrigger {
    std::string Path;
    std::vector<WorldBox> Boxes;
    // Its object has a collider that is not a trigger box: it would block
    // agents or give no contact.
    bool HasOtherCollider = false;
};

struct RaftPiece {
    std::string Path;
    // Local x in its parent, the lane the raft wraps in.
    float LocalX = 0.0f;
    // The solid boxes it carries, where they stand as authored.
    std::vector<WorldBox> Decks;
    // The world height of the raft's origin as authored; the swing replaces
    // it, so the decks are measured from it.
    float OriginY = 0.0f;
    // Its parent's world x: the centre of the lane.
    float LaneCentreX = 0.0f;
};

struct GroupPiece {
    enum class Kind { Allies, Enemies };
    Kind What = Kind::Allies;
    std::string Path;
    glm::vec3 Position{0.0f};
    int AgentsCount = 0;
    bool HasLabelPlace = false;
    bool HasOwnCollider = false;
};

struct TentPiece {
    std::string Path;
    glm::vec3 Position{0.0f};
    int Multiplier = 0;
    bool HasLabelPlace = false;
    // The first collider of its object, which the tent switches off on entry.
    bool FirstColliderIsTrigger = false;
    std::vector<WorldBox> Triggers;
};

struct StepPiece {
    std::string Path;
    bool HasLabel = false;
    std::vector<WorldBox> Triggers;
};

struct CourseModel {
    std::string RootPath;
    // Solid boxes that are not part of a raft: islands and the like.
    std::vector<WorldBox> Ground;
    std::vector<MarkedTrigger> Jumps;
    std::vector<MarkedTrigger> Rivers;
    std::vector<MarkedTrigger> Finishes;
    std::vector<RaftPiece> Rafts;
    std::vector<GroupPiece> Groups;
    std::vector<TentPiece> Tents;
    int StairsGenerators = 0;
    // Of the first generator, in hierarchy order.
    std::vector<StepPiece> Steps;
    int Confetti = 0;
    int ConfettiPairs = 0;
    // Pairs that lack one of their two effects.
    int ConfettiPairsIncomplete = 0;
    int IslandContainers = 0;
    // Island containers without both their variants.
    std::vector<std::string> IncompleteIslandContainers;
    int PitIslands = 0;
    // Pit islands shown with no river trigger in them.
    std::vector<std::string> PitsWithoutWater;
};

// Reads the set under root. Applies each island container's choice of
// variant to the loaded objects.
CourseModel ReadCourse(Engine::Transform& root);

// "PlatformsLevel1/River/Rafts/Raft": the object's names from the top of the
// scene.
std::string PathOf(const Engine::SceneObject& object);

}  // namespace Quellbank::Host
