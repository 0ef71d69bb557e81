#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

// The C++ name of a type as it is written in source ("Quellbank::Raft"), for
// messages about types that have no registered content name.
std::string TypeName(const std::type_info& type);

template <class T>
std::string TypeName() {
    return TypeName(typeid(T));
}

}  // namespace Engine
