/*
 * Words an asset by its type name and, unless empty, its path.
 */
#include "engine/core/Asset.h"

#include "engine/base/TypeName.h"

namespace Engine {

std::string Asset::Describe() const {
    return "asset " + TypeName(typeid(*this)) + (path_.empty() ? "" : " '" + path_ + "'");
}

}  // namespace Engine
