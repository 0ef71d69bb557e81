/*
 * Checks how transforms combine along a hierarchy and how objects and components are found in it.
 * The transform tests set simple local values, mostly quarter turns and a scale of two, so that
 * the world result can be worked out by hand. The lookup tests share one fixed tree of labelled
 * probes and compare the labels found, in order, which shows both what a search visits and when.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <string>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Error.h"

namespace {

using EngineTest::EngineFixture;
using EngineTest::Probe;
using testing::ElementsAre;

// Holds if every component of the two vectors is within 1e-4, since rotations leave small rounding
// errors.
MATCHER_P(Near, expected, "") {
    return glm::all(glm::epsilonEqual(arg, expected, 1e-4f));
}

class Hierarchy : public testing::Test, public EngineFixture {
  protected:
    Hierarchy() { runtime.CreateEmptyScene("test"); }
    Engine::Scene& scene() { return runtime.ActiveScene(); }
    // An empty parent reference makes a root object.
    Engine::Ref<Engine::SceneObject> Make(const std::string& name,
                                          Engine::Ref<Engine::SceneObject> parent = {}) {
        return scene().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
    }
};

// A probe of its own type, so that a search for Probe finds it as well while a search for Marker
// finds nothing else.
class Marker : public Probe {
  public:
    Marker() : Probe("M") {}
};

std::vector<std::string> Labels(const std::vector<Engine::Ref<Probe>>& probes) {
    std::vector<std::string> labels;
    for (const auto& probe : probes) {
        labels.push_back(probe->Label);
    }
    return labels;
}

TEST_F(Hierarchy, WorldValuesComposeThroughParents) {
    auto parent = Make("parent");
    auto child = Make("child", parent);
    Engine::Transform& p = parent->GetTransform();
    Engine::Transform& c = child->GetTransform();
    p.SetLocalPosition({10, 0, 0});
    p.SetLocalEulerAngles({0, 90, 0});
    p.SetLocalScale({2, 2, 2});
    // The point is scaled to (0, 0, 2), turned to (2, 0, 0) and then moved by the parent's 10,
    // which gives x = 12.
    c.SetLocalPosition({0, 0, 1});

    // Yaw 90 turns forward (+z) to the right (+x); the parent's scale doubles it.
    EXPECT_THAT(c.Position(), Near(glm::vec3(12, 0, 0)));
    EXPECT_THAT(c.Forward(), Near(glm::vec3(1, 0, 0)));
    EXPECT_THAT(c.LossyScale(), Near(glm::vec3(2, 2, 2)));

    c.SetPosition({10, 4, 0});
    // The world offset from the parent is (0, 4, 0). The yaw leaves the y axis alone and the scale
    // halves it, so the local y is 2.
    EXPECT_THAT(c.LocalPosition(), Near(glm::vec3(0, 2, 0)));
    EXPECT_THAT(p.InverseTransformPoint(c.Position()), Near(c.LocalPosition()));

    // Own axes follow the rotation but not the scale.
    c.Translate({0, 0, 3});
    // The three units go along the child's forward axis, +x here, and are not doubled by the
    // parent's scale: x goes from 10 to 13.
    EXPECT_THAT(c.Position(), Near(glm::vec3(13, 4, 0)));
    c.Translate({0, 0, 3}, Engine::Space::World);
    EXPECT_THAT(c.Position(), Near(glm::vec3(13, 4, 3)));
}

TEST_F(Hierarchy, ReparentingKeepsTheWorldPlaceOnlyWhenAsked) {
    auto parent = Make("parent");
    parent->GetTransform().SetLocalPosition({5, 0, 0});
    parent->GetTransform().SetLocalEulerAngles({0, 90, 0});
    parent->GetTransform().SetLocalScale({2, 2, 2});
    auto kept = Make("kept");
    kept->GetTransform().SetLocalPosition({1, 2, 3});
    auto moved = Make("moved");
    moved->GetTransform().SetLocalPosition({1, 2, 3});

    // Keeping the world place is the default, so the local position, rotation and scale are
    // recomputed to cancel the parent's.
    kept->GetTransform().SetParent(&parent->GetTransform());
    moved->GetTransform().SetParent(&parent->GetTransform(), false);

    EXPECT_THAT(kept->GetTransform().Position(), Near(glm::vec3(1, 2, 3)));
    EXPECT_THAT(kept->GetTransform().EulerAngles(), Near(glm::vec3(0, 0, 0)));
    EXPECT_THAT(kept->GetTransform().LossyScale(), Near(glm::vec3(1, 1, 1)));
    EXPECT_THAT(moved->GetTransform().LocalPosition(), Near(glm::vec3(1, 2, 3)));
    // The local (1, 2, 3) is doubled to (2, 4, 6). Yaw 90 sends z to +x and x to -z, giving (6, 4,
    // -2), and the parent's 5 is added to x.
    EXPECT_THAT(moved->GetTransform().Position(), Near(glm::vec3(11, 4, -2)));
    EXPECT_EQ(parent->GetTransform().ChildCount(), 2);
    EXPECT_EQ(&parent->GetTransform().GetChild(1), &moved->GetTransform());
    // Children are kept in the order in which they were attached, so the second one has index 1.
    EXPECT_EQ(moved->GetTransform().SiblingIndex(), 1);

    kept->GetTransform().SetParent(nullptr);
    EXPECT_THAT(kept->GetTransform().Position(), Near(glm::vec3(1, 2, 3)));
    // A detached object is appended after the existing roots and does not return to its old place.
    EXPECT_EQ(scene().RootObjects().back(), kept);
}

TEST_F(Hierarchy, ParentInsideOwnSubtreeIsRefused) {
    auto top = Make("top");
    auto below = Make("below", top);
    // Either parent would close a loop, and a walk up through the parents would then never reach a
    // root.
    EXPECT_THROW(top->GetTransform().SetParent(&below->GetTransform()), Engine::EngineError);
    EXPECT_THROW(top->GetTransform().SetParent(&top->GetTransform()), Engine::EngineError);
    EXPECT_EQ(below->GetTransform().Parent(), &top->GetTransform());
}

TEST(Euler, AnglesComeBackAsTheyWentIn) {
    // A pitch of 90 or 270 looks straight down or up, where yaw and roll turn about the same axis
    // and can be traded for each other. Angles are expected back in the range from 0 up to 360, so
    // 350 must not return as -10.
    const glm::vec3 cases[] = {{0, 0, 0},   {30, 0, 0},   {0, 45, 0},  {0, 0, 60}, {10, 20, 30},
                               {350, 0, 0}, {80, 170, 5}, {0, 270, 0}, {90, 0, 0}, {270, 45, 0}};
    for (const glm::vec3& degrees : cases) {
        const glm::quat rotation = Engine::Transform::FromEuler(degrees);
        const glm::vec3 back = Engine::Transform::ToEuler(rotation);
        // Compared as rotations: (90, y, z) has many spellings.
        const glm::quat again = Engine::Transform::FromEuler(back);
        // A quaternion and its negative are the same rotation, so the sign of the dot product is
        // dropped.
        EXPECT_NEAR(std::abs(glm::dot(rotation, again)), 1.0f, 1e-5f)
            << degrees.x << " " << degrees.y << " " << degrees.z;
        if (degrees.x != 90 && degrees.x != 270) {
            EXPECT_THAT(back, Near(degrees)) << degrees.x << " " << degrees.y << " " << degrees.z;
        }
    }
    // Roll first, then pitch, then yaw.
    const glm::quat q = Engine::Transform::FromEuler({90, 90, 0});
    // Pitch turns forward to straight down, and the yaw about the vertical then changes nothing.
    // With yaw first, forward would be +x, which a pitch about x leaves as it is.
    EXPECT_THAT(q * glm::vec3(0, 0, 1), Near(glm::vec3(0, -1, 0)));
}

TEST_F(Hierarchy, RotateTurnsAboutOwnAxes) {
    auto object = Make("spinner");
    Engine::Transform& t = object->GetTransform();
    t.SetLocalEulerAngles({0, 0, 90});
    t.Rotate({0, 90, 0});
    // About its own up axis, which the roll turned to point left (-x).
    EXPECT_THAT(t.Forward(), Near(glm::vec3(0, 1, 0)));
    // Set back to the roll alone, so that the second turn starts from the same pose. About the
    // world's up axis, forward goes to +x.
    t.SetLocalEulerAngles({0, 0, 90});
    t.Rotate({0, 90, 0}, Engine::Space::World);
    EXPECT_THAT(t.Forward(), Near(glm::vec3(1, 0, 0)));
}

// Builds on Hierarchy, whose constructor has already made the scene when this one adds its
// objects. Searches are expected to list labels in the order of this tree.
class Lookups : public Hierarchy {
  protected:
    // root(A)
    //   left(B)
    //     leftLeaf(C, Marker M)
    //   hidden - inactive
    //     hiddenLeaf(D)
    //   right(E)
    // other(F)
    Lookups() {
        root = Make("root");
        left = Make("left", root);
        leftLeaf = Make("leftLeaf", left);
        hidden = Make("hidden", root);
        hiddenLeaf = Make("hiddenLeaf", hidden);
        right = Make("right", root);
        other = Make("other");
        AddProbe(*root, "A");
        AddProbe(*left, "B");
        AddProbe(*leftLeaf, "C");
        // Added after the probe C, and components on one object are found in the order they were
        // added, so C comes before M.
        leftLeaf->AddComponent<Marker>();
        AddProbe(*hiddenLeaf, "D");
        AddProbe(*right, "E");
        AddProbe(*other, "F");
        // Only the parent is switched off. hiddenLeaf keeps its own active flag, but still counts
        // as inactive because of its parent.
        hidden->SetActive(false);
    }
    Engine::Ref<Engine::SceneObject> root, left, leftLeaf, hidden, hiddenLeaf, right, other;
};

TEST_F(Lookups, OnTheObjectAndItsNearestAncestor) {
    EXPECT_EQ(leftLeaf->GetComponent<Probe>()->Label, "C");
    EXPECT_THAT(Labels(leftLeaf->GetComponents<Probe>()), ElementsAre("C", "M"));
    EXPECT_EQ(leftLeaf->GetComponent<Marker>()->Label, "M");
    EXPECT_FALSE(left->GetComponent<Marker>());
    // The lookup begins with the object itself, so left finds its own B and not A from root.
    EXPECT_EQ(left->GetComponentInParent<Probe>()->Label, "B");
    // Inactive objects count for the ancestor lookup.
    hidden->AddComponent<Marker>()->Label = "H";
    EXPECT_EQ(hiddenLeaf->GetComponentInParent<Marker>()->Label, "H");
    // No object on the way from right up to root has a Marker; the siblings of an ancestor are not
    // searched.
    EXPECT_FALSE(right->GetComponentInParent<Marker>());
}

TEST_F(Lookups, InDescendantsDepthFirstSkippingInactiveUnlessAsked) {
    EXPECT_THAT(Labels(root->GetComponentsInChildren<Probe>()),
                ElementsAre("A", "B", "C", "M", "E"));
    EXPECT_THAT(Labels(root->GetComponentsInChildren<Probe>(true)),
                ElementsAre("A", "B", "C", "M", "D", "E"));
    EXPECT_EQ(root->GetComponentInChildren<Marker>()->Label, "M");
    // The starting object gets no exception: when it is inactive, its own components are skipped
    // as well. For hiddenLeaf on the next line the inactive parent is enough.
    EXPECT_FALSE(hidden->GetComponentInChildren<Probe>());
    EXPECT_FALSE(hiddenLeaf->GetComponentInChildren<Probe>());
    EXPECT_EQ(hiddenLeaf->GetComponentInChildren<Probe>(true)->Label, "D");
}

TEST_F(Lookups, SceneWideSearchOverActiveObjectsInHierarchyOrder) {
    EXPECT_THAT(Labels(scene().FindObjectsOfType<Probe>()),
                ElementsAre("A", "B", "C", "M", "E", "F"));
    EXPECT_THAT(Labels(scene().FindObjectsOfType<Probe>(true)),
                ElementsAre("A", "B", "C", "M", "D", "E", "F"));
    EXPECT_EQ(scene().FindObjectOfType<Marker>()->Label, "M");
    // Takes both C and M out of the default search, and since M was the only Marker in the scene,
    // the lookup by type comes back empty.
    leftLeaf->SetActive(false);
    EXPECT_FALSE(scene().FindObjectOfType<Marker>());
    EXPECT_EQ(scene().FindObject("hiddenLeaf"), Engine::Ref<Engine::SceneObject>());
    EXPECT_EQ(scene().FindObject("hiddenLeaf", true), hiddenLeaf);
    // Moving an object changes where it is found.
    other->GetTransform().SetParent(&root->GetTransform());
    EXPECT_THAT(Labels(scene().FindObjectsOfType<Probe>()), ElementsAre("A", "B", "E", "F"));
}

}  // namespace
