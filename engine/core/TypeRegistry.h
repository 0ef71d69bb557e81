#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Asset.h"
#include "engine/core/Component.h"
#include "engine/core/Fields.h"
#include "engine/core/Transform.h"

namespace Engine {

struct ComponentType {
    std::string Name;
    std::function<std::unique_ptr<Component>()> Create;
    // Empty for a type without a copy constructor: its objects cannot be copied.
    std::function<std::unique_ptr<Component>(const Component&)> Copy;
    std::function<void(Component&, const nlohmann::json&, FieldReader&)> Read;
    std::function<void(Component&, const RefRemap&)> Remap;
};

struct AssetType {
    std::string Name;
    std::function<std::unique_ptr<Asset>()> Create;
    std::function<void(Asset&, const nlohmann::json&, FieldReader&)> Read;
};

// The component and asset types that content can name, and how to build,
// read and copy each. The core's own (the camera) are there from the start;
// each module above the core registers its types when asked
// (Physics::RegisterTypes, RegisterUiTypes, RegisterFxTypes, ...), and the
// bridge and the game add theirs, before content loads. Names are the ones content uses, by
// convention namespace and class joined by points: "Engine.Camera".
class TypeRegistry {
  public:
    // With the core's own component types.
    TypeRegistry();

    // T needs a public default constructor; its fields come from its static
    // DescribeFields, if it has one. Registering the same type under the same
    // name again changes nothing; any other clash throws EngineError.
    template <class T>
    void RegisterComponent(std::string name) {
        static_assert(std::is_base_of_v<Component, T>, "components derive from Engine::Component");
        static_assert(!std::is_same_v<T, Transform>, "the transform is part of every object");
        static_assert(!std::is_abstract_v<T>, "an abstract class cannot be made from content");
        static_assert(std::is_default_constructible_v<T>,
                      "content makes components with their default constructor");
        ComponentType type;
        type.Name = name;
        type.Create = [] { return std::make_unique<T>(); };
        if constexpr (std::is_copy_constructible_v<T>) {
            type.Copy = [](const Component& original) {
                return std::make_unique<T>(static_cast<const T&>(original));
            };
        }
        auto fields = Describe<T>();
        type.Read = [fields, name](Component& component, const nlohmann::json& value,
                                   FieldReader& reader) {
            fields->Read(static_cast<T&>(component), value, reader, name);
        };
        type.Remap = [fields](Component& component, const RefRemap& remap) {
            fields->Remap(static_cast<T&>(component), remap);
        };
        Add(typeid(T), std::move(type));
    }

    template <class T>
    void RegisterAsset(std::string name) {
        static_assert(std::is_base_of_v<Asset, T>, "assets derive from Engine::Asset");
        static_assert(!std::is_abstract_v<T>, "an abstract class cannot be made from content");
        static_assert(std::is_default_constructible_v<T>,
                      "content makes assets with their default constructor");
        AssetType type;
        type.Name = name;
        type.Create = [] { return std::make_unique<T>(); };
        auto fields = Describe<T>();
        type.Read = [fields, name](Asset& asset, const nlohmann::json& value, FieldReader& reader) {
            fields->Read(static_cast<T&>(asset), value, reader, name);
        };
        Add(typeid(T), std::move(type));
    }

    const ComponentType* FindComponent(std::string_view name) const;
    const ComponentType* FindComponent(const std::type_info& type) const;
    const AssetType* FindAsset(std::string_view name) const;

    // The registered name of a component or asset type, else its C++ name.
    std::string NameOf(const std::type_info& type) const;
    std::vector<std::string> ComponentNames() const;
    std::vector<std::string> AssetNames() const;

  private:
    template <class T>
    static std::shared_ptr<const Fields<T>> Describe() {
        auto fields = std::make_shared<Fields<T>>();
        if constexpr (Detail::DescribesItself<T>) {
            T::DescribeFields(*fields);
        } else {
            static_assert(!Detail::HasSomeDescription<T>,
                          "this type inherits DescribeFields without declaring its own; declare "
                          "one that calls fields.Include<Base>()");
        }
        return fields;
    }

    void Add(const std::type_info& type, ComponentType entry);
    void Add(const std::type_info& type, AssetType entry);
    void RequireFreeName(const std::string& name, const std::type_info& type) const;

    std::map<std::string, ComponentType, std::less<>> components_;
    std::map<std::string, AssetType, std::less<>> assets_;
    std::unordered_map<std::type_index, std::string> names_;
};

}  // namespace Engine
