/*
 * Turns the running scene into the plain numbers the autopilot steers by, with z as the running
 * direction. The course is gathered in two steps: a walk over the active objects collects rafts,
 * decks, jumps, ground, groups and tents, then the rafts are joined into rivers and the lists are
 * sorted along z. The crowd is measured separately, since the autopilot looks at it on each poll
 * but keeps the course until the scene changes. Ground boxes are therefore a snapshot, while each
 * raft is kept by reference and its position read live.
 */
#include "app/CourseSight.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/CrowdBounds.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "game/MarkerScripts.h"
#include "game/ViewScripts.h"

namespace Quellbank::Host {
namespace {

// Ground tops stand at the running height; anything far above or below it is
// not where the crowd runs.
constexpr float GroundTopTolerance = 0.5f;

// What the walk gathers before rivers exist. Jumps and decks are needed just to work out where
// each river starts, ends and is boarded; Course alone is handed on.
struct Seen {
    CourseSight Course;
    std::vector<WorldBox> Jumps;
    // Rafts with the river (their shared parent) they slide in.
    std::vector<std::pair<const Engine::Transform*, SeenRaft>> Rafts;
    std::vector<WorldBox> Decks;
};

// Takes the object's own enabled colliders, either the triggers or the solid ones as the flag
// says.
std::vector<WorldBox> CollidersOf(const Engine::SceneObject& object, bool triggers) {
    std::vector<WorldBox> boxes;
    for (const Engine::Ref<Engine::Collider>& collider : object.GetComponents<Engine::Collider>()) {
        if (collider->Enabled() && collider->IsTrigger() == triggers) {
            boxes.push_back(BoundsOf(*collider));
        }
    }
    return boxes;
}

void CollectDecks(const Engine::SceneObject& object, std::vector<WorldBox>& decks) {
    for (const WorldBox& box : CollidersOf(object, false)) {
        decks.push_back(box);
    }
    const Engine::Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        const Engine::SceneObject& child = transform.GetChild(i).Object();
        if (child.ActiveSelf()) {
            CollectDecks(child, decks);
        }
    }
}

// Distance on the ground plane from the group's origin to its farthest active direct child; height
// is ignored. A child 3 across and 4 ahead gives 5, and a group with no active child gives 0.
float SpreadOf(const Engine::SceneObject& group) {
    const glm::vec3 centre = group.GetTransform().Position();
    float spread = 0.0f;
    const Engine::Transform& transform = group.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        const Engine::Transform& child = transform.GetChild(i);
        if (child.Object().ActiveSelf()) {
            const glm::vec3 at = child.Position();
            spread = std::max(spread, std::hypot(at.x - centre.x, at.z - centre.z));
        }
    }
    return spread;
}

void Look(Engine::SceneObject& object, const Engine::SceneObject& crowd, Seen& seen) {
    // The crowd's whole subtree is skipped, so no runner's collider is taken for ground.
    if (&object == &crowd) {
        return;
    }
    if (const Engine::Ref<Raft> raft = object.GetComponent<Raft>()) {
        std::vector<WorldBox> decks;
        CollectDecks(object, decks);
        // A raft with nothing solid on it cannot carry anyone and is dropped. Either way the walk
        // stops at a raft, which keeps its decks out of the ground list.
        if (decks.empty()) {
            return;
        }
        const float x = object.GetTransform().Position().x;
        float half = 0.0f;
        for (const WorldBox& deck : decks) {
            // Measured from the raft's origin to the farther deck edge, so an off-centre deck
            // counts with its wider side: origin 2 and a deck from -1 to 4 give 3.
            half = std::max({half, x - deck.Min.x, deck.Max.x - x});
            seen.Decks.push_back(deck);
        }
        seen.Rafts.push_back(
            {object.GetTransform().Parent(),
             SeenRaft{Engine::Ref<Engine::Transform>(object.GetTransform()), half}});
        return;
    }
    const Engine::Ref<Allies> allies = object.GetComponent<Allies>();
    const Engine::Ref<Enemies> enemies = object.GetComponent<Enemies>();
    if (allies || enemies) {
        const glm::vec3 at = object.GetTransform().Position();
        // World z is stored in the y of the flat position, which the sort by At.y relies on. The
        // walk does not go into a group, so its members add no ground.
        seen.Course.Groups.push_back({Engine::Ref<Engine::SceneObject>(object),
                                      static_cast<bool>(allies),
                                      allies ? allies->AgentsCount : enemies->AgentsCount,
                                      {at.x, at.z},
                                      SpreadOf(object)});
        return;
    }
    if (const Engine::Ref<Tent> tent = object.GetComponent<Tent>()) {
        // A multiplier below 1 is raised to 1, so a tent is never seen as shrinking the crowd.
        // Unlike a group, a tent does not end the walk: its solid colliders and children are still
        // read.
        seen.Course.Tents.push_back(
            {object.GetTransform().Position().z, std::max(1, tent->AgentsCountMultiplier)});
    }
    if (object.GetComponent<JumpEffector>()) {
        for (const WorldBox& box : CollidersOf(object, true)) {
            seen.Jumps.push_back(box);
        }
    }
    // A pit's own solid colliders are not somewhere to run, so they are kept out of the ground.
    // Its children are still visited.
    if (!object.GetComponent<Pit>()) {
        for (const WorldBox& box : CollidersOf(object, false)) {
            if (std::abs(box.Max.y) <= GroundTopTolerance) {
                seen.Course.Ground.push_back(box);
            }
        }
    }
    const Engine::Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        Engine::SceneObject& child = transform.GetChild(i).Object();
        if (child.ActiveSelf()) {
            Look(child, crowd, seen);
        }
    }
}

