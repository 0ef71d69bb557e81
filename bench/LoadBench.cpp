#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "bench/RatioMain.h"
#include "engine/core/ContentLoader.h"
#include "engine/core/Runtime.h"
#include "engine/core/Scene.h"
#include "engine/files/ContentFolder.h"
#include "engine/physics/PhysicsSettings.h"

namespace {

namespace fs = std::filesystem;

// A content folder whose scene names a physics settings asset of `pairs`
// ignored layer pairs: a file of many small objects, read the way the game
// reads its own. At 100,000 pairs the asset is about 1.3 MiB.
class PairsFolder {
  public:
    explicit PairsFolder(int pairs)
        : root_(fs::temp_directory_path() / ("quellbank-load-bench-" + std::to_string(::getpid()) +
                                             "-" + std::to_string(pairs))) {
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::string list;
        for (int i = 0; i < pairs; ++i) {
            list += (i == 0 ? "" : ",") + std::string(R"({"a":)") + std::to_string(i % 10) +
                    R"(,"b":)" + std::to_string((i / 10) % 10) + "}";
        }
        Write("physics.json",
              R"({"type":"Engine.PhysicsSettings","fields":{"ignoredLayerPairs":[)" + list + "]}}");
        Write("scene.json", R"({"objects":[{"components":[{"type":"Engine.PhysicsSetup",
                                "fields":{"settings":"physics.json"}}]}]})");
    }
    ~PairsFolder() {
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }
    PairsFolder(const PairsFolder&) = delete;
    PairsFolder& operator=(const PairsFolder&) = delete;

    const fs::path& Root() const { return root_; }

  private:
    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(root_ / name, std::ios::binary) << text;
    }

    fs::path root_;
};

constexpr int kPairs = 100'000;

// Every iteration reads kPairs pairs in all, from one large file or from many
// small ones, so the two times compare per pair: a load that grows faster
// than its file shows as a ratio above 1.
void LoadPairs(benchmark::State& state, int perFile) {
    const PairsFolder folder(perFile);
    Engine::Runtime runtime;
    const Engine::ContentFolder content(folder.Root());
    for (auto _ : state) {
        for (int read = 0; read < kPairs; read += perFile) {
            Engine::Scene scene(runtime, "scene.json");
            auto loaded =
                Engine::ContentLoader(content, runtime.Types()).LoadScene("scene.json", scene);
            const auto setup = loaded.Objects.front()->GetComponent<Engine::PhysicsSetup>();
            if (!setup || setup->Settings()->IgnoredLayerPairs().size() != std::size_t(perFile)) {
                state.SkipWithError("the settings did not load in full");
                return;
            }
            benchmark::DoNotOptimize(loaded);
            // Objects that never entered the scene go before it.
            loaded.Objects.clear();
        }
    }
}

void LoadLarge(benchmark::State& state) {
    LoadPairs(state, kPairs);
}

void LoadSmall(benchmark::State& state) {
    LoadPairs(state, kPairs / 100);
}

const int kRepetitions = 5;
[[maybe_unused]] benchmark::internal::Benchmark* const registered[] = {
    benchmark::RegisterBenchmark("load.large/100000", LoadLarge)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions),
    benchmark::RegisterBenchmark("load.large/1000", LoadSmall)
        ->Unit(benchmark::kMillisecond)
        ->Repetitions(kRepetitions),
};

}  // namespace

QB_GOAL("load.large", "load.large/100000", "load.large/1000", 1.5);
