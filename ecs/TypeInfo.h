#pragma once

#include <cstddef>
#include <string>
#include <typeinfo>

namespace Ecs {

// Readable, fully qualified name of a type, for errors and reports
// ("Quellbank::RaftComponent"); the compiler's own name when it cannot be
// demangled.
std::string DemangledName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return DemangledName(typeid(T));
}

namespace Detail {

// Dense indices handed out per kind (components, filters) the first time a type
// is used, so worlds can keep their pools and filters in plain vectors.
std::size_t NextIndex(int kind);

enum IndexKind : int { ComponentKind = 0, FilterKind = 1 };

template <class T, int Kind>
std::size_t IndexOf() {
    static const std::size_t index = NextIndex(Kind);
    return index;
}

}  // namespace Detail
}  // namespace Ecs
