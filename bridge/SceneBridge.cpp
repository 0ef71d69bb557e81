#include "bridge/SceneBridge.h"

#include "ecs/TypeInfo.h"

namespace Pellorin::SceneBridge {

std::string QualifiedName(const std::type_info& type) {
    std::string name = Ecs::DemangledName(type);
    std::string dotted;
    dotted.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "::") == 0) {
            dotted += '.';
            ++i;
        } else {
            dotted += name[i];
        }
    }
    return dotted;
}

std::string MissingBridgeMessage(const std::type_info& bridge) {
    return QualifiedName(bridge) + " does not exist. " +
           "Maybe you forgot to initialize bridge creation system?";
}

}  // namespace Pellorin::SceneBridge
