/*
 * Checks that a sink gets log lines, Debug ones included, while the handle from AddSink lives, and
 * none afterwards.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Log.h"

namespace {

TEST(Log, SinkSeesLinesOnlyWhileItsHandleLives) {
    // Declared outside the block so it outlives the sink that appends to it.
    std::vector<std::string> seen;
    {
        auto sink = Engine::Log::AddSink(
            [&](Engine::LogLevel, std::string_view line) { seen.emplace_back(line); });
        Engine::Log::SetStandardError(false);
        Engine::Log::Warning("first");
        Engine::Log::Debug("below the level still reaches sinks");
    }
    Engine::Log::Warning("after");
    Engine::Log::SetStandardError(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"first", "below the level still reaches sinks"}));
}

}  // namespace
