// A content file's text, read the three ways the loader reads files: as the
// scene, as a template a scene refers to, and as an asset. Every component and
// asset type of the engine and the game is registered, so typed reading of
// their fields is reached too. A ContentError is the expected answer to a bad
// file; any other exception, a crash or a sanitizer report is a finding.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/base/Error.h"
#include "engine/base/Log.h"
#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Fields.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/files/ContentFolder.h"
#include "engine/fx/FxTypes.h"
#include "engine/fx/MeshFilter.h"
#include "engine/physics/Physics.h"
#include "engine/ui/UiTypes.h"
#include "fuzz/ScratchFolder.h"
#include "game/GameTypes.h"

namespace {

// Refers to a template and to an asset of any type, so the input can be read
// as either.
class Referrer final : public Engine::Component {
  public:
    Engine::Ref<Engine::Template> Spawned;
    Engine::Ref<Engine::Asset> Data;
    static void DescribeFields(Engine::Fields<Referrer>& fields) {
        fields.Field("template", &Referrer::Spawned).Optional();
        fields.Field("asset", &Referrer::Data).Optional();
    }
};

class Harness {
  public:
    Harness() : folder_("content") {
        Engine::Log::SetStandardError(false);
        Engine::TypeRegistry& types = runtime_.Types();
        Engine::Physics::RegisterTypes(types);
        Engine::RegisterUiTypes(types);
        Engine::RegisterFxTypes(types);
        Engine::MeshFilter::RegisterTypes(types);
        Quellbank::RegisterGameTypes(types);
        types.RegisterComponent<Referrer>("Fuzz.Referrer");
        folder_.Write("as-template.json", R"({"objects": [{"components": [
            {"type": "Fuzz.Referrer", "fields": {"template": "input.json"}}]}]})");
        folder_.Write("as-asset.json", R"({"objects": [{"components": [
            {"type": "Fuzz.Referrer", "fields": {"asset": "input.json"}}]}]})");
    }

    void Run(std::string_view input) {
        folder_.Write("input.json", input);
        const Engine::ContentFolder content(folder_.Root());
        for (const char* scene : {"input.json", "as-template.json", "as-asset.json"}) {
            Load(content, scene);
        }
    }

  private:
    void Load(const Engine::ContentFolder& content, const char* path) {
        Engine::Scene scene(runtime_, path);
        try {
            auto loaded = Engine::ContentLoader(content, runtime_.Types()).LoadScene(path, scene);
            // Objects that never entered the scene go before it.
            loaded.Objects.clear();
        } catch (const Engine::EngineError&) {
            // A bad file, told as such.
        }
    }

    Fuzz::ScratchFolder folder_;
    Engine::Runtime runtime_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static Harness harness;
    harness.Run(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