void GroupRivers(Seen& seen) {
    // Rafts with the same parent belong to one river. The parents are listed in the order they
    // were met, and the pointers are used for comparison only.
    std::vector<const Engine::Transform*> lanes;
    for (const auto& [lane, raft] : seen.Rafts) {
        if (std::find(lanes.begin(), lanes.end(), lane) == lanes.end()) {
            lanes.push_back(lane);
        }
    }
    for (const Engine::Transform* lane : lanes) {
        SeenRiver river;
        // Start and End begin inside out, so the first matching deck sets both. If none matches,
        // Start stays above End and the river is dropped below.
        river.Start = std::numeric_limits<float>::max();
        river.End = std::numeric_limits<float>::lowest();
        for (std::size_t i = 0; i < seen.Rafts.size(); ++i) {
            if (seen.Rafts[i].first == lane) {
                river.Rafts.push_back(seen.Rafts[i].second);
            }
        }
        for (const SeenRaft& raft : river.Rafts) {
            const glm::vec3 at = raft.Body->Position();
            for (const WorldBox& deck : seen.Decks) {
                // Decks are kept without their raft, so a raft's deck is found by place: it has to
                // lie over the raft's origin in both x and z. Decks off to the side do not
                // lengthen the river.
                if (deck.CoversX(at.x) && deck.Min.z <= at.z && at.z <= deck.Max.z) {
                    river.Start = std::min(river.Start, deck.Min.z);
                    river.End = std::max(river.End, deck.Max.z);
                }
            }
        }
        if (river.Start > river.End) {
            continue;
        }
        // The take-off line in front of the rafts, and the jump off their far end.
        float takeOff = river.Start - CrowdBounds::JumpRun;
        river.Exit = river.End;
        for (const WorldBox& jump : seen.Jumps) {
            // Among the jump triggers that end near the first deck, the one reaching farthest
            // forward wins. It may overlap the deck by up to 0.5.
            if (jump.Max.z <= river.Start + 0.5f && jump.Max.z > takeOff) {
                takeOff = jump.Max.z;
            }
            // The earliest jump that begins past the river's start becomes the exit: for a river
            // from 20 to 50 with jumps beginning at 44 and 47, it is 44. With none, the exit stays
            // at the far end.
            if (jump.Min.z > river.Start && jump.Min.z < river.Exit) {
                river.Exit = jump.Min.z;
            }
        }
        // With no jump trigger in front, JumpRun cancels out and a river starting at 20 counts as
        // boarded at 20.5. A trigger ending at 20 moves that on by a full JumpRun.
        river.Boarded = takeOff + CrowdBounds::JumpRun + 0.5f;
        seen.Course.Rivers.push_back(std::move(river));
    }
    // The autopilot takes the first river not yet behind the crowd and treats the next one's Start
    // as the end of the stretch between, so the order along z has to hold.
    std::sort(seen.Course.Rivers.begin(), seen.Course.Rivers.end(),
              [](const SeenRiver& a, const SeenRiver& b) { return a.Start < b.Start; });
    std::sort(seen.Course.Groups.begin(), seen.Course.Groups.end(),
              [](const SeenGroup& a, const SeenGroup& b) { return a.At.y < b.At.y; });
    std::sort(seen.Course.Tents.begin(), seen.Course.Tents.end(),
              [](const SeenTent& a, const SeenTent& b) { return a.Z < b.Z; });
}

}  // namespace

bool CourseSight::IsGround(float x, float z) const {
    return std::any_of(Ground.begin(), Ground.end(),
                       [&](const WorldBox& box) { return box.CoversXZ(x, z); });
}

CourseSight LookAtCourse(const Engine::Scene& scene, const Engine::Transform& crowd) {
    Seen seen;
    for (const Engine::Ref<Engine::SceneObject>& root : scene.RootObjects()) {
        if (root->ActiveSelf()) {
            Look(*root, crowd.Object(), seen);
        }
    }
    GroupRivers(seen);
    // A member of a local is not moved out by a plain return, so the explicit move saves copying
    // the lists.
    return std::move(seen.Course);
}

SeenCrowd LookAtCrowd(const Engine::Transform& crowd) {
    SeenCrowd seen;
    float low = std::numeric_limits<float>::max();
    float high = std::numeric_limits<float>::lowest();
    float sum = 0.0f;
    seen.Front = std::numeric_limits<float>::lowest();
    seen.Back = std::numeric_limits<float>::max();
    for (int i = 0; i < crowd.ChildCount(); ++i) {
        const Engine::Transform& runner = crowd.GetChild(i);
        // Only active direct children with the PlayerAgent script count as runners; other objects
        // under the container would distort the bounds.
        if (!runner.Object().ActiveSelf() || !runner.Object().GetComponent<PlayerAgent>()) {
            continue;
        }
        const glm::vec3 at = runner.Position();
        ++seen.Count;
        sum += at.x;
        low = std::min(low, at.x);
        high = std::max(high, at.x);
        seen.Front = std::max(seen.Front, at.z);
        seen.Back = std::min(seen.Back, at.z);
    }
    if (seen.Count == 0) {
        // A fresh value keeps the extreme starting values of Front and Back from getting out, and
        // the return avoids dividing by zero below.
        return SeenCrowd{};
    }
    seen.X = sum / static_cast<float>(seen.Count);
    // X is the average, not the middle, so the two sides can differ and the wider one is taken.
    // Runners at 0, 0 and 3 give X 1 and a half width of 2.
    seen.HalfWidth = std::max(seen.X - low, high - seen.X);
    return seen;
}

}  // namespace Quellbank::Host
