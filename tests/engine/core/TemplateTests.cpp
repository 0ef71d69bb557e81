/*
 * Checks Instantiate, which copies an object with its descendants and components, and RefRemap,
 * which leads from originals to their copies. References in described fields that point into the
 * copied tree must end at the copies, while those to objects outside it stay as they are. Other
 * tests pin where a copy is placed, and that a failed copy leaves the scene as it was.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>
#include <memory>
#include <vector>

#include "EngineTestSupport.h"
#include "engine/base/Error.h"
#include "engine/core/Fields.h"

namespace {

using EngineTest::EngineFixture;
using EngineTest::Probe;
using testing::ElementsAre;

// Has described fields of its own, so that a reference one level down inside a component has to be
// redirected too.
struct Link {
    Engine::Ref<Engine::SceneObject> Target;
    static void DescribeFields(Engine::Fields<Link>& fields) {
        fields.Field("target", &Link::Target);
    }
};

// A script full of references, the way game scripts hold their scene.
class Linker : public Engine::Behaviour {
  public:
    Engine::Ref<Engine::SceneObject> Target;
    Engine::Ref<Probe> Script;
    Engine::Ref<Engine::Transform> Place;
    std::vector<Engine::Ref<Engine::SceneObject>> Many;
    Link Nested;
    int Count = 0;
    // Not a described field: copied as it is.
    Engine::Ref<Engine::SceneObject> Unlisted;

    // What is listed here decides which references a copy redirects. One left out, like Unlisted,
    // still points at the original's object in the copy.
    static void DescribeFields(Engine::Fields<Linker>& fields) {
        fields.Field("target", &Linker::Target).Optional();
        fields.Field("script", &Linker::Script).Optional();
        fields.Field("place", &Linker::Place).Optional();
        fields.Field("many", &Linker::Many).Optional();
        fields.Field("nested", &Linker::Nested).Optional();
        fields.Field("count", &Linker::Count).Optional();
    }
};

// Cannot be copied: it owns something.
class Owner : public Engine::Behaviour {
  public:
    // A unique_ptr member leaves the class without a copy constructor, so Instantiate throws
    // although the type is registered.
    std::unique_ptr<int> Thing = std::make_unique<int>(1);
};

// Can be added to an object like any behaviour, but makes Instantiate throw because the fixture
// does not register it.
class Unregistered : public Engine::Behaviour {};

class Templates : public testing::Test, public EngineFixture {
  protected:
    Templates() {
        runtime.Types().RegisterComponent<Linker>("Test.Linker");
        runtime.Types().RegisterComponent<Owner>("Test.Owner");
        runtime.CreateEmptyScene("test");
    }
    Engine::Scene& scene() { return runtime.ActiveScene(); }
};

TEST_F(Templates, CopyIsDeepAndPointsInsideItselfAtTheCopies) {
    auto outside = scene().CreateObject("outside");
    auto root = scene().CreateObject("root");
    auto child = scene().CreateObject("child", &root->GetTransform());
    child->SetLayer(7);
    child->GetTransform().SetLocalPosition({1, 2, 3});
    auto grandchild = scene().CreateObject("grandchild", &child->GetTransform());
    // Keeps the copied probe from being enabled or started until the test activates it, so that
    // the journal shows P.create alone after the copy.
    grandchild->SetActive(false);
    auto probe = AddProbe(*grandchild, "P");
    auto linker = root->AddComponent<Linker>();
    linker->Target = child;
    linker->Script = probe;
    linker->Place = Engine::Ref<Engine::Transform>(grandchild->GetTransform());
    // Mixes one object outside the tree with two inside it: the copy must keep the first, redirect
    // the others and keep their order.
    linker->Many = {outside, grandchild, root};
    linker->Nested.Target = child;
    linker->Unlisted = child;
    linker->Count = 5;
    const std::size_t before = scene().ObjectCount();
    journal.Clear();

    auto copy = scene().Instantiate(*root);

    ASSERT_TRUE(copy);
    EXPECT_NE(copy, root);
    // Root, child and grandchild are copied; the object outside is only referred to and gets no
    // copy.
    EXPECT_EQ(scene().ObjectCount(), before + 3);
    // Reached by walking down from the copy, since the names now exist twice in the scene.
    Engine::Transform& copyChild = copy->GetTransform().GetChild(0);
    Engine::SceneObject& copyGrandchild = copyChild.GetChild(0).Object();
    EXPECT_EQ(copyChild.Object().Name(), "child");
    EXPECT_EQ(copyChild.Object().Layer(), 7);
    EXPECT_EQ(copyChild.LocalPosition(), glm::vec3(1, 2, 3));
    EXPECT_FALSE(copyGrandchild.ActiveSelf());

    auto copied = copy->GetComponent<Linker>();
    EXPECT_EQ(copied->Target, Engine::Ref<Engine::SceneObject>(copyChild.Object()));
    EXPECT_EQ(copied->Script, copyGrandchild.GetComponent<Probe>());
    EXPECT_EQ(copied->Place, Engine::Ref<Engine::Transform>(copyGrandchild.GetTransform()));
    EXPECT_THAT(copied->Many,
                ElementsAre(outside, Engine::Ref<Engine::SceneObject>(copyGrandchild), copy));
    EXPECT_EQ(copied->Nested.Target, Engine::Ref<Engine::SceneObject>(copyChild.Object()));
    EXPECT_EQ(copied->Unlisted, child);
    EXPECT_EQ(copied->Count, 5);
    EXPECT_EQ(copyGrandchild.GetComponent<Probe>()->Label, "P");

    // The copies are made, not started; the original is untouched.
    EXPECT_THAT(journal.Lines, ElementsAre("P.create"));
    EXPECT_EQ(linker->Target, child);
    // Moving the copy's child must not move the original's, which shows that the two share no
    // transform.
    copyChild.SetLocalPosition({9, 9, 9});
    EXPECT_EQ(child->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    grandchild->SetActive(true);
    copyGrandchild.SetActive(true);
    runtime.RunFrame();
    // The first line is left from the copying. Original and copy are then enabled one after the
    // other, and both start before either updates.
    EXPECT_THAT(journal.Lines, ElementsAre("P.create", "P.enable", "P.enable", "P.start", "P.start",
                                           "P.update", "P.update"));
}

TEST_F(Templates, CopyIsPlacedUnderAParentOrInTheWorld) {
    auto parent = scene().CreateObject("parent");
    parent->GetTransform().SetLocalPosition({100, 0, 0});
    auto original = scene().CreateObject("original", &parent->GetTransform());
    original->GetTransform().SetLocalPosition({1, 0, 0});
    original->GetTransform().SetLocalScale({3, 3, 3});
    auto holder = scene().CreateObject("holder");
    holder->GetTransform().SetLocalPosition({0, 50, 0});

    // Under a new parent the local position is kept: (0, 50, 0) plus (1, 0, 0) gives (1, 50, 0),
    // and the old parent's 100 drops out.
    auto under = scene().Instantiate(*original, &holder->GetTransform());
    EXPECT_EQ(under->GetTransform().Parent(), &holder->GetTransform());
    EXPECT_EQ(under->GetTransform().Position(), glm::vec3(1, 50, 0));

    // Without a parent the world position is kept instead: 100 from the old parent plus 1 gives
    // 101.
    auto loose = scene().Instantiate(*original);
    EXPECT_EQ(loose->GetTransform().Parent(), nullptr);
    EXPECT_EQ(loose->GetTransform().Position(), glm::vec3(101, 0, 0));

    const glm::quat turn = Engine::Transform::FromEuler({0, 90, 0});
    auto placed = scene().Instantiate(*original, glm::vec3(7, 8, 9), turn);
    EXPECT_EQ(placed->GetTransform().Parent(), nullptr);
    EXPECT_EQ(placed->GetTransform().Position(), glm::vec3(7, 8, 9));
    // Compared with a tolerance, because turning a vector in floating point rarely gives exact
    // values.
    EXPECT_TRUE(
        glm::all(glm::epsilonEqual(placed->GetTransform().Forward(), glm::vec3(1, 0, 0), 1e-5f)));
    // A given position and rotation replace the original's, but its scale is carried over.
    EXPECT_EQ(placed->GetTransform().LocalScale(), glm::vec3(3, 3, 3));
}

TEST_F(Templates, FailedCopyPutsNothingIntoTheScene) {
    auto root = scene().CreateObject("root");
    // A probe that can be copied, in the same tree as the leaf that cannot. Its create line must
    // not appear when the copy fails as a whole.
    AddProbe(*scene().CreateObject("child", &root->GetTransform()), "fine");
    auto leaf = scene().CreateObject("leaf", &root->GetTransform());
    journal.Clear();
    const std::size_t before = scene().ObjectCount();

    auto owner = leaf->AddComponent<Owner>();
    EXPECT_THROW(scene().Instantiate(*root), Engine::EngineError);
    // Removed at once, so that the next attempt can fail only because of the unregistered type.
    Engine::DestroyImmediate(owner);
    leaf->AddComponent<Unregistered>();
    try {
        scene().Instantiate(*root);
        // FAIL returns from the test and by default throws nothing, so the handler below does not
        // swallow it.
        FAIL() << "a copy of an unregistered type was made";
    } catch (const Engine::EngineError& error) {
        EXPECT_THAT(error.what(), testing::HasSubstr("Unregistered is not a registered type"));
    }
    EXPECT_EQ(scene().ObjectCount(), before);
    // Cleared before both attempts, so an empty journal means that neither of them ran a create
    // hook.
    EXPECT_TRUE(journal.Lines.empty());
}

// A target that needs neither scene nor runtime, so that the table can be tested alone.
struct Plain : Engine::RefTarget {
    std::string Describe() const override { return "plain target"; }
};

// Pairs come in the copy's order, which is not the originals' order in memory;
// a later pair for the same original wins, and looking up does not stop
// later pairs from counting.
TEST(RefRemapTest, FindsEachOriginalsLatestCopyInWhateverOrderTheyCame) {
    // Sized once and never grown, so the addresses used as keys and results stay valid.
    std::vector<Plain> originals(40);
    std::vector<Plain> copies(80);
    Engine::RefRemap remap;
    // Adds 39, 37 and so on down to 1; the loop after it adds 0, 2 and so on up to 38. The keys
    // therefore arrive neither rising nor falling throughout.
    for (int i = 39; i >= 0; i -= 2) {
        remap.Add(&originals[i], &copies[i]);
    }
    for (int i = 0; i < 40; i += 2) {
        remap.Add(&originals[i], &copies[i]);
    }
    EXPECT_EQ(remap.Find(&originals[7]), &copies[7]);
    // Original 7 now has the copies 7, 47 and 57, of which 57 must win, although 7 was already
    // looked up. Original 12 moves from 12 to 52.
    remap.Add(&originals[7], &copies[47]);
    remap.Add(&originals[7], &copies[57]);
    remap.Add(&originals[12], &copies[52]);
    for (int i = 0; i < 40; ++i) {
        const Plain* expected = i == 7 ? &copies[57] : i == 12 ? &copies[52] : &copies[i];
        EXPECT_EQ(remap.Find(&originals[i]), expected) << "original " << i;
    }
    const Plain stranger;
    // An original that was never added gives null, and so does a table with no pairs at all.
    EXPECT_EQ(remap.Find(&stranger), nullptr);
    EXPECT_EQ(Engine::RefRemap().Find(&stranger), nullptr);
}

}  // namespace
