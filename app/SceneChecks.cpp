/*
 * Checks a scene's objects for what the game will look up and rely on, and files a finding for
 * each fault it meets. CheckScene demands the fixed roots, goes through the GameplayRoot to the
 * Settings and their templates, and then through the Environment to the screens, the camera and
 * the platform sets. A missing reference is reported where it is first tested and later steps pass
 * over it, so that one pass can report many faults. On the way the checks fill SceneCourses with
 * the sizes, speeds, start point and sets that describe the courses.
 */
#include "app/SceneChecks.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "app/CourseModel.h"
#include "bridge/PhysicsBridge.h"
#include "engine/core/Camera.h"
#include "engine/core/Runtime.h"
#include "engine/core/Template.h"
#include "engine/fx/AnimationController.h"
#include "engine/fx/MeshRenderer.h"
#include "engine/fx/ParticleEffect.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "game/ApplicationRoot.h"
#include "game/CounterLabel.h"
#include "game/CounterLabelPlace.h"
#include "game/Environment.h"
#include "game/GameplayRoot.h"
#include "game/GameplayScreen.h"
#include "game/Settings.h"
#include "game/TestSettings.h"
#include "game/ViewScripts.h"
#include "game/WinLoseScreen.h"

namespace Quellbank::Host {
namespace {

// Where a finding belongs: in the scene itself, or in the Settings asset and the templates it
// names.
constexpr const char* Scene = "scene";
constexpr const char* SettingsFile = "settings";

// Walks the objects in the store's order; an object with several matching components adds every
// one of them, so duplicates on a single object are counted too.
template <class T>
std::vector<Engine::Ref<T>> FindAll(const Engine::ObjectStore& objects) {
    std::vector<Engine::Ref<T>> found;
    for (const auto& object : objects) {
        for (const Engine::Ref<T>& component : object->GetComponents<T>()) {
            found.push_back(component);
        }
    }
    return found;
}

// None and several are both findings, but with several the first is still returned so that the
// checks behind it can run. The result is null only when there is none, and callers have to test
// for that.
template <class T>
Engine::Ref<T> RequireOne(const Engine::ObjectStore& objects, const char* name,
                          ContentFindings& findings) {
    const std::vector<Engine::Ref<T>> all = FindAll<T>(objects);
    if (all.size() != 1) {
        findings.Add("fixed-object", Scene,
                     "has " + std::to_string(all.size()) + " " + name + " scripts; it needs one");
    }
    return all.empty() ? Engine::Ref<T>() : all.front();
}

// Reports unset references of one owner, so that a list of fields can be tested without repeating
// who owns them and where. It keeps findings by reference and is meant for the length of one
// check. The result of Set lets the caller go on into the target only when it is there.
class References {
  public:
    References(ContentFindings& findings, std::string where, std::string owner)
        : findings_(findings), where_(std::move(where)), owner_(std::move(owner)) {}

    // Whether target is set; says so when it is not.
    template <class T>
    bool Set(const Engine::Ref<T>& target, std::string_view field) {
        if (!target) {
            findings_.Add("reference", where_,
                          owner_ + " has no " + std::string(field) + ", which the game reads");
            return false;
        }
        return true;
    }

