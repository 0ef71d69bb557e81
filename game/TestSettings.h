#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "game/ViewScripts.h"

namespace Quellbank {

// Developer shortcut: the crowd size the Tab key asks for. 0 or less ends the
// run as a loss.
class TestSettings final : public Engine::Component {
  public:
    int AgentsCount = 0;

    static void DescribeFields(Engine::Fields<TestSettings>& fields) {
        fields.Field("agentsCount", &TestSettings::AgentsCount);
        fields.Check([](const TestSettings& settings) -> std::string {
            if (settings.AgentsCount <= MaximumGroupAgentsCount) {
                return {};
            }
            return "agentsCount is at most " + std::to_string(MaximumGroupAgentsCount);
        });
    }
};

}  // namespace Quellbank
