#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Template.h"

namespace Engine {

// The templates and assets one scene load brought in, by content path. The
// scene keeps them until it is torn down.
class ContentSet {
  public:
    std::map<std::string, std::unique_ptr<Template>, std::less<>> Templates;
    std::map<std::string, std::unique_ptr<Asset>, std::less<>> Assets;
};

}  // namespace Engine
