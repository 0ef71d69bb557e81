#include "engine/base/Publisher.h"

#include <charconv>
#include <string>

#include "engine/base/Log.h"

namespace Engine {

void LogPublisher::GameStarted(int level) {
    Log::Info("publisher: game started, level " + std::to_string(level));
}

void LogPublisher::GameFinished(bool levelComplete, float score) {
    // The shortest text that reads back as the same float.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, score).ptr;
    Log::Info(std::string("publisher: game finished, level complete ") +
              (levelComplete ? "true" : "false") + ", score " + std::string(text, end));
}

}  // namespace Engine
