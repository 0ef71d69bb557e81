#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "app/Host.h"
#include "engine/core/Runtime.h"
#include "game/GameTypes.h"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define QB_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define QB_ADDRESS_SANITIZER 1
#endif

#if defined(QB_ADDRESS_SANITIZER)
// Under AddressSanitizer no library is ever unloaded. The GL driver that EGL
// loads for a picture run is unloaded when the window closes, and with it go
// the driver's own variables, which still point at what it allocated: the leak
// check at exit then finds those blocks unreferenced, in a module it can no
// longer name, and fails the run for leaks that are none. Kept loaded, the
// driver's memory is seen as reachable and any real leak names its library
// (see scripts/lsan.supp). The executable's definition comes first for every
// library that calls dlclose, SDL's and EGL's included.
extern "C" int dlclose(void*) noexcept {
    return 0;
}
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Quellbank::Host::HeadlessSetup setup;
    // The installed content is found from where the executable really is.
    // argv[0] is whatever the caller chose to put there, and a bare name
    // resolved against the current folder would read someone else's files;
    // without /proc the installed folder is simply not looked for.
    std::error_code error;
    setup.Executable = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        setup.Executable.clear();
    }
    setup.SourceContent = QB_SOURCE_CONTENT_DIR;
    setup.Prepare = [](Engine::Runtime& runtime) { Quellbank::RegisterGameTypes(runtime.Types()); };
    return Quellbank::Host::RunHost(arguments, setup, std::cout, std::cerr);
}
