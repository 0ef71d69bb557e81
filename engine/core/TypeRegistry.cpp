/*
 * Fills two tables keyed by name, one for components and one for assets, plus a map from C++ type
 * to registered name that both share. Each Add lets an exact repeat pass, then checks for clashes,
 * then records the type's name and its entry. A component lookup by type goes through the shared
 * map to a name, and from there into the component table.
 */
#include "engine/core/TypeRegistry.h"

#include "engine/base/Error.h"
#include "engine/base/TypeName.h"
#include "engine/core/Camera.h"

namespace Engine {

TypeRegistry::TypeRegistry() {
    RegisterComponent<Camera>("Engine.Camera");
}

void TypeRegistry::RequireFreeName(const std::string& name, const std::type_info& type) const {
    if (name.empty()) {
        throw EngineError("a type cannot be registered with an empty name (" + TypeName(type) +
                          ")");
    }
    // Both tables draw on one set of names: once the constructor has run, an asset cannot be
    // called "Engine.Camera" either.
    if (components_.contains(name) || assets_.contains(name)) {
        throw EngineError("the content type name \"" + name + "\" is taken by another type");
    }
    if (const auto it = names_.find(std::type_index(type)); it != names_.end()) {
        throw EngineError(TypeName(type) + " is registered already, as \"" + it->second + "\"");
    }
}

void TypeRegistry::Add(const std::type_info& type, ComponentType entry) {
    // This test must come before RequireFreeName, which would throw for a repeat. Looking in
    // components_ as well keeps a type already registered as an asset under this name from passing
    // as a repeat.
    if (const auto it = names_.find(std::type_index(type));
        it != names_.end() && it->second == entry.Name && components_.contains(entry.Name)) {
        return;
    }
    RequireFreeName(entry.Name, type);
    names_[std::type_index(type)] = entry.Name;
    // The key is a copy of its own, as the same call moves entry away, Name included.
    std::string name = entry.Name;
    components_.emplace(std::move(name), std::move(entry));
}

void TypeRegistry::Add(const std::type_info& type, AssetType entry) {
    if (const auto it = names_.find(std::type_index(type));
        it != names_.end() && it->second == entry.Name && assets_.contains(entry.Name)) {
        return;
    }
    RequireFreeName(entry.Name, type);
    names_[std::type_index(type)] = entry.Name;
    std::string name = entry.Name;
    assets_.emplace(std::move(name), std::move(entry));
}

const ComponentType* TypeRegistry::FindComponent(std::string_view name) const {
    const auto it = components_.find(name);
    return it == components_.end() ? nullptr : &it->second;
}

const ComponentType* TypeRegistry::FindComponent(const std::type_info& type) const {
    const auto it = names_.find(std::type_index(type));
    // An asset type has a name here too, but that name is not in components_, so the result is
    // still null.
    return it == names_.end() ? nullptr : FindComponent(it->second);
}

const AssetType* TypeRegistry::FindAsset(std::string_view name) const {
    const auto it = assets_.find(name);
    return it == assets_.end() ? nullptr : &it->second;
}

std::string TypeRegistry::NameOf(const std::type_info& type) const {
    const auto it = names_.find(std::type_index(type));
    return it == names_.end() ? TypeName(type) : it->second;
}

std::vector<std::string> TypeRegistry::ComponentNames() const {
    std::vector<std::string> names;
    // The map is ordered, so the names come out sorted, whatever the order of registration.
    for (const auto& [name, type] : components_) {
        names.push_back(name);
    }
    return names;
}

std::vector<std::string> TypeRegistry::AssetNames() const {
    std::vector<std::string> names;
    for (const auto& [name, type] : assets_) {
        names.push_back(name);
    }
    return names;
}

}  // namespace Engine
