#include "web/StartGate.h"

namespace Quellbank::Web {

void StartGate::Poll(std::uint64_t frame, Engine::Input& input) {
    // Once open, open for good: a restart reloads the scene, and the pilot
    // taps the result screen's button itself.
    open_ = open_ || started_();
    if (open_) {
        pilot_.Poll(frame, input);
    } else {
        person_.Poll(frame, input);
    }
}

}  // namespace Quellbank::Web
