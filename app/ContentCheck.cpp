/*
 * Loads the scene into a runtime of its own, lets the scene check pick out the platform sets and
 * the rules, then reads each set into a course model and checks that. All steps add to one list of
 * findings, which the command line entry prints and turns into its exit code.
 */
#include "app/ContentCheck.h"

#include <string>

#include "app/ContentLocation.h"
#include "app/CourseChecks.h"
#include "app/CourseModel.h"
#include "app/SceneChecks.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/files/ContentError.h"
#include "engine/files/ContentFolder.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/MeshFilter.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiTypes.h"

namespace Quellbank::Host {

std::vector<ContentFinding> CheckContent(const std::filesystem::path& folder,
                                         const std::function<void(Engine::Runtime&)>& prepare) {
    ContentFindings findings;
    Engine::Runtime runtime;
    // The loader below is given this type registry, so the registration, prepare's included, has
    // to come before LoadScene.
    Engine::Physics::RegisterTypes(runtime.Types());
    Engine::RegisterUiTypes(runtime.Types());
    Engine::RegisterFxTypes(runtime.Types());
    Engine::MeshFilter::RegisterTypes(runtime.Types());
    if (prepare) {
        prepare(runtime);
    }
    Engine::Scene scene(runtime, "scene.json");
    // Declared after the scene, so the early return in the catch also destroys the loaded objects
    // before it.
    Engine::ContentLoader::LoadedScene loaded;
    try {
        const Engine::ContentFolder content(folder);
        loaded = Engine::ContentLoader(content, runtime.Types()).LoadScene("scene.json", scene);
    } catch (const Engine::EngineError& error) {
        findings.Add("load", "content", error.what());
        return findings.All();
    }

    const SceneCourses courses = CheckScene(loaded.Objects, findings);
    for (std::size_t i = 0; i < courses.Sets.size(); ++i) {
        // An empty reference is passed over but keeps its number: if the first of two sets is
        // empty, the other is still reported as "platform set 2".
        if (Engine::Transform* root = courses.Sets[i].Get()) {
            CheckCourse(ReadCourse(*root), courses.Rules, "platform set " + std::to_string(i + 1),
                        findings);
        }
    }
    // Objects that never entered the scene go before it.
    loaded.Objects.clear();
    return findings.All();
}

int RunContentCheck(const HostOptions& options, const HeadlessSetup& setup, std::ostream& out) {
    const std::filesystem::path folder =
        FindContentFolder(options.Content, setup.Executable, setup.SourceContent);
    const std::vector<ContentFinding> findings = CheckContent(folder, setup.Prepare);
    for (const ContentFinding& finding : findings) {
        out << finding.Line() << '\n';
    }
    if (findings.empty()) {
        out << "content in " << folder.string() << ": no findings\n";
        return 0;
    }
    return 1;
}

}  // namespace Quellbank::Host
