#include "engine/base/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeindex>
#include <unordered_map>

namespace Engine {
namespace {

std::string Demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), &std::free);
    if (status != 0 || !readable) {
        return type.name();
    }
    return readable.get();
}

}  // namespace

std::string TypeName(const std::type_info& type) {
    // Every destroyed component writes its epitaph with its type's name, so a
    // crowd that loses thousands of agents in a frame would demangle the same
    // few names thousands of times. Per thread, so no lock is needed.
    thread_local std::unordered_map<std::type_index, std::string> known;
    const auto [it, added] = known.try_emplace(std::type_index(type));
    if (added) {
        it->second = Demangle(type);
    }
    return it->second;
}

}  // namespace Engine