  private:
    ContentFindings& findings_;
    std::string where_;
    std::string owner_;
};

// Active itself and every ancestor up to (not including) top.
bool ActiveUpTo(const Engine::SceneObject& object, const Engine::SceneObject& top) {
    // For a button in a frame on the screen, with top being the screen, button and frame must be
    // active while the screen's own flag is not looked at. If top is not among the ancestors the
    // walk runs out at the root and the answer is false.
    for (const Engine::Transform* t = &object.GetTransform(); t != nullptr; t = t->Parent()) {
        if (&t->Object() == &top) {
            return true;
        }
        if (!t->Object().ActiveSelf()) {
            return false;
        }
    }
    return false;
}

// Without a screen it returns quietly, because CheckEnvironment has already reported the missing
// reference.
void CheckResultScreen(const Environment& environment, ContentFindings& findings) {
    const CanvasEnvironment& canvas = environment.CanvasEnv();
    const Engine::Ref<WinLoseScreen>& screen = canvas.WinLoseScreen();
    if (!screen) {
        return;
    }
    References refs(findings, Scene, "the WinLoseScreen");
    refs.Set(screen->BackgroundImage(), "backgroundImage");
    refs.Set(screen->UpFrame(), "upFrame");
    refs.Set(screen->WinLoseText(), "winLoseText");
    refs.Set(screen->CentralFrame(), "centralFrame");
    refs.Set(screen->GlowImage(), "glowImage");
    refs.Set(screen->CoinsImage(), "coinsImage");
    refs.Set(screen->CoinsCount(), "coinsCount");
    refs.Set(screen->DownFrame(), "downFrame");
    refs.Set(screen->DownFrameImage(), "downFrameImage");
    refs.Set(screen->DownFrameText(), "downFrameText");
    // The stars are looked at only if the container is set; an empty container and a star with too
    // few children are separate findings.
    if (refs.Set(screen->StarsContainer(), "starsContainer")) {
        const Engine::Transform& stars = screen->StarsContainer()->GetTransform();
        if (stars.ChildCount() == 0) {
            findings.Add("result-screen", Scene,
                         "the result screen's stars container has no stars");
        }
        for (int i = 0; i < stars.ChildCount(); ++i) {
            if (stars.GetChild(i).ChildCount() < 2) {
                findings.Add("result-screen", Scene,
                             "star '" + stars.GetChild(i).Object().Name() +
                                 "' has fewer than two children; a loss hides the second");
            }
        }
    }
    const Engine::SceneObject& screenObject = screen->Object();
    // This asks for the screen's own flag, so a screen that is switched on below a hidden parent
    // is reported as well.
    if (screenObject.ActiveSelf()) {
        findings.Add("result-screen", Scene,
                     "the result screen is authored active; it must only show when a run ends");
    }
    // A loss never shows the restart button by itself: it has to come with
    // the result screen.
    if (const Engine::Ref<Engine::Button>& restart = canvas.RestartGameButton()) {
        const Engine::SceneObject& button = restart->Object();
        // Being on the screen is tested first, as ActiveUpTo could not tell a button elsewhere
        // from a hidden one: it answers false for both.
        if (!button.GetTransform().IsChildOf(screenObject.GetTransform())) {
            findings.Add("restart-button", Scene,
                         "the restart button is not on the result screen: it is " +
                             std::string(button.ActiveInHierarchy() ? "visible during the run"
                                                                    : "never shown after a loss"));
        } else if (!ActiveUpTo(button, screenObject)) {
            findings.Add("restart-button", Scene,
                         "the restart button is hidden within the result screen, so a lost "
                         "run cannot be restarted");
        }
    }
    if (const Engine::Ref<Engine::Button>& start = canvas.StartGameButton()) {
        // The whole chain of parents counts here, unlike for the restart button: this one has to
        // be visible as the scene is loaded.
        if (!start->Object().ActiveInHierarchy()) {
            findings.Add("start-button", Scene, "the start button is hidden: no run can begin");
        }
    }
}

// Goes from the coarse faults to the fine ones and stops at the first, since a camera in the wrong
// place would fail the view test below as well. A missing camera or container is reported by
// CheckEnvironment.
void CheckCamera(const Environment& environment, ContentFindings& findings) {
    if (!environment.Camera() || !environment.AgentsContainer()) {
        return;
    }
    const Engine::Camera& camera = *environment.Camera();
    const Engine::Transform& view = camera.GetTransform();
    const Engine::Transform& crowd = environment.AgentsContainer()->GetTransform();
    if (view.IsChildOf(crowd)) {
        findings.Add("camera", Scene,
                     "the camera is under the agents container; it follows the crowd by itself");
        return;
    }
    // From the crowd to the camera, in world space. An offset of (0, 12, -10) with a forward of
    // (0, -0.6, 0.8) passes; a height of exactly 1 above the crowd does not.
    const glm::vec3 offset = view.Position() - crowd.Position();
    const glm::vec3 forward = view.Forward();
    if (offset.z >= 0.0f || offset.y <= 1.0f || forward.z <= 0.0f || forward.y >= 0.0f) {
        findings.Add("camera", Scene,
                     "the camera must stand behind and above the crowd, looking down the "
                     "course (+z)");
        return;
    }
    // On the portrait screen the game is made for, the crowd must be in
    // view, and the course ahead of it.
    const glm::vec2 screen = Engine::Runtime::DefaultScreenSize;
    // Tries the crowd's own position and a point 20 units further down the course; the first one
    // out of view ends the check, so there is at most one such finding.
    for (const float ahead : {0.0f, 20.0f}) {
        const glm::vec3 point =
            camera.WorldToScreenPoint(crowd.Position() + glm::vec3(0.0f, 0.0f, ahead), screen);
        // A point that is not in front of the camera fails whatever its x and y. The others must
        // keep a tenth of the screen clear on every side: at a width of 1000, x may run from 100
        // to 900.
        if (point.z <= 0.0f || point.x < 0.1f * screen.x || point.x > 0.9f * screen.x ||
            point.y < 0.1f * screen.y || point.y > 0.9f * screen.y) {
            findings.Add("camera", Scene,
                         "on a portrait screen the camera does not show the course " +
                             Number(ahead) + " units ahead of the crowd");
            return;
        }
    }
}

// One transition with the trigger is enough, whichever states it joins; a controller without
// transitions gives false.
bool HasTrigger(const Engine::AnimationController& controller, std::string_view trigger) {
    const auto& transitions = controller.Transitions();
    return std::any_of(transitions.begin(), transitions.end(),
                       [&](const auto& transition) { return transition.Trigger == trigger; });
}

// The player agent's collider, for the sizes the course rules need.
void ReadAgentSize(const Engine::Collider& collider, CourseRules& rules) {
    // The shape is in the collider's own space, so the scale of the object and its parents is
    // applied here. Rotation is left out of the sizes.
    const Engine::ColliderShape shape = collider.LocalShape();
    const glm::vec3 scale = collider.GetTransform().LossyScale();
    switch (shape.Form) {
        case Engine::ColliderShape::Kind::Box:
            // Half the wider horizontal side: a box of 0.6 by 1.8 by 0.4 at scale 1 gives a radius
            // of 0.3 and a height of 1.8.
            rules.AgentRadius = 0.5f * std::max(shape.Size.x * scale.x, shape.Size.z * scale.z);
            rules.AgentHeight = shape.Size.y * scale.y;
            break;
        case Engine::ColliderShape::Kind::Sphere:
            // The largest of the three scales is used, so an unevenly scaled sphere stays a sphere
            // of the greatest extent.
            rules.AgentRadius = shape.Radius * std::max({scale.x, scale.y, scale.z});
            rules.AgentHeight = 2.0f * rules.AgentRadius;
            break;
        case Engine::ColliderShape::Kind::Capsule:
            rules.AgentRadius = shape.Radius * std::max(scale.x, scale.z);
            // A capsule is no shorter than its two round ends: height 1 with radius 0.75 counts as
            // 1.5 before the scale.
            rules.AgentHeight = std::max(shape.Height, 2.0f * shape.Radius) * scale.y;
            break;
    }
}

// Checks the crowd's agent and reads its size into rules on the way. Without a PlayerAgent on the
// root it stops after one finding and leaves the sizes in rules as they were; past that point the
// checks do not depend on each other and all of them run.
void CheckPlayerAgent(const Engine::Template& agent, ContentFindings& findings,
                      CourseRules& rules) {
    const std::string where = SettingsFile;
    const Engine::SceneObject& root = agent.Root();
    const std::string name = "the player agent template '" + agent.Path() + "'";
    const Engine::Ref<PlayerAgent> view = root.GetComponent<PlayerAgent>();
    if (!view) {
        findings.Add("template", where, name + " has no PlayerAgent on its root");
        return;
    }
    if (!view->Collider()) {
        findings.Add("reference", where, name + " has no collider on its PlayerAgent");
    } else {
        // A trigger is reported, but its size is read all the same, so the course rules still get
        // the agent's real measures.
        if (view->Collider()->IsTrigger()) {
            findings.Add("template", where,
                         name +
                             "'s collider is a trigger: the agent would fall through the "
                             "ground and never land on a raft");
        }
        ReadAgentSize(*view->Collider(), rules);
    }
    const Engine::Ref<Engine::RigidBody> body = root.GetComponent<Engine::RigidBody>();
    // The test for a missing body comes first, as the others read from it. Whatever is wrong, the
    // body gets one finding that lists all its requirements.
    if (!body || body->IsKinematic() || !body->UseGravity() ||
        !body->IsRotationFrozen(Engine::Axis::X) || !body->IsRotationFrozen(Engine::Axis::Y) ||
        !body->IsRotationFrozen(Engine::Axis::Z)) {
        findings.Add("template", where,
                     name +
                         " needs a dynamic rigid body on its root, with gravity and every "
                         "rotation frozen");
    }
    if (!root.GetComponent<Pellorin::SceneBridge::TriggerEnterTracker>() ||
        !root.GetComponent<Pellorin::SceneBridge::CollisionEnterTracker>()) {
        findings.Add("template", where,
                     name +
                         " needs a TriggerEnterTracker and a CollisionEnterTracker on its "
                         "root, or its contacts never reach the game");
    }
    const Engine::Ref<Engine::AnimationController> controller =
        root.GetComponentInChildren<Engine::AnimationController>(true);
    // Each trigger is looked up by itself, so a template without a controller gives three
    // findings, one per trigger.
    for (const char* trigger : {"Jumping", "Running", "Flair"}) {
        if (!controller || !HasTrigger(*controller, trigger)) {
            findings.Add(
                "template", where,
                name + " needs an animation controller that takes the trigger \"" + trigger + "\"");
        }
    }
    // The renderer may sit on a child of the root, and the first one found is the one whose
    // material is judged.
    const Engine::Ref<Engine::MeshRenderer> renderer =
        root.GetComponentInChildren<Engine::MeshRenderer>(true);
    if (!renderer || !renderer->GetMaterial().HasColor("_EmissionColor")) {
        findings.Add("template", where,
                     name +
                         " needs a mesh renderer whose material has \"_EmissionColor\", "
                         "for the glow of new agents");
    }
}

// Tests the templates one after another and copies the settings that the course rules need. A
// template that is not set gives a reference finding, and its content is then skipped.
void CheckTemplates(const Settings& settings, ContentFindings& findings, CourseRules& rules) {
    References refs(findings, SettingsFile, "the Settings asset");
    if (refs.Set(settings.PlayerAgentTemplate(), "playerAgentTemplate")) {
        CheckPlayerAgent(*settings.PlayerAgentTemplate(), findings, rules);
    }
    // The second half is evaluated only when the template is set, which keeps a missing template
    // from being reported twice and from being read.
    if (refs.Set(settings.AllyAgentTemplate(), "allyAgentTemplate") &&
        !settings.AllyAgentTemplate()->Root().GetComponent<AllyAgent>()) {
        findings.Add("template", SettingsFile,
                     "the ally agent template has no AllyAgent on its root");
    }
    if (refs.Set(settings.EnemyAgentTemplate(), "enemyAgentTemplate")) {
        const Engine::Ref<EnemyAgent> enemy =
            settings.EnemyAgentTemplate()->Root().GetComponent<EnemyAgent>();
        // The three cases build on each other, so the enemy template gets at most one finding: no
        // script, then no collider, then a collider of the wrong kind.
        if (!enemy) {
            findings.Add("template", SettingsFile,
                         "the enemy agent template has no EnemyAgent on its root");
        } else if (!enemy->Collider()) {
            findings.Add("reference", SettingsFile,
                         "the enemy agent template has no collider on its EnemyAgent");
        } else if (!enemy->Collider()->IsTrigger()) {
            findings.Add("template", SettingsFile,
                         "the enemy agent's collider must be a trigger: a duel is a trigger "
                         "contact with a player agent");
        }
    }
    refs.Set(settings.EnemyBloodTemplate(), "enemyBloodTemplate");
    refs.Set(settings.AllyBloodTemplate(), "allyBloodTemplate");
    if (refs.Set(settings.WaterParticles(), "waterParticles")) {
        const Engine::Ref<Engine::ParticleEffect> splash =
            settings.WaterParticles()->Root().GetComponentInChildren<Engine::ParticleEffect>(true);
        // The effect may be on the root or below it, but it has to start by itself: one that is
        // present without PlayOnAwake is reported like a missing one.
        if (!splash || !splash->PlayOnAwake()) {
            findings.Add("template", SettingsFile,
                         "the water splash template needs a particle effect that plays by "
                         "itself when spawned");
        }
    }
    if (refs.Set(settings.CounterLabelTemplate(), "counterLabelTemplate")) {
        const Engine::Ref<CounterLabel> label =
            settings.CounterLabelTemplate()->Root().GetComponent<CounterLabel>();
        if (!label) {
            findings.Add("template", SettingsFile,
                         "the counter label template has no CounterLabel on its root");
        } else if (!label->TextLabel()) {
            findings.Add("reference", SettingsFile,
                         "the counter label template's CounterLabel has no textLabel");
        }
    }
    // A swing of -0.5 reaches as far as one of 0.5, so the rules keep the size without the sign.
    // These three values are copied whatever the templates above were found to lack.
    rules.RaftSwingingAmplitude = std::abs(settings.RaftSwingingAmplitude());
    rules.CameraHorizontalConstraint = settings.CameraHorizontalConstraint();
    rules.AgentsSpeed = settings.AgentsSpeed();
}

// Tests the references first, then hands over to the result screen and camera checks, which return
// quietly when what they need is missing. It also puts the start point and the platform sets into
// courses.
void CheckEnvironment(const Environment& environment, SceneCourses& courses,
                      ContentFindings& findings) {
    References refs(findings, Scene, "the Environment");
    const CanvasEnvironment& canvas = environment.CanvasEnv();
    refs.Set(canvas.Canvas(), "canvas");
    refs.Set(canvas.CounterLabelsContainer(), "counterLabelsContainer");
    refs.Set(canvas.StartGameButton(), "startGameButton");
    refs.Set(canvas.RestartGameButton(), "restartGameButton");
    if (refs.Set(canvas.GameplayScreen(), "gameplayScreen")) {
        References screen(findings, Scene, "the GameplayScreen");
        screen.Set(canvas.GameplayScreen()->FillImage(), "fillImage");
        screen.Set(canvas.GameplayScreen()->LevelNumberLabel(), "levelNumberLabel");
    }
    refs.Set(canvas.WinLoseScreen(), "winLoseScreen");
    refs.Set(environment.Camera(), "camera");
    refs.Set(environment.PlayerAgentsCounterLabelPlace(), "playerAgentsCounterLabelPlace");
    if (refs.Set(environment.AgentsContainer(), "agentsContainer")) {
        const Engine::Transform& container = environment.AgentsContainer()->GetTransform();
        // The container's world position is the start of the course, and CheckCamera measures from
        // the same point.
        courses.Rules.Start = container.Position();
        // One child is enough for the finding; the first is named to help find it, however many
        // there are.
        if (container.ChildCount() > 0) {
            findings.Add("agents-container", Scene,
                         "the agents container holds '" + container.GetChild(0).Object().Name() +
                             "'; it must hold nothing but the crowd, or the march to the "
                             "stairs is never won");
        }
    }
    const Engine::Ref<Engine::Transform> sets[] = {environment.PlatformsLevel1(),
                                                   environment.PlatformsLevel2(),
                                                   environment.PlatformsLevel3()};
    for (int i = 0; i < 3; ++i) {
        // The array counts from 0 and the field names from 1, so index 2 reports as
        // platformsLevel3.
        if (refs.Set(sets[i], "platformsLevel" + std::to_string(i + 1))) {
            courses.Sets[i] = sets[i];
        }
        for (int j = 0; j < i; ++j) {
            // Two unset sets do not count as the same one. If the first and third are the same,
            // the first keeps its place and the third is emptied, so that the same platforms do
            // not stand in courses twice.
            if (sets[i] && sets[i] == sets[j]) {
                findings.Add("fixed-object", Scene,
                             "platformsLevel" + std::to_string(j + 1) + " and platformsLevel" +
                                 std::to_string(i + 1) + " are the same set");
                courses.Sets[i] = {};
            }
        }
    }
    CheckResultScreen(environment, findings);
    CheckCamera(environment, findings);
}

}  // namespace

// Runs all the checks and returns what they learned about the courses. With faulty content the
// result may be partial: a set that is missing or doubled stays empty, and rules that could not be
// read keep their initial values.
SceneCourses CheckScene(const Engine::ObjectStore& objects, ContentFindings& findings) {
    SceneCourses courses;
    const Engine::Ref<ApplicationRoot> application =
        RequireOne<ApplicationRoot>(objects, "ApplicationRoot", findings);
    const Engine::Ref<GameplayRoot> gameplay =
        RequireOne<GameplayRoot>(objects, "GameplayRoot", findings);
    const Engine::Ref<Environment> environment =
        RequireOne<Environment>(objects, "Environment", findings);
    // Unlike the three above, several of these are accepted; only having none is a finding.
    if (FindAll<TestSettings>(objects).empty()) {
        findings.Add("fixed-object", Scene, "has no TestSettings for the gameplay world");
    }
    if (application) {
        References(findings, Scene, "the ApplicationRoot")
            .Set(application->GetGameplayRoot(), "gameplayRoot");
    }
    if (gameplay) {
        References refs(findings, Scene, "the GameplayRoot");
        refs.Set(gameplay->Environment(), "environment");
        refs.Set(gameplay->TestSettings(), "testSettings");
        // The Settings are reached through the GameplayRoot alone, so without it the templates go
        // unchecked and the agent's sizes and speed are not read.
        if (refs.Set(gameplay->Settings(), "settings")) {
            CheckTemplates(*gameplay->Settings(), findings, courses.Rules);
        }
        // Compared only when both exist, as a missing one has been reported by now. If the scene
        // has several, the GameplayRoot is held against the first one found.
        if (gameplay->Environment() && environment && !(gameplay->Environment() == environment)) {
            findings.Add("fixed-object", Scene,
                         "the GameplayRoot names another Environment than the scene's");
        }
    }
    // Checks the one found in the scene, even if the GameplayRoot names another.
    if (environment) {
        CheckEnvironment(*environment, courses, findings);
    }
    // There may be any number of these, so the object's path goes into the owner's name to tell
    // which label place lacks its target.
    for (const Engine::Ref<CounterLabelPlace>& place : FindAll<CounterLabelPlace>(objects)) {
        References(findings, Scene, "the CounterLabelPlace of " + PathOf(place->Object()))
            .Set(place->FollowTarget(), "followTarget");
    }
    return courses;
}

}  // namespace Quellbank::Host
