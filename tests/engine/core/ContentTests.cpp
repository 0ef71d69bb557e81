/*
 * Loads scene, template and asset files through the runtime and checks both what a good file turns
 * into and what a bad one reports. Tests write JSON into a temporary content folder, load a scene
 * by its relative path, and then look at the live objects or at the text of the thrown error.
 * Component and asset types must be registered and the content folder set before the first load,
 * which the fixture does for the tests here. The failure tests also rely on a journal of component
 * events, which must stay empty when a load is refused.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "BrokenContent.h"
#include "ContentTestTypes.h"
#include "EngineTestSupport.h"
#include "engine/core/Camera.h"
#include "engine/files/ContentError.h"

namespace {

using EngineTest::BrokenContent;
using EngineTest::EngineFixture;
using EngineTest::Holder;
using EngineTest::Probe;
using EngineTest::TempFolder;
using EngineTest::Tuning;
using testing::ElementsAre;
using testing::HasSubstr;

// The runtime and the journal come from the EngineFixture base, so they are constructed before the
// folder member and destroyed after it.
class Content : public testing::Test, public EngineFixture {
  protected:
    // Members are initialised before this body runs, so the folder already has its path here.
    // Without the registration, names such as Test.Holder in the files would be reported as
    // unknown types.
    Content() {
        EngineTest::RegisterContentTestTypes(runtime.Types());
        runtime.SetContentFolder(folder.Content());
    }
    TempFolder folder;
};

// A valid template that exercises two kinds of reference: "inner" is the id of its own child, and
// "spawn" is the path the tests store this very text under, so the template refers to itself. Of
// the holder's plain values only count is given, as that field must be present.
constexpr const char* SpawnTemplate = R"({"root": {
    "name": "Spawned",
    "components": [{"type": "Test.Holder", "fields": {"count": 1, "target": "inner",
                                                     "spawn": "templates/spawn.json"}}],
    "children": [{"id": "inner"}]
}})";

// One scene file covers every kind of field the holder has, and the checks then follow the file
// from top to bottom. The template, the asset and the mesh must be on disk before LoadScene,
// because the scene's fields name them by path.
TEST_F(Content, SceneLoadsWithItsObjectsFieldsTemplatesAndAssets) {
    folder.Write("templates/spawn.json", SpawnTemplate);
    // The asset names itself in "next" and shares the scene's template in "spawn". A loader that
    // looked up a path only after finishing its file would never come to an end on such a cycle.
    folder.Write(
        "settings/tuning.json",
        R"({"type": "Test.Tuning", "fields": {"speed": 4.5, "spawn": "templates/spawn.json",
                                                      "next": "settings/tuning.json"}})");
    folder.Write("meshes/raft.obj", "o raft\n");
    // The holder refers to "leaf" and "leafProbe" before the file defines them, so ids can only be
    // resolved once the whole file has been read. The template and mesh paths carry extra dots on
    // purpose: they must lead to the same file as their plain spelling.
    folder.Write("scene.json", R"({"objects": [
        {"id": "root", "name": "Root", "layer": 3, "position": [1, 2, 3], "rotation": [0, 90, 0],
         "scale": [2, 2, 2],
         "components": [{"type": "Test.Holder", "id": "holder", "fields": {
             "count": -7, "speed": 2.5, "flag": true, "title": "hello", "offset": [1, 2.5, 3],
             "turn": [0, 0, 90], "tint": "#ff000080", "target": "leaf", "script": "leaf",
             "place": "leaf", "spawn": "templates/./spawn.json", "settings": "settings/tuning.json",
             "mesh": "meshes/../meshes/raft.obj", "targets": ["leaf", "root", null],
             "pairs": [{"first": "leafProbe", "second": null}]}}],
         "children": [
             {"id": "leaf", "active": false,
              "components": [{"type": "Test.Probe", "id": "leafProbe", "enabled": false,
                              "fields": {"label": "L"}}]}]},
        {"name": "Camera", "components": [{"type": "Engine.Camera", "fields": {"fieldOfView": 50}}]}
    ]})");

    Engine::Scene& scene = runtime.LoadScene("scene.json");

    EXPECT_EQ(scene.Name(), "scene.json");
    // Root, its child leaf and Camera make three. The objects described by the template do not
    // count until it is instantiated.
    EXPECT_EQ(scene.ObjectCount(), 3u);
    auto root = scene.FindObject("Root");
    ASSERT_TRUE(root);
    EXPECT_EQ(root->Layer(), 3);
    EXPECT_EQ(root->GetTransform().LocalPosition(), glm::vec3(1, 2, 3));
    // The angle is stored as a rotation and converted back, so it is compared with a tolerance,
    // unlike the position and the scale.
    EXPECT_NEAR(root->GetTransform().LocalEulerAngles().y, 90.0f, 1e-4f);
    EXPECT_EQ(root->GetTransform().LocalScale(), glm::vec3(2, 2, 2));
    // The leaf has an id but no name in the file, and it is found under that id. The second
    // argument includes inactive objects, without which this one would not be found.
    auto leaf = scene.FindObject("leaf", true);
    ASSERT_TRUE(leaf);
    EXPECT_FALSE(leaf->ActiveSelf());
    EXPECT_EQ(leaf->GetTransform().Parent(), &root->GetTransform());
    EXPECT_FALSE(leaf->GetComponent<Probe>()->Enabled());
    EXPECT_EQ(leaf->GetComponent<Probe>()->Label, "L");

    auto holder = root->GetComponent<Holder>();
    EXPECT_EQ(holder->Count, -7);
    EXPECT_EQ(holder->Speed, 2.5f);
    EXPECT_TRUE(holder->Flag);
    EXPECT_EQ(holder->Title, "hello");
    EXPECT_EQ(holder->Offset, glm::vec3(1, 2.5f, 3));
    EXPECT_NEAR(Engine::Transform::ToEuler(holder->Turn).z, 90.0f, 1e-4f);
    // The last pair of hex digits is alpha: 80 is 128, which gives 128/255 or about 0.502. The ff
    // in front is 255 and gives exactly 1.
    EXPECT_EQ(holder->Tint, Engine::Color(1, 0, 0, 128.0f / 255.0f));
    // The same text "leaf" fills three fields, and the type of the field decides what it means:
    // the object itself, the Probe on it, or its Transform.
    EXPECT_EQ(holder->Target, leaf);
    EXPECT_EQ(holder->Script, leaf->GetComponent<Probe>());
    EXPECT_EQ(holder->Place, Engine::Ref<Engine::Transform>(leaf->GetTransform()));
    // The relative path is stored in its reduced form: "meshes/../meshes/raft.obj" becomes
    // "meshes/raft.obj".
    EXPECT_EQ(holder->Mesh.Relative(), "meshes/raft.obj");
    // The expected path is made canonical because the temporary folder may itself lie behind a
    // symbolic link.
    EXPECT_EQ(holder->Mesh.Absolute(),
              std::filesystem::canonical(folder.Content() / "meshes/raft.obj"));
    // A null in a list becomes an empty reference and keeps its place, so the list still has three
    // entries.
    EXPECT_THAT(holder->Targets, ElementsAre(leaf, root, Engine::Ref<Engine::SceneObject>()));
    ASSERT_EQ(holder->Pairs.size(), 1u);
    EXPECT_EQ(holder->Pairs[0].First, leaf);
    EXPECT_FALSE(holder->Pairs[0].Second);

    // One template and one asset however they are reached; an asset may name itself.
    ASSERT_TRUE(holder->Settings);
    EXPECT_EQ(holder->Settings->Speed, 4.5f);
    // These compare references, not contents: the scene wrote "templates/./spawn.json" and the
    // asset "templates/spawn.json", yet both must hold the one loaded template.
    EXPECT_EQ(holder->Settings->Spawn, holder->Spawn);
    EXPECT_EQ(holder->Settings->Next, holder->Settings);
    EXPECT_EQ(holder->Spawn->Path(), "templates/spawn.json");
    EXPECT_EQ(Engine::Camera::Main(scene)->FieldOfView(), 50.0f);

    // A template's inner references point into each copy; it may refer to itself.
    auto copy = scene.Instantiate(*holder->Spawn, &root->GetTransform());
    auto copied = copy->GetComponent<Holder>();
    // The expected object is reached through the copy's own first child. A reference that still
    // pointed at the template, or at another copy, would differ from it.
    EXPECT_EQ(copied->Target,
              Engine::Ref<Engine::SceneObject>(copy->GetTransform().GetChild(0).Object()));
    EXPECT_EQ(copied->Spawn, holder->Spawn);

    // The content lives as long as its scene.
    Engine::Ref<Engine::Template> spawn = holder->Spawn;
    // Both references are copied out first, since the holder they come from goes away with its
    // scene in the next step.
    Engine::Ref<Tuning> settings = holder->Settings;
    runtime.CreateEmptyScene("empty");
    // The local references are still in scope but read as dead, so holding a Ref does not keep a
    // template or an asset alive.
    EXPECT_FALSE(spawn.IsAlive());
    EXPECT_FALSE(settings.IsAlive());
}

// Wraps the given field text in a scene with one object, "root", carrying one Test.Holder,
// "holder". Errors in the fields therefore sit below /objects/0/components/0/fields, and the two
// ids are there for cases that refer to them. The text is pasted in unchecked, so a caller can
// also pass something that is not an object, such as "[1]".
std::string Holding(const std::string& fields) {
    return R"({"objects": [{"id": "root", "components": [{"type": "Test.Holder", "id": "holder",
               "fields": )" +
           fields + "}]}]}";
}

// Builds a scene with depth objects inside each other around one empty object, so depth + 1 levels
// in all. A depth of 1 gives {"objects": [{"children": [{}]}]}.
std::string DeeplyNested(int depth) {
    std::string text = R"({"objects": [)";
    for (int i = 0; i < depth; ++i) {
        // Each round opens one object and its list of children; the second loop closes exactly as
        // many, which keeps the text valid JSON at any depth.
        text += R"({"children": [)";
    }
    text += "{}";
    for (int i = 0; i < depth; ++i) {
        text += "]}";
    }
    return text + "]}";
}

// A table of broken inputs, each with a label, the files to write and the pieces of text the error
// must contain. Every case runs against the same runtime, so anything left behind by one failed
// load would show up in the checks of that case or a later one.
TEST_F(Content, BrokenFilesNameTheFileThePointerAndWhatWasExpected) {
    // The list goes on with every type the engine registers; its start is enough.
    const std::string known = "(known types: Engine.";
    // The limits are those of a 32-bit signed integer; the case with 3000000000 lies above the
    // upper one and must be refused rather than wrapped.
    const std::string intRange = "an integer from -2147483648 to 2147483647";
    // Pointers in the expected texts count from zero and follow the file's structure, so
    // "/objects/1/children/0/id" is the id of the first child of the second object. Faults in a
    // template or an asset name that file first and then how it was reached, nearest file first:
    // a.json loaded for t.json, which was loaded for scene.json. A new case needs only an entry
    // here; where the wording is long, the start of it will do.
    const BrokenContent cases[] = {
        {"not json", {{"scene.json", R"({"objects": [)"}}, {"scene.json: not valid JSON: "}},
        {"repeated key",
         {{"scene.json", R"({"objects": [{"name": "a", "layer": 1, "name": "b"}]})"}},
         {"scene.json: /objects/0/name: the key \"name\" appears twice in one object"}},
        {"not an object",
         {{"scene.json", "[]"}},
         {"scene.json: expected an object with the key \"objects\", found array []"}},
        {"no objects",
         {{"scene.json", "{}"}},
         {"scene.json: missing key \"objects\" (expected a list of objects)"}},
        {"unknown top key",
         {{"scene.json", R"({"objects": [], "extra": 1})"}},
         {"scene.json: /extra: unknown key \"extra\" in a scene file (its keys: objects)"}},
        {"unknown object key",
         {{"scene.json", R"({"objects": [{"colour": 1}]})"}},
         {"scene.json: /objects/0/colour: unknown key \"colour\" in an object (its keys: id, "
          "name, active, layer, position, rotation, scale, components, children)"}},
        {"unknown component type",
         {{"scene.json", R"({"objects": [{"components": [{"type": "Test.Nope"}]}]})"}},
         {"scene.json: /objects/0/components/0/type: unknown component type \"Test.Nope\" " +
          known}},
        {"transform as a component",
         {{"scene.json", R"({"objects": [{"components": [{"type": "Engine.Transform"}]}]})"}},
         {"scene.json: /objects/0/components/0/type: the transform is not a component entry"}},
        {"component without type",
         {{"scene.json", R"({"objects": [{"components": [{"fields": {}}]}]})"}},
         {"scene.json: /objects/0/components/0: missing key \"type\""}},
        {"missing field",
         {{"scene.json", R"({"objects": [{"components": [{"type": "Test.Holder"}]}]})"}},
         {"scene.json: /objects/0/components/0: missing field \"count\" of Test.Holder (expected " +
          intRange + ")"}},
        {"mistyped field",
         {{"scene.json", Holding(R"({"count": "seven"})")}},
         {"scene.json: /objects/0/components/0/fields/count: expected " + intRange +
          ", found string \"seven\""}},
        {"fraction for an integer",
         {{"scene.json", Holding(R"({"count": 1.5})")}},
         {"/objects/0/components/0/fields/count: expected " + intRange + ", found number 1.5"}},
        {"integer too large",
         {{"scene.json", Holding(R"({"count": 3000000000})")}},
         {"/objects/0/components/0/fields/count: expected " + intRange +
          ", found number 3000000000"}},
        {"unknown field",
         {{"scene.json", Holding(R"({"count": 1, "cuont": 2})")}},
         {"scene.json: /objects/0/components/0/fields/cuont: unknown field \"cuont\" for "
          "Test.Holder (its fields: count, speed, flag"}},
        {"fields not an object",
         {{"scene.json", Holding("[1]")}},
         {"scene.json: /objects/0/components/0/fields: expected an object with the fields of "
          "Test.Holder, found array [1]"}},
        {"short vector",
         {{"scene.json", Holding(R"({"count": 1, "offset": [1, 2]})")}},
         {"/objects/0/components/0/fields/offset: expected a list of 3 numbers, found array "
          "[1,2]"}},
        {"bad vector element",
         {{"scene.json", Holding(R"({"count": 1, "offset": [1, "x", 3]})")}},
         {"/objects/0/components/0/fields/offset/1: expected a number, found string \"x\""}},
        {"bad colour",
         {{"scene.json", Holding(R"({"count": 1, "tint": "red"})")}},
         {"/fields/tint: expected a colour: \"#rrggbb\""}},
        {"colour channel out of range",
         {{"scene.json", Holding(R"({"count": 1, "tint": [1, 2, 0]})")}},
         {"/fields/tint/1: expected a number from 0 to 1, found number 2"}},
        {"dangling reference",
         {{"scene.json", Holding(R"({"count": 1, "target": "ghost"})")}},
         {"scene.json: /objects/0/components/0/fields/target: no object or component has the id "
          "\"ghost\" in this file"}},
        {"dangling reference in a list",
         {{"scene.json", Holding(R"({"count": 1, "targets": ["root", "ghost"]})")}},
         {"/objects/0/components/0/fields/targets/1: no object or component has the id \"ghost\""}},
        {"reference to an object without the component",
         {{"scene.json", Holding(R"({"count": 1, "script": "root"})")}},
         {"/fields/script: the object \"root\" has no Test.Probe"}},
        {"reference to a component of another type",
         {{"scene.json", Holding(R"({"count": 1, "script": "holder"})")}},
         {"/fields/script: \"holder\" is a Test.Holder, expected a Test.Probe"}},
        {"reference of the wrong JSON type",
         {{"scene.json", Holding(R"({"count": 1, "target": 3})")}},
         {"/fields/target: expected the id of an object, or null, found number 3"}},
        {"duplicate object id",
         {{"scene.json", R"({"objects": [{"id": "a"}, {"children": [{"id": "a"}]}]})"}},
         {"scene.json: /objects/1/children/0/id: the id \"a\" is used twice (first at "
          "/objects/0/id)"}},
        {"id shared by an object and a component",
         {{"scene.json", R"({"objects": [{"id": "a", "components": [{"type": "Test.Probe",
                                                                   "id": "a"}]}]})"}},
         {"/objects/0/components/0/id: the id \"a\" is used twice (first at /objects/0/id)"}},
        {"empty id",
         {{"scene.json", R"({"objects": [{"id": ""}]})"}},
         {"/objects/0/id: expected a non-empty string, found string \"\""}},
        {"layer out of range",
         {{"scene.json", R"({"objects": [{"layer": 32}]})"}},
         {"scene.json: /objects/0/layer: expected a layer from 0 to 31, found number 32"}},
        {"children not a list",
         {{"scene.json", R"({"objects": [{"children": {}}]})"}},
         {"scene.json: /objects/0/children: expected a list of objects, found object {}"}},
        {"value out of its range",
         {{"scene.json", R"({"objects": [{"components": [{"type": "Engine.Camera",
                                                         "fields": {"fieldOfView": 0}}]}]})"}},
         {"/objects/0/components/0/fields/fieldOfView: expected a number from 0.1 to 179.9, "
          "found 0"}},
        {"fields that contradict each other",
         {{"scene.json",
           R"({"objects": [{"components": [{"type": "Engine.Camera",
                                            "fields": {"nearClip": 10, "farClip": 5}}]}]})"}},
         {"/objects/0/components/0/fields: farClip must be greater than nearClip"}},
        {"objects nested too deep",
         {{"scene.json", DeeplyNested(202)}},
         {"scene.json: /objects/0/children/0/", ": objects nest more than 200 levels deep"}},
        {"missing template",
         {{"scene.json", Holding(R"({"count": 1, "spawn": "templates/none.json"})")}},
         {"scene.json: /objects/0/components/0/fields/spawn: there is no file "
          "\"templates/none.json\" in the content folder"}},
        {"broken template",
         {{"scene.json", Holding(R"({"count": 1, "spawn": "templates/bad.json"})")},
          {"templates/bad.json", R"({"root": {"components": [{"type": "Test.Nope"}]}})"}},
         {"templates/bad.json: /root/components/0/type: unknown component type \"Test.Nope\"",
          "(loaded for scene.json at /objects/0/components/0/fields/spawn)"}},
        {"template without root",
         {{"scene.json", Holding(R"({"count": 1, "spawn": "t.json"})")}, {"t.json", "{}"}},
         {"t.json: missing key \"root\""}},
        {"asset of another type",
         {{"scene.json", Holding(R"({"count": 1, "settings": "other.json"})")},
          {"other.json", R"({"type": "Test.Other"})"}},
         {"scene.json: /objects/0/components/0/fields/settings: \"other.json\" holds a "
          "Test.Other, expected a Test.Tuning"}},
        {"unknown asset type",
         {{"scene.json", Holding(R"({"count": 1, "settings": "a.json"})")},
          {"a.json", R"({"type": "Test.Nothing"})"}},
         {"a.json: /type: unknown asset type \"Test.Nothing\" (known asset types: "}},
        {"asset naming an object",
         {{"scene.json", Holding(R"({"count": 1, "settings": "a.json"})")},
          {"a.json", R"({"type": "Test.Tuning", "fields": {"speed": 1, "anchor": "root"}})"}},
         {"a.json: /fields/anchor: an asset cannot refer to objects or components",
          "(loaded for scene.json at /objects/0/components/0/fields/settings)"}},
        {"broken asset inside a template",
         {{"scene.json", Holding(R"({"count": 1, "spawn": "t.json"})")},
          {"t.json", R"({"root": {"components": [{"type": "Test.Holder",
                                                 "fields": {"count": 1, "settings": "a.json"}}]}})"},
          {"a.json", R"({"type": "Test.Tuning", "fields": {}})"}},
         {"a.json: /fields: missing field \"speed\" of Test.Tuning",
          "(loaded for t.json at /root/components/0/fields/settings, loaded for scene.json at "
          "/objects/0/components/0/fields/spawn)"}},
    };

    // A scene with one object is in place before the first case, so that a failed load has
    // something it could wrongly replace.
    runtime.CreateEmptyScene("before");
    AddProbe(*runtime.ActiveScene().CreateObject("keeper"), "K");
    // Clears what setting up the keeper may have logged. From here on, one line in the journal
    // means that a refused file got as far as running a component's code.
    journal.Clear();
    // The case name is added to each check, since a failing line number alone would not tell which
    // entry of the table it was.
    for (const BrokenContent& c : cases) {
        EngineTest::ExpectLoadFails(runtime, c);
        // A failed load leaves the scene as it was and makes nothing.
        EXPECT_EQ(runtime.ActiveScene().Name(), "before") << c.name;
        // The name alone would not prove much, as a rebuilt scene could carry it too; the keeper
        // shows that the contents survived as well.
        EXPECT_TRUE(runtime.ActiveScene().FindObject("keeper")) << c.name;
        EXPECT_TRUE(journal.Lines.empty()) << c.name;
    }
}

// Differs from the table above in two ways: the first object in the file is entirely valid, and no
// scene was active before. The mistake comes in the second object, so a loader that brought
// objects to life as it read them would already have started the "early" probe.
TEST_F(Content, FailedLoadCreatesNothingEvenAfterBuildingPartOfTheFile) {
    folder.Write("scene.json", R"({"objects": [
        {"components": [{"type": "Test.Probe", "fields": {"label": "early"}}]},
        {"components": [{"type": "Test.Holder", "fields": {"count": "late"}}]}]})");
    // Here count is a string where an integer is required, which is found only after the first
    // object has been read.
    EXPECT_THROW(runtime.LoadScene("scene.json"), Engine::ContentError);
    // With no earlier scene to fall back on, a failed load must leave the runtime without one, not
    // with a half-filled or empty scene.
    EXPECT_FALSE(runtime.HasScene());
    EXPECT_TRUE(journal.Lines.empty());
}

// Paths are tried that escape by their text, by a symbolic link to a file, by a link to a folder,
// or that name no file at all. Links that stay inside the folder must keep working, so refusing
// every link would fail the last part.
TEST_F(Content, PathsThatLeaveTheContentFolderAreRefused) {
    std::filesystem::create_directories(folder.Root() / "elsewhere");
    // The files outside hold a perfectly valid template, so nothing but their place can be the
    // reason for refusing them. Each temporary stream is flushed and closed at the end of its
    // statement, before any load reads the file.
    std::ofstream(folder.Root() / "outside.json") << SpawnTemplate;
    std::ofstream(folder.Root() / "elsewhere" / "t.json") << SpawnTemplate;
    folder.Write("templates/spawn.json", SpawnTemplate);
    // A relative link target is resolved from the folder the link is in. From templates, the first
    // ".." leads to the content folder and the second to the root above it, where outside.json
    // lies.
    std::filesystem::create_symlink("../../outside.json",
                                    folder.Content() / "templates" / "link.json");
    // Here the folder is the link and t.json an ordinary file in it. The text "linked/t.json" has
    // no dots and looks harmless; only resolving the whole path shows where it ends.
    std::filesystem::create_directory_symlink(folder.Root() / "elsewhere",
                                              folder.Content() / "linked");
    // This link points at its neighbour spawn.json and stays inside the content folder, so it
    // belongs to the accepted paths further down.
    std::filesystem::create_symlink("spawn.json", folder.Content() / "templates" / "alias.json");

    // Each path is paired with the part of the message that tells its reason. The second one goes
    // into templates first, but reduces to "../outside.json" all the same. The last three stay
    // inside the folder and are refused because they name nothing, the folder itself, or a
    // directory.
    const std::pair<const char*, const char*> refused[] = {
        {"../outside.json", "the path \"../outside.json\" leaves the content folder"},
        {"templates/../../outside.json", "leaves the content folder"},
        {"/etc/hostname", "the path \"/etc/hostname\" is absolute"},
        {"templates/link.json", "leads out of the content folder through a symbolic link"},
        {"linked/t.json", "leads out of the content folder through a symbolic link"},
        {"", "an empty path names no file"},
        {".", "names the content folder itself"},
        {"templates", "\"templates\" is not a file"},
    };
    for (const auto& [path, problem] : refused) {
        // The scene file is overwritten in every round, so that only the spawn path differs
        // between attempts.
        folder.Write("scene.json",
                     Holding(std::string(R"({"count": 1, "spawn": ")") + path + "\"}"));
        try {
            runtime.LoadScene("scene.json");
            // Reached only if LoadScene returned normally. An exception of another type is not
            // caught here and fails the test by itself.
            ADD_FAILURE() << path << " was followed";
        } catch (const Engine::ContentError& error) {
            // Beyond the reason, the message must point at the field in the scene that holds the
            // path, as that is the place to correct.
            EXPECT_THAT(error.what(),
                        HasSubstr("scene.json: /objects/0/components/0/fields/spawn: "));
            EXPECT_THAT(error.what(), HasSubstr(problem)) << path;
        }
    }
    // The rule also covers the path handed to LoadScene itself, not just paths written inside
    // files.
    EXPECT_THROW(runtime.LoadScene("../outside.json"), Engine::ContentError);

    // Links and dots that stay inside are fine.
    for (const char* path : {"templates/alias.json", "templates/../templates/./spawn.json"}) {
        // The second path reduces to "templates/spawn.json". Both loads succeed, so the second one
        // replaces the scene made by the first.
        folder.Write("scene.json",
                     Holding(std::string(R"({"count": 1, "spawn": ")") + path + "\"}"));
        EXPECT_NO_THROW(runtime.LoadScene("scene.json")) << path;
    }
}

}  // namespace
