/*
 * Turns type_info into readable names through the C++ ABI demangler, and numbers types from a
 * separate counter for each kind.
 */
#include "ecs/TypeInfo.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Ecs {

std::string DemangledName(const std::type_info& type) {
    int status = 0;
    // The demangler allocates its result with malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> name(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    return status == 0 && name ? std::string(name.get()) : std::string(type.name());
}

namespace Detail {

std::size_t NextIndex(int kind) {
    static std::size_t next[2] = {0, 0};
    return next[kind]++;
}

}  // namespace Detail
}  // namespace Ecs
