#pragma once

#include <filesystem>
#include <functional>
#include <ostream>
#include <vector>

#include "app/ContentFindings.h"
#include "app/HeadlessRun.h"
#include "app/HostOptions.h"

namespace Engine {
class Runtime;
}

namespace Quellbank::Host {

// Loads the content in folder the way the game does (prepare registers the
// content types beyond the engine's), without running any script, and checks
// it against the rules the game's levels are built to. A file that does not
// load is one finding and the only one.
std::vector<ContentFinding> CheckContent(const std::filesystem::path& folder,
                                         const std::function<void(Engine::Runtime&)>& prepare);

// `quellbank --check-content`: one line per finding on out. Returns 0 when
// there is none, 1 otherwise. Throws HostError when no content folder is found.
int RunContentCheck(const HostOptions& options, const HeadlessSetup& setup, std::ostream& out);

}  // namespace Quellbank::Host
