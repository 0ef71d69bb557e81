/*
 * Compares the engine's quick ways of finding components with slower, plain answers. Type lookups
 * must agree with dynamic_cast for a small family of classes, and the scene's lists of cameras and
 * canvases must agree with a search of the whole scene, also after hundreds of random changes. The
 * main camera and the drawing order of canvases follow from those lists and are checked as objects
 * move, switch off and go. Destroy takes effect when a frame runs and DestroyImmediate at once, so
 * the tests call RunFrame where they need a pending destroy carried out.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "ContentTestTypes.h"
#include "EngineTestSupport.h"
#include "UiTestSupport.h"
#include "engine/core/Camera.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRaycast.h"
#include "engine/ui/UiTypes.h"

namespace {

using Engine::Camera;
using Engine::Canvas;
using Engine::Component;
using Engine::Ref;
using Engine::SceneObject;
using EngineTest::EngineFixture;
using testing::ElementsAre;
using testing::IsEmpty;

// A small family of component classes: a base, final and open subclasses, a
// class that reaches Component through a virtual base, and an interface that
// sits beside Component in its implementer, at an offset of its own.
class Shape : public Component {};
class Box final : public Shape {};
class Ball : public Shape {};
class BigBall final : public Ball {};
// C++ allows no static_cast down from a virtual base, so a lookup can't reach this class from
// Component by a fixed offset.
class Odd final : public virtual Shape {};
// Not a Component itself: getting here from a Component reference is a sideways cast, which yields
// another address than the component's own.
struct Tappable {
    virtual ~Tappable() = default;
    virtual int Taps() const = 0;
};
class Tapper final : public Engine::Behaviour, public Tappable {
  public:
    int Taps() const override { return 3; }
};
// Starts disabled: its base's constructor asks what it is before it is whole.
class Dim : public Shape {
  public:
    // While this runs the object's dynamic type is Dim, even when a DimBox is being built, so an
    // answer kept for the object now would be wrong once it is whole.
    Dim() { SetEnabled(false); }
};
class DimBox final : public Dim {};

// Compares the pointers themselves and not just whether there is one, so a right class at a wrong
// offset fails too. The const overload is held to the same answer.
template <class T>
void ExpectSameAsDynamicCast(Component& component, const char* type) {
    SCOPED_TRACE(std::string(type) + " asked of " + component.Describe());
    EXPECT_EQ(Engine::ComponentAs<T>(component), dynamic_cast<T*>(&component));
    const Component& constant = component;
    EXPECT_EQ(Engine::ComponentAs<T>(constant), dynamic_cast<const T*>(&constant));
}

// A component is asked about classes it is not as well as those it is, so null answers are
// compared too.
void ExpectEveryAnswerOfDynamicCast(Component& c) {
    ExpectSameAsDynamicCast<Component>(c, "Component");
    ExpectSameAsDynamicCast<Engine::Behaviour>(c, "Behaviour");
    ExpectSameAsDynamicCast<Engine::Transform>(c, "Transform");
    ExpectSameAsDynamicCast<Camera>(c, "Camera");
    ExpectSameAsDynamicCast<Shape>(c, "Shape");
    ExpectSameAsDynamicCast<Box>(c, "Box");
    ExpectSameAsDynamicCast<Ball>(c, "Ball");
    ExpectSameAsDynamicCast<BigBall>(c, "BigBall");
    ExpectSameAsDynamicCast<Odd>(c, "Odd");
    ExpectSameAsDynamicCast<Tappable>(c, "Tappable");
    ExpectSameAsDynamicCast<Tapper>(c, "Tapper");
}

// Brings refs of any component class down to Component pointers, so that one list of addresses can
// be compared whatever class was asked for. The conversion adjusts the address where the class
// needs it, as with Odd.
template <class T>
std::vector<Component*> Found(const std::vector<Ref<T>>& refs) {
    std::vector<Component*> out;
    for (const Ref<T>& ref : refs) {
        out.push_back(ref.Get());
    }
    return out;
}

class TypeLookups : public testing::Test, public EngineFixture {
  protected:
    TypeLookups() { runtime.CreateEmptyScene("lookups"); }
};

// The references are held as Component so that each lookup starts from the base, as it does inside
// the engine. The lists expected below follow the order in which the components were added.
TEST_F(TypeLookups, GiveWhatDynamicCastGivesForClassesBasesAndInterfaces) {
    auto object = runtime.ActiveScene().CreateObject("shapes");
    Component& box = *object->AddComponent<Box>();
    Component& bigBall = *object->AddComponent<BigBall>();
    Component& ball = *object->AddComponent<Ball>();
    Component& tapper = *object->AddComponent<Tapper>();
    Component& odd = *object->AddComponent<Odd>();
    Component& transform = object->GetTransform();

    // Asked twice over, in orders that interleave the classes: the first
    // round learns each answer, the second reads what was kept.
    for (int round = 0; round < 2; ++round) {
        for (Component* c : {&odd, &tapper, &box, &transform, &ball, &bigBall}) {
            ExpectEveryAnswerOfDynamicCast(*c);
        }
    }
    // The interface comes back at its own place inside the object.
    ASSERT_NE(Engine::ComponentAs<Tappable>(tapper), nullptr);
    // A call through a wrongly placed pointer would not reach Taps, so this tests the address by
    // using it.
    EXPECT_EQ(Engine::ComponentAs<Tappable>(tapper)->Taps(), 3);

    EXPECT_THAT(Found(object->GetComponents<Shape>()), ElementsAre(&box, &bigBall, &ball, &odd));
    EXPECT_THAT(Found(object->GetComponents<Ball>()), ElementsAre(&bigBall, &ball));
    EXPECT_THAT(Found(object->GetComponents<Odd>()), ElementsAre(&odd));
    // The shapes derive from Component directly, so of these components the tapper alone is a
    // Behaviour.
    EXPECT_THAT(Found(object->GetComponents<Engine::Behaviour>()), ElementsAre(&tapper));
    // The transform is a component too and comes first, before anything added.
    EXPECT_THAT(Found(object->GetComponents<Component>()),
                ElementsAre(&transform, &box, &bigBall, &ball, &tapper, &odd));
    // A subclass counts as its base, so the BigBall added before the plain Ball is the first
    // match.
    EXPECT_EQ(object->GetComponent<Ball>().Get(), &bigBall);
    EXPECT_FALSE(object->GetComponent<Camera>());

    // Through the hierarchy the same: depth first for children, nearest first
    // for parents.
    auto child = runtime.ActiveScene().CreateObject("child", &object->GetTransform());
    Component& childBall = *child->AddComponent<Ball>();
    EXPECT_EQ(child->GetComponentInParent<Box>().Get(), &box);
    // The search begins at the object itself, so the child's own ball hides those of its parent.
    // The child has no Box, which is why the line above finds the parent's.
    EXPECT_EQ(child->GetComponentInParent<Ball>().Get(), &childBall);
    EXPECT_THAT(Found(object->GetComponentsInChildren<Ball>()),
                ElementsAre(&bigBall, &ball, &childBall));

    // A component removed is not found, and one of a class that was asked
    // about before is found at once when it comes.
    runtime.ActiveScene().DestroyImmediate(bigBall);
    // The name bigBall now refers to a destroyed component and must not be used from here on.
    EXPECT_THAT(Found(object->GetComponents<Ball>()), ElementsAre(&ball));
    Component& late = *object->AddComponent<BigBall>();
    EXPECT_EQ(object->GetComponent<BigBall>().Get(), &late);

    // What a constructor saw of its half-built self is not what the whole
    // component is.
    Component& dim = *object->AddComponent<DimBox>();
    EXPECT_EQ(object->GetComponent<DimBox>().Get(), &dim);
    EXPECT_THAT(Found(object->GetComponents<Dim>()), ElementsAre(&dim));
}

// Cameras are found in hierarchy order, whatever the order they came in.
class MainCamera : public testing::Test, public EngineFixture {
  protected:
    MainCamera() { runtime.CreateEmptyScene("cameras"); }
    // Asked for anew at each call, so it follows the active scene across a reload.
    Engine::Scene& scene() { return runtime.ActiveScene(); }
    Ref<Camera> Main() { return Camera::Main(scene()); }
};

// One scene goes through a chain of changes, each check resting on the state the steps before it
// left.
TEST_F(MainCamera, IsTheFirstInHierarchyOrderAsCamerasComeMoveAndGo) {
    auto a = scene().CreateObject("a");
    auto b = scene().CreateObject("b");
    // The camera is put on the later object first, so that order of creation and order in the
    // hierarchy disagree once the child under a gets one.
    auto onB = b->AddComponent<Camera>();
    EXPECT_EQ(Main(), onB);

    auto child = scene().CreateObject("child", &a->GetTransform());
    auto onChild = child->AddComponent<Camera>();
    EXPECT_EQ(Main(), onChild) << "a later camera earlier in the hierarchy wins";

    // The child's own active flag stays set; being under an inactive parent is enough to rule its
    // camera out.
    a->SetActive(false);
    EXPECT_EQ(Main(), onB) << "its parent was deactivated";
    a->SetActive(true);
    EXPECT_EQ(Main(), onChild);
    onChild->SetEnabled(false);
    EXPECT_EQ(Main(), onB) << "disabled";
    onChild->SetEnabled(true);

    auto second = child->AddComponent<Camera>();
    EXPECT_EQ(Main(), onChild) << "an object's cameras go in the order of its components";
    Engine::Destroy(onChild);
    EXPECT_EQ(Main(), onChild) << "a destroy waits for the end of the frame";
    runtime.RunFrame();
    EXPECT_EQ(Main(), second);

    // Moves change the order: b goes under a, after nothing else; the child
    // goes to the top of the scene, after every other top object.
    child->GetTransform().SetParent(nullptr);
    // The top level now reads a, b, child, so the camera on b comes before the one left on the
    // child.
    EXPECT_EQ(Main(), onB);
    b->GetTransform().SetParent(&child->GetTransform());
    // An object's own components come before those of its children, so the child's camera precedes
    // the one on b.
    EXPECT_EQ(Main(), second);
    EXPECT_THAT(scene().Cameras(), ElementsAre(second, onB));

    Engine::Destroy(*child);
    // Both objects are still whole until the frame runs, as with the single component above.
    EXPECT_EQ(Main(), second);
    runtime.RunFrame();
    EXPECT_FALSE(Main()) << "b went with the child it was under";
    EXPECT_THAT(scene().Cameras(), IsEmpty());

    auto last = scene().CreateObject("last")->AddComponent<Camera>();
    EXPECT_EQ(Main(), last);
    scene().DestroyImmediate(last->Object());
    EXPECT_FALSE(Main()) << "destroyed at once";
}

// The template's camera has a field of view of 70 and the scene's has 50, so the value tells which
// one was found.
TEST_F(MainCamera, CopiesAndTemplatesCountOnlyOnceInTheSceneAndAReloadStartsAfresh) {
    EngineTest::TempFolder folder;
    // The scene file names a type from this set, so it has to be registered before the scene
    // loads.
    EngineTest::RegisterContentTestTypes(runtime.Types());
    folder.Write("templates/eye.json", R"({"root": {
        "name": "Eye", "components": [{"type": "Engine.Camera", "fields": {"fieldOfView": 70}}]
    }})");
    folder.Write("scene.json", R"({"objects": [
        {"name": "Holder", "components": [{"type": "Test.Holder",
                                           "fields": {"count": 0, "spawn": "templates/eye.json"}}]},
        {"name": "Main Camera", "components": [{"type": "Engine.Camera", "fields": {"fieldOfView": 50}}]}
    ]})");
    // Scene and template are named relative to this folder, so it is set before loading.
    runtime.SetContentFolder(folder.Content());
    runtime.LoadScene("scene.json");
    const Ref<Camera> loaded = Main();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->FieldOfView(), 50.0f) << "the template's own camera is in no scene";

    auto holder = scene().FindObject("Holder");
    const Ref<Engine::Template> eye = holder->GetComponent<EngineTest::Holder>()->Spawn;
    auto copy = scene().Instantiate(*eye, &holder->GetTransform());
    // Holder stands before Main Camera in the scene, so a camera anywhere under it comes first.
    EXPECT_EQ(Main(), copy->GetComponent<Camera>()) << "a copy under the first object";
    scene().DestroyImmediate(*copy);
    EXPECT_EQ(Main(), loaded);

    // A copy of the main camera's object comes at the end of the scene; an
    // inactive copy counts once it is activated.
    loaded->Object().SetActive(false);
    auto twin = scene().Instantiate(loaded->Object());
    // The copy takes over the inactive state of its source, so for the moment no camera counts.
    EXPECT_FALSE(Main());
    twin->SetActive(true);
    EXPECT_EQ(Main(), twin->GetComponent<Camera>());
    loaded->Object().SetActive(true);
    // The twin was added at the end of the scene, so the loaded camera leads again once both are
    // active.
    EXPECT_EQ(Main(), loaded);
    EXPECT_EQ(scene().Cameras().size(), 2u);

    runtime.ReloadScene();
    runtime.RunFrame();
    // The Ref outlives the old scene and tells that its camera is gone, where a plain pointer
    // would dangle.
    EXPECT_FALSE(loaded.IsAlive());
    ASSERT_TRUE(Main());
    EXPECT_NE(Main(), loaded);
    EXPECT_EQ(Main()->FieldOfView(), 50.0f);
    EXPECT_EQ(scene().Cameras().size(), 1u) << "the copies went with the old scene";
}

// The lists the scene keeps are what a search of the whole scene would find,
// in the same order, through any mix of changes.
class SceneLists : public testing::Test, public EngineFixture {
  protected:
    SceneLists() {
        // Copies of canvases need their type known.
        Engine::RegisterUiTypes(runtime.Types());
        runtime.CreateEmptyScene("lists");
    }
    Engine::Scene& scene() { return runtime.ActiveScene(); }

    // The pointers hold good until the next change to the scene, so the random test gathers them
    // again at each step.
    std::vector<SceneObject*> AllObjects() {
        std::vector<SceneObject*> all;
        scene().VisitObjects(true, [&](SceneObject& object) {
            all.push_back(&object);
            return true;
        });
        return all;
    }

    // What Camera::Main was before the scene kept its cameras: a search.
    Ref<Camera> SearchedMain() {
        // The search is called without the flag used for the full lists and so leaves out cameras
        // on inactive objects; whether the camera itself is enabled is checked here.
        for (const Ref<Camera>& camera : scene().FindObjectsOfType<Camera>()) {
            if (camera->Enabled()) {
                return camera;
            }
        }
        return {};
    }
};

// Makes one random change per step and compares the kept lists with fresh searches after each, so
// a failure names the change that caused it.
TEST_F(SceneLists, AgreeWithAWholeSceneSearchThroughRandomChanges) {
    // The fixed seed makes a failing run repeat. The engine's numbers are the same everywhere, but
    // the distribution may turn them into other picks with another standard library.
    std::mt19937 random(20261224);
    // Gives an index from 0 to count - 1. The count must not be zero, as count - 1 would wrap
    // round to a huge number.
    auto pick = [&](std::size_t count) {
        return std::uniform_int_distribution<std::size_t>(0, count - 1)(random);
    };
    for (int i = 0; i < 4; ++i) {
        scene().CreateObject("top" + std::to_string(i));
    }
    for (int step = 0; step < 600; ++step) {
        const std::vector<SceneObject*> all = AllObjects();
        SceneObject& object = *all[pick(all.size())];
        // This may be the same object as the one above, or lie under or over it.
        SceneObject& other = *all[pick(all.size())];
        std::string did;
        // Values 0 to 9 have a case of their own, and 10 goes to the default, which runs a frame.
        switch (pick(11)) {
            case 0:
                did = "create under " + object.Name();
                // One in three new objects goes to the top level, the others under the picked
                // object.
                scene().CreateObject("o" + std::to_string(step),
                                     pick(3) == 0 ? nullptr : &object.GetTransform());
                break;
            case 1:
                did = "add a camera to " + object.Name();
                object.AddComponent<Camera>();
                break;
            case 2:
                did = "add a canvas to " + object.Name();
                object.AddComponent<Canvas>();
                break;
            case 3:
                // Moving an object under its own descendant would close a loop, so it goes to the
                // top instead.
                if (other.GetTransform().IsChildOf(object.GetTransform())) {
                    did = "move " + object.Name() + " to the top";
                    object.GetTransform().SetParent(nullptr);
                } else {
                    did = "move " + object.Name() + " under " + other.Name();
                    object.GetTransform().SetParent(&other.GetTransform());
                }
                break;
            case 4:
                did = "toggle " + object.Name();
                object.SetActive(!object.ActiveSelf());
                break;
            case 5:
                did = "toggle the cameras and canvases of " + object.Name();
                // Starts at 1 because the transform sits at index 0.
                for (std::size_t i = 1; i < object.ComponentCount(); ++i) {
                    Component& c = object.ComponentAt(i);
                    c.SetEnabled(!c.Enabled());
                }
                break;
            case 6:
                did = "destroy " + object.Name() + " at the end of the frame";
                // The object stays in the scene until a frame runs, so later steps may well
                // change, copy or move something already due to go.
                Engine::Destroy(object);
                break;
            case 7:
                // With the transform alone there is nothing to destroy, and pick would be asked
                // for zero. With three components pick(2) gives 0 or 1, so the index is 1 or 2.
                if (object.ComponentCount() > 1) {
                    did = "destroy a component of " + object.Name();
                    Engine::Component& c =
                        object.ComponentAt(1 + pick(object.ComponentCount() - 1));
                    if (pick(2) == 0) {
                        Engine::Destroy(c);
                    } else {
                        Engine::DestroyImmediate(c);
                    }
                }
                break;
            case 8:
                // The text is built before the call, since the name goes with the object.
                did = "destroy " + object.Name() + " now";
                Engine::DestroyImmediate(object);
                break;
            case 9:
                // Copies double what they copy; the scene is kept small.
                if (all.size() < 150) {
                    did = "copy " + object.Name() + " under " + other.Name();
                    scene().Instantiate(object, pick(2) == 0 ? nullptr : &other.GetTransform());
                }
                break;
            default:
                did = "run a frame";
                runtime.RunFrame();
                break;
        }
        SCOPED_TRACE("step " + std::to_string(step) + ": " + did);
        // ASSERT ends the test at the first difference, as the steps after it would start from
        // lists already known to differ.
        ASSERT_EQ(scene().Cameras(), scene().FindObjectsOfType<Camera>(true));
        ASSERT_EQ(scene().Listed<Canvas>(), scene().FindObjectsOfType<Canvas>(true));
        ASSERT_EQ(Camera::Main(scene()), SearchedMain());
        // This also keeps the next step from finding an empty scene, where there would be nothing
        // to pick.
        if (AllObjects().size() < 3) {
            scene().CreateObject("refill" + std::to_string(step));
        }
    }
}

// Canvases draw, and take the pointer, by sort order, then hierarchy order.
class UiCanvases : public testing::Test, public EngineTest::UiFixture {
  protected:
    // Names in drawing order: a later one is drawn over those before it.
    std::vector<std::string> Drawn() {
        std::vector<std::string> names;
        for (const Ref<Engine::Graphic>& graphic :
             Engine::CollectUiGraphics(runtime.ActiveScene())) {
            names.push_back(graphic->Name());
        }
        return names;
    }
    // An empty string stands for a point where nothing was hit.
    std::string HitAt(glm::vec2 at) {
        const Ref<Engine::Graphic> hit = Engine::RaycastUi(runtime.ActiveScene(), at);
        return hit ? hit->Name() : "";
    }
};

// The two widgets cover the same square on different canvases, so the pointer has to hit the one
// drawn last.
TEST_F(UiCanvases, FollowSortOrderThenHierarchyOrderAsTheyMoveAndGo) {
    Widget("a", {500, 500}, {200, 200});
    auto second = runtime.ActiveScene().CreateObject("second");
    auto secondCanvas = second->AddComponent<Canvas>();
    Widget("b", {500, 500}, {200, 200}, &second->GetTransform());
    EXPECT_THAT(Drawn(), ElementsAre("a", "b"));
    EXPECT_EQ(HitAt({500, 500}), "b");

    // One below the other canvas, so hierarchy order no longer matters and this one goes to the
    // back.
    secondCanvas->SetSortOrder(-1);
    EXPECT_THAT(Drawn(), ElementsAre("b", "a"));
    EXPECT_EQ(HitAt({500, 500}), "a");
    secondCanvas->SetSortOrder(0);

    // The first canvas moved inside the second stays a canvas of its own,
    // now after it in hierarchy order, so drawn over it.
    canvasObject->GetTransform().SetParent(&second->GetTransform(), false);
    EXPECT_THAT(Drawn(), ElementsAre("b", "a"));
    EXPECT_EQ(HitAt({500, 500}), "a");

    secondCanvas->SetEnabled(false);
    // Disabling the outer canvas leaves the one nested in it drawing. Deactivating the outer
    // object, as below, takes both away.
    EXPECT_THAT(Drawn(), ElementsAre("a"));
    secondCanvas->SetEnabled(true);
    second->SetActive(false);
    EXPECT_THAT(Drawn(), IsEmpty());
    second->SetActive(true);

    Engine::Destroy(*canvasObject);
    // The canvas still draws until the frame carries out the destroy.
    EXPECT_THAT(Drawn(), ElementsAre("b", "a"));
    runtime.RunFrame();
    EXPECT_THAT(Drawn(), ElementsAre("b"));
    EXPECT_THAT(runtime.ActiveScene().Listed<Canvas>(), ElementsAre(secondCanvas));
}

}  // namespace
