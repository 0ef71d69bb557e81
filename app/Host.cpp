#include "app/Host.h"

#include <cstdint>
#include <exception>

#include "app/ContentCheck.h"
#include "app/WindowedRun.h"

namespace Quellbank::Host {

int RunHost(std::span<const std::string> arguments, const HeadlessSetup& setup, std::ostream& out,
            std::ostream& err) {
    HostOptions options;
    try {
        options = ParseHostOptions(arguments);
    } catch (const UsageError& error) {
        err << "quellbank: " << error.what() << '\n';
        return 2;
    }
    if (options.Help) {
        out << HelpText();
        return 0;
    }
    if (options.Version) {
        out << "quellbank " << QB_VERSION << '\n';
        return 0;
    }
    try {
        if (options.CheckContent) {
            return RunContentCheck(options, setup, out);
        }
        const nlohmann::json report =
            options.Headless ? RunHeadless(options, setup) : RunWindowed(options, setup);
        // A run that checks the game must not pass while its scripts fail:
        // the game may well have logged an error and gone on without them.
        // A person at the window sees for themselves.
        const std::uint64_t errors = report.value("errors", std::uint64_t{0});
        if ((options.Headless || options.Screenshot) && errors > 0) {
            err << "quellbank: the run logged " << errors << (errors == 1 ? " error" : " errors")
                << '\n';
            return 1;
        }
    } catch (const std::exception& error) {
        err << "quellbank: " << error.what() << '\n';
        return 1;
    }
    return 0;
}

}  // namespace Quellbank::Host
