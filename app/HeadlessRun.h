#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "app/HostOptions.h"

namespace Engine {
class Runtime;
}

namespace Quellbank::Host {

// A run that cannot go on: unreadable input or content, a report that cannot
// be written. The message says what and where.
class HostError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct HeadlessSetup {
    // Content when --content is not given (see FindContentFolder).
    std::filesystem::path Executable;
    std::filesystem::path SourceContent;
    // Called before the scene loads, to register the content types of the
    // layers above the engine.
    std::function<void(Engine::Runtime&)> Prepare;
};

// Runs the scene without a window as options say and returns the report of
// the run (see Report.h); writes it too when options name a report file, and
// saves the preferences at the end. Throws HostError (content errors
// included) when the run cannot be made.
nlohmann::json RunHeadless(const HostOptions& options, const HeadlessSetup& setup);

}  // namespace Quellbank::Host
