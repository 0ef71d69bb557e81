#pragma once

#include "engine/core/Component.h"
#include "engine/core/Fields.h"

namespace Quellbank {

// Developer shortcut: starts the game at Level. It only takes effect when the
// scene creates it before the ApplicationRoot, which reads the stored level.
class Test final : public Engine::Component {
  public:
    int Level = 0;

    static void DescribeFields(Engine::Fields<Test>& fields) {
        fields.Field("level", &Test::Level);
    }

  protected:
    void OnCreate() override;
};

}  // namespace Quellbank
