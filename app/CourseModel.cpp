/*
 * Flattens the object tree of one platform set into lists of pieces with world boxes, which the
 * course rules can go through without touching the scene. Reading takes two passes: the first
 * settles which variant each island container shows, the second walks the active objects and sorts
 * them by their scripts. The order matters, because the first pass changes what the second finds
 * active. The second pass also carries down whether it is inside a raft, so that raft decks and
 * fixed ground stay apart.
 */
#include "app/CourseModel.h"

#include <algorithm>
#include <functional>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/physics/Collider.h"
#include "game/Confetti.h"
#include "game/CounterLabelPlace.h"
#include "game/IslandContainer.h"
#include "game/MarkerScripts.h"
#include "game/StairStep.h"
#include "game/StairsGenerator.h"
#include "game/ViewScripts.h"

namespace Quellbank::Host {
namespace {

using Visit = std::function<void(Engine::SceneObject&)>;

// The object and its descendants that are active themselves, depth first:
// what the game finds in the set once the start menu has shown it.
void ForEachActive(Engine::SceneObject& object, const Visit& visit) {
    // The starting object is visited without a look at its own active flag, so a set or island
    // that is still hidden can be read. Below it, an inactive child hides its whole subtree.
    visit(object);
    const Engine::Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        Engine::SceneObject& child = transform.GetChild(i).Object();
        if (child.ActiveSelf()) {
            ForEachActive(child, visit);
        }
    }
}

// Goes into inactive objects too. The choice of island variant needs this, since a container may
// sit under something not shown yet.
void ForEachObject(Engine::SceneObject& object, const Visit& visit) {
    visit(object);
    const Engine::Transform& transform = object.GetTransform();
    for (int i = 0; i < transform.ChildCount(); ++i) {
        ForEachObject(transform.GetChild(i).Object(), visit);
    }
}

// The object itself counts as well as its active descendants. The walk goes on after a match, but
// makes no further component lookups.
template <class T>
bool HasBelow(Engine::SceneObject& object) {
    bool found = false;
    ForEachActive(object,
                  [&](Engine::SceneObject& below) { found = found || below.GetComponent<T>(); });
    return found;
}

// Splits the object's own colliders into trigger boxes and the rest; colliders on children are not
// looked at. An object without a collider gives no boxes and leaves HasOtherCollider false.
MarkedTrigger ReadMarked(Engine::SceneObject& object) {
    MarkedTrigger marked;
    marked.Path = PathOf(object);
    for (const Engine::Ref<Engine::Collider>& collider : object.GetComponents<Engine::Collider>()) {
        if (collider->IsTrigger()) {
            marked.Boxes.push_back(BoundsOf(*collider));
        } else {
            marked.HasOtherCollider = true;
        }
    }
    return marked;
}

std::vector<WorldBox> TriggersOf(Engine::SceneObject& object) {
    std::vector<WorldBox> boxes;
    for (const Engine::Ref<Engine::Collider>& collider : object.GetComponents<Engine::Collider>()) {
        if (collider->IsTrigger()) {
            boxes.push_back(BoundsOf(*collider));
        }
    }
    return boxes;
}

RaftPiece ReadRaft(Engine::SceneObject& object) {
    RaftPiece raft;
    raft.Path = PathOf(object);
    const Engine::Transform& transform = object.GetTransform();
    raft.LocalX = transform.LocalPosition().x;
    raft.OriginY = transform.Position().y;
    // A raft at the top of the scene has no parent, and its lane is then centred on world x 0.
    raft.LaneCentreX = transform.Parent() != nullptr ? transform.Parent()->Position().x : 0.0f;
    // Decks may sit on the raft object or on any active descendant, so the whole subtree is
    // searched. Triggers are left out because they carry nobody.
    ForEachActive(object, [&](Engine::SceneObject& part) {
        for (const Engine::Ref<Engine::Collider>& collider :
             part.GetComponents<Engine::Collider>()) {
            if (!collider->IsTrigger()) {
                raft.Decks.push_back(BoundsOf(*collider));
            }
        }
    });
    return raft;
}

// One template serves both group scripts, as it needs just their AgentsCount. The kind is passed
// separately and must match the script the caller found.
template <class Group>
GroupPiece ReadGroup(Engine::SceneObject& object, const Group& group, GroupPiece::Kind kind) {
    GroupPiece piece;
    piece.What = kind;
    piece.Path = PathOf(object);
    piece.Position = object.GetTransform().Position();
    piece.AgentsCount = group.AgentsCount;
    piece.HasLabelPlace = HasBelow<CounterLabelPlace>(object);
    // Any collider on the group's own object counts here, trigger or solid; those of its children
    // do not.
    piece.HasOwnCollider = static_cast<bool>(object.GetComponent<Engine::Collider>());
    return piece;
}

TentPiece ReadTent(Engine::SceneObject& object, const Tent& tent) {
    TentPiece piece;
    piece.Path = PathOf(object);
    piece.Position = object.GetTransform().Position();
    piece.Multiplier = tent.AgentsCountMultiplier;
    piece.HasLabelPlace = HasBelow<CounterLabelPlace>(object);
    // GetComponent yields the first collider, so the order of the colliders on the object matters:
    // a solid one ahead of the trigger makes the flag false, although Triggers still lists the
    // trigger's box. With no collider the flag is false too.
    const Engine::Ref<Engine::Collider> first = object.GetComponent<Engine::Collider>();
    piece.FirstColliderIsTrigger = first && first->IsTrigger();
    piece.Triggers = TriggersOf(object);
    return piece;
}

// Steps are added in depth-first order, so their order in the list is that of the hierarchy, not
// of their height or distance. A step's trigger must be on the same object as its script to be
// listed.
void ReadStairs(Engine::SceneObject& generator, CourseModel& course) {
    ForEachActive(generator, [&](Engine::SceneObject& object) {
        if (const Engine::Ref<StairStep> step = object.GetComponent<StairStep>()) {
            course.Steps.push_back(
                {PathOf(object), static_cast<bool>(step->MultiplierLabel()), TriggersOf(object)});
        }
    });
}

bool HasRiverTrigger(Engine::SceneObject& island) {
    bool found = false;
    ForEachActive(island, [&](Engine::SceneObject& object) {
        // Script and trigger have to be on one object: a river script on a parent with the trigger
        // on its child does not count as water.
        if (object.GetComponent<RiverEffector>() && !TriggersOf(object).empty()) {
            found = true;
        }
    });
    return found;
}

}  // namespace

