#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Host.h"
#include "engine/Runtime.h"
#include "game/GameTypes.h"

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Quellbank::Host::HeadlessSetup setup;
    std::error_code error;
    setup.Executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error && argc > 0) {
        setup.Executable = std::filesystem::absolute(argv[0], error);
    }
    setup.SourceContent = QB_SOURCE_CONTENT_DIR;
    setup.Prepare = [](Engine::Runtime& runtime) { Quellbank::RegisterGameTypes(runtime.Types()); };
    return Quellbank::Host::RunHost(arguments, setup, std::cout, std::cerr);
}