std::string PathOf(const Engine::SceneObject& object) {
    std::string path = object.Name();
    for (const Engine::Transform* up = object.GetTransform().Parent(); up != nullptr;
         up = up->Parent()) {
        // The path grows from the object upwards, each ancestor's name going in front: "Raft",
        // then "Rafts/Raft", then "River/Rafts/Raft".
        path = up->Object().Name() + "/" + path;
    }
    return path;
}

CourseModel ReadCourse(Engine::Transform& root) {
    CourseModel course;
    course.RootPath = PathOf(root.Object());

    // The variants are chosen when the objects are made, whether or not the
    // set is shown.
    ForEachObject(root.Object(), [](Engine::SceneObject& object) {
        const Engine::Ref<IslandContainer> container = object.GetComponent<IslandContainer>();
        // A container that lacks a variant is left as it was loaded; the second pass lists it as
        // incomplete.
        if (container && container->FullIsland() && container->WithPitIsland()) {
            container->ShowChosenIsland();
        }
    });

    // A std::function, because the lambda has to call itself by name. inRaft is passed by value,
    // so setting it reaches this object and its descendants but not its siblings.
    std::function<void(Engine::SceneObject&, bool)> read = [&](Engine::SceneObject& object,
                                                               bool inRaft) {
        if (object.GetComponent<Raft>()) {
            course.Rafts.push_back(ReadRaft(object));
            inRaft = true;
        }
        // Solid boxes in a raft are already among its decks. Listed as ground too, they would look
        // like fixed footing across the river.
        if (!inRaft) {
            for (const Engine::Ref<Engine::Collider>& collider :
                 object.GetComponents<Engine::Collider>()) {
                if (!collider->IsTrigger()) {
                    course.Ground.push_back(BoundsOf(*collider));
                }
            }
        }
        // These tests are independent of each other: an object with several of the scripts is
        // entered in each matching list, and its children are still read afterwards.
        if (object.GetComponent<JumpEffector>()) {
            course.Jumps.push_back(ReadMarked(object));
        }
        if (object.GetComponent<RiverEffector>()) {
            course.Rivers.push_back(ReadMarked(object));
        }
        if (object.GetComponent<FinishEffector>()) {
            course.Finishes.push_back(ReadMarked(object));
        }
        if (const Engine::Ref<Allies> allies = object.GetComponent<Allies>()) {
            course.Groups.push_back(ReadGroup(object, *allies, GroupPiece::Kind::Allies));
        }
        if (const Engine::Ref<Enemies> enemies = object.GetComponent<Enemies>()) {
            course.Groups.push_back(ReadGroup(object, *enemies, GroupPiece::Kind::Enemies));
        }
        if (const Engine::Ref<Tent> tent = object.GetComponent<Tent>()) {
            course.Tents.push_back(ReadTent(object, *tent));
        }
        if (object.GetComponent<StairsGenerator>()) {
            // The count is compared before it is raised, so the first generator finds 0 and has
            // its steps read. Later ones just raise the count: with three generators the model
            // holds 3 and the steps of the first.
            if (course.StairsGenerators++ == 0) {
                ReadStairs(object, course);
            }
        }
        if (const Engine::Ref<Confetti> confetti = object.GetComponent<Confetti>()) {
            ++course.Confetti;
            // Pairs are summed over all the confetti objects: two objects with 3 and 2 pairs give
            // Confetti 2 and ConfettiPairs 5.
            course.ConfettiPairs += static_cast<int>(confetti->Particles.size());
            for (const ParticleSystemPair& pair : confetti->Particles) {
                if (!pair.First || !pair.Second) {
                    ++course.ConfettiPairsIncomplete;
                }
            }
        }
        if (const Engine::Ref<IslandContainer> container = object.GetComponent<IslandContainer>()) {
            ++course.IslandContainers;
            if (!container->FullIsland() || !container->WithPitIsland()) {
                course.IncompleteIslandContainers.push_back(PathOf(object));
            }
            // A pit island is checked even when the full variant is missing, so one container can
            // be listed both as incomplete and as a pit without water.
            if (container->WithPit() && container->WithPitIsland()) {
                ++course.PitIslands;
                if (!HasRiverTrigger(container->WithPitIsland()->Object())) {
                    course.PitsWithoutWater.push_back(PathOf(object));
                }
            }
        }
        const Engine::Transform& transform = object.GetTransform();
        for (int i = 0; i < transform.ChildCount(); ++i) {
            Engine::SceneObject& child = transform.GetChild(i).Object();
            // Tested after the first pass has run, so the variant a complete container does not
            // show is left out here. The root is read whatever its own flag says.
            if (child.ActiveSelf()) {
                read(child, inRaft);
            }
        }
    };
    read(root.Object(), false);
    return course;
}

}  // namespace Quellbank::Host
