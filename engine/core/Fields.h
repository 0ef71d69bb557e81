#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Error.h"
#include "engine/base/Ref.h"
#include "engine/core/Asset.h"
#include "engine/core/SceneObject.h"
#include "engine/core/SharedValue.h"
#include "engine/core/Template.h"
#include "engine/files/ContentFile.h"

namespace Engine {

// Original to copy, for the references inside a copied tree: the pairs in one
// list, put in order the first time one is looked for. A crowd copies its
// agent thousands of times, and a map's node per pair would be thousands of
// small allocations made and freed among the copies' own.
class RefRemap {
  public:
    void Reserve(std::size_t pairs) { pairs_.reserve(pairs); }
    // A later pair for the same original replaces the earlier one.
    void Add(const RefTarget* original, RefTarget* copy);
    RefTarget* Find(const RefTarget* original) const;

  private:
    using Pair = std::pair<const RefTarget*, RefTarget*>;
    mutable std::vector<Pair> pairs_;
    mutable bool sorted_ = true;
};

// What reading a field needs from the content file it is in: where in the file
// it is (for errors) and how names in it are resolved. The content loader
// provides one per file.
class FieldReader {
  public:
    virtual ~FieldReader() = default;

    // Both throw ContentError naming the file and the current JSON pointer.
    [[noreturn]] void Fail(const std::string& problem) const;
    [[noreturn]] void FailExpected(const std::string& expected, const nlohmann::json& found) const;

    // Steps into a key or index for as long as it lives.
    class [[nodiscard]] Scope {
      public:
        Scope(FieldReader& reader, std::string token) : reader_(reader) {
            reader_.tokens_.push_back(std::move(token));
        }
        ~Scope() { reader_.tokens_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        FieldReader& reader_;
    };
    Scope Enter(std::string key) { return Scope(*this, std::move(key)); }
    Scope Enter(std::size_t index) { return Scope(*this, std::to_string(index)); }

    const std::string& File() const { return file_; }
    // The JSON pointer of the value being read, e.g. "/objects/0/name".
    std::string Pointer() const;

    // The object or component with this id in the file; null when there is none.
    virtual RefTarget* FindById(const std::string& id) = 0;
    virtual Template& LoadTemplate(const std::string& path) = 0;
    virtual Asset& LoadAsset(const std::string& path) = 0;
    virtual ContentFile ResolveFile(const std::string& path) = 0;
    // The name content uses for a type, or its C++ name when it has none.
    virtual std::string TypeLabel(const std::type_info& type) const = 0;

  protected:
    explicit FieldReader(std::string file) : file_(std::move(file)) {}

    std::string file_;
    std::vector<std::string> tokens_;
};

template <class Owner>
class Fields;

namespace Detail {

template <class>
inline constexpr bool AlwaysFalse = false;

template <class V>
struct VectorTraits : std::false_type {};
template <class V, class A>
struct VectorTraits<std::vector<V, A>> : std::true_type {
    using Element = V;
};

template <class V>
struct SharedTraits : std::false_type {};
template <class V>
struct SharedTraits<SharedValue<V>> : std::true_type {
    using Value = V;
};

template <class V>
struct RefTraits : std::false_type {};
template <class T>
struct RefTraits<Ref<T>> : std::true_type {
    using Target = T;
};

// A plain record nested in a component or asset: it describes its fields the
// same way.
template <class V>
concept Record = requires(Fields<V>& fields) {
    V::DescribeFields(fields);
};

template <class V>
const Fields<V>& RecordFields();

std::string Found(const nlohmann::json& value);

template <class V>
std::string Expected(const FieldReader& reader) {
    if constexpr (std::is_same_v<V, bool>) {
        return "true or false";
    } else if constexpr (std::is_same_v<V, int>) {
        return "an integer from -2147483648 to 2147483647";
    } else if constexpr (std::is_same_v<V, float> || std::is_same_v<V, double>) {
        return "a number";
    } else if constexpr (std::is_same_v<V, std::string>) {
        return "a string";
    } else if constexpr (std::is_same_v<V, glm::vec2>) {
        return "a list of 2 numbers";
    } else if constexpr (std::is_same_v<V, glm::vec3>) {
        return "a list of 3 numbers";
    } else if constexpr (std::is_same_v<V, glm::vec4>) {
        return "a list of 4 numbers";
    } else if constexpr (std::is_same_v<V, glm::quat>) {
        return "a list of 3 Euler angles in degrees";
    } else if constexpr (std::is_same_v<V, Color>) {
        return "a colour: \"#rrggbb\", \"#rrggbbaa\" or a list of 3 or 4 numbers from 0 to 1";
    } else if constexpr (std::is_same_v<V, ContentFile>) {
        return "the path of a file in the content folder, or null";
    } else if constexpr (RefTraits<V>::value) {
        using T = typename RefTraits<V>::Target;
        if constexpr (std::is_same_v<T, SceneObject>) {
            return "the id of an object, or null";
        } else if constexpr (std::is_same_v<T, Template>) {
            return "the path of a template file, or null";
        } else if constexpr (std::is_base_of_v<Asset, T>) {
            return "the path of a " + reader.TypeLabel(typeid(T)) + " asset file, or null";
        } else {
            static_assert(std::is_base_of_v<Component, T>,
                          "references name objects, components, "
                          "templates or assets");
            const std::string label = reader.TypeLabel(typeid(T));
            return "the id of a " + label + " or of an object that has one, or null";
        }
    } else if constexpr (VectorTraits<V>::value) {
        return "a list of " + Expected<typename VectorTraits<V>::Element>(reader);
    } else if constexpr (SharedTraits<V>::value) {
        return Expected<typename SharedTraits<V>::Value>(reader);
    } else if constexpr (Record<V>) {
        return "an object with the fields of " + reader.TypeLabel(typeid(V));
    } else {
        static_assert(AlwaysFalse<V>, "this field type cannot be read from content");
    }
}

template <class V>
float ReadFloat(const nlohmann::json& value, FieldReader& reader, const std::string& expected) {
    if (!value.is_number()) {
        reader.FailExpected(expected, value);
    }
    const double number = value.get<double>();
    if (!std::isfinite(number) || std::abs(number) > std::numeric_limits<float>::max()) {
        reader.FailExpected(expected + " within the range of a float", value);
    }
    return static_cast<float>(number);
}

template <int N>
glm::vec<N, float> ReadVector(const nlohmann::json& value, FieldReader& reader,
                              const std::string& expected) {
    if (!value.is_array() || value.size() != static_cast<std::size_t>(N)) {
        reader.FailExpected(expected, value);
    }
    glm::vec<N, float> out(0.0f);
    for (int i = 0; i < N; ++i) {
        auto scope = reader.Enter(static_cast<std::size_t>(i));
        out[i] = ReadFloat<float>(value[static_cast<std::size_t>(i)], reader, "a number");
    }
    return out;
}

Color ReadColour(const nlohmann::json& value, FieldReader& reader, const std::string& expected);
glm::quat EulerToRotation(glm::vec3 degrees);

template <class V>
void Read(V& out, const nlohmann::json& value, FieldReader& reader) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!value.is_boolean()) {
            reader.FailExpected(Expected<V>(reader), value);
        }
        out = value.get<bool>();
    } else if constexpr (std::is_same_v<V, int>) {
        const bool fits = (value.is_number_unsigned() &&
                           value.get<std::uint64_t>() <=
                               static_cast<std::uint64_t>(std::numeric_limits<int>::max())) ||
                          (value.is_number_integer() && !value.is_number_unsigned() &&
                           value.get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                           value.get<std::int64_t>() <= std::numeric_limits<int>::max());
        if (!fits) {
            reader.FailExpected(Expected<V>(reader), value);
        }
        out = static_cast<int>(value.get<std::int64_t>());
    } else if constexpr (std::is_same_v<V, float>) {
        out = ReadFloat<float>(value, reader, Expected<V>(reader));
    } else if constexpr (std::is_same_v<V, double>) {
        if (!value.is_number() || !std::isfinite(value.get<double>())) {
            reader.FailExpected(Expected<V>(reader), value);
        }
        out = value.get<double>();
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!value.is_string()) {
            reader.FailExpected(Expected<V>(reader), value);
        }
        out = value.get<std::string>();
    } else if constexpr (std::is_same_v<V, glm::vec2>) {
        out = ReadVector<2>(value, reader, Expected<V>(reader));
    } else if constexpr (std::is_same_v<V, glm::vec3>) {
        out = ReadVector<3>(value, reader, Expected<V>(reader));
    } else if constexpr (std::is_same_v<V, glm::vec4>) {
        out = ReadVector<4>(value, reader, Expected<V>(reader));
    } else if constexpr (std::is_same_v<V, glm::quat>) {
        out = EulerToRotation(ReadVector<3>(value, reader, Expected<V>(reader)));
    } else if constexpr (std::is_same_v<V, Color>) {
        out = ReadColour(value, reader, Expected<V>(reader));
    } else if constexpr (std::is_same_v<V, ContentFile>) {
        if (value.is_null()) {
            out = {};
        } else if (value.is_string()) {
            out = reader.ResolveFile(value.get<std::string>());
        } else {
            reader.FailExpected(Expected<V>(reader), value);
        }
    } else if constexpr (RefTraits<V>::value) {
        using T = typename RefTraits<V>::Target;
        if (value.is_null()) {
            out = {};
            return;
        }
        if (!value.is_string()) {
            reader.FailExpected(Expected<V>(reader), value);
        }
        const std::string name = value.get<std::string>();
        if constexpr (std::is_same_v<T, Template>) {
            out = Ref<Template>(reader.LoadTemplate(name));
        } else if constexpr (std::is_base_of_v<Asset, T>) {
            Asset& asset = reader.LoadAsset(name);
            T* typed = dynamic_cast<T*>(&asset);
            if (typed == nullptr) {
                reader.Fail("\"" + name + "\" holds a " + reader.TypeLabel(typeid(asset)) +
                            ", expected a " + reader.TypeLabel(typeid(T)));
            }
            out = Ref<T>(typed);
        } else {
            RefTarget* target = reader.FindById(name);
            if (target == nullptr) {
                reader.Fail("no object or component has the id \"" + name + "\" in this file");
            }
            auto* object = dynamic_cast<SceneObject*>(target);
            if constexpr (std::is_same_v<T, SceneObject>) {
                if (object == nullptr) {
                    object = &dynamic_cast<Component&>(*target).Object();
                }
                out = Ref<SceneObject>(object);
            } else {
                T* typed =
                    object != nullptr ? object->GetComponent<T>().Get() : dynamic_cast<T*>(target);
                if (typed == nullptr) {
                    const std::string wanted = reader.TypeLabel(typeid(T));
                    if (object != nullptr) {
                        reader.Fail("the object \"" + name + "\" has no " + wanted);
                    }
                    reader.Fail("\"" + name + "\" is a " + reader.TypeLabel(typeid(*target)) +
                                ", expected a " + wanted);
                }
                out = Ref<T>(typed);
            }
        }
    } else if constexpr (VectorTraits<V>::value) {
        if (!value.is_array()) {
            reader.FailExpected(Expected<V>(reader), value);
        }
        out.clear();
        out.resize(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            auto scope = reader.Enter(i);
            Read(out[i], value[i], reader);
        }
    } else if constexpr (SharedTraits<V>::value) {
        typename SharedTraits<V>::Value read{};
        Read(read, value, reader);
        out.Set(std::move(read));
    } else if constexpr (Record<V>) {
        RecordFields<V>().Read(out, value, reader, reader.TypeLabel(typeid(V)));
    } else {
        static_assert(AlwaysFalse<V>, "this field type cannot be read from content");
    }
}

template <class V>
constexpr bool MayHoldRefs() {
    // A shared value is the same for every copy, so it cannot point inside
    // any one copy: it is for values without references.
    if constexpr (SharedTraits<V>::value) {
        return false;
    } else if constexpr (RefTraits<V>::value) {
        using T = typename RefTraits<V>::Target;
        return !std::is_same_v<T, Template> && !std::is_base_of_v<Asset, T>;
    } else if constexpr (VectorTraits<V>::value) {
        return MayHoldRefs<typename VectorTraits<V>::Element>();
    } else {
        return Record<V>;
    }
}

template <class V>
void Remap(V& value, const RefRemap& remap) {
    if constexpr (RefTraits<V>::value) {
        using T = typename RefTraits<V>::Target;
        if (T* target = value.Get()) {
            if (RefTarget* copy = remap.Find(target)) {
                value = Ref<T>(dynamic_cast<T*>(copy));
            }
        }
    } else if constexpr (VectorTraits<V>::value) {
        for (auto& element : value) {
            Remap(element, remap);
        }
    } else if constexpr (Record<V>) {
        RecordFields<V>().Remap(value, remap);
    }
}

}  // namespace Detail

// The fields of a component, asset or record type that content sets, each
// bound to a member. The same description tells a copy which of its fields
// are references to re-point. A type describes itself in a static member, so
// private fields can be bound:
//
//   static void DescribeFields(Engine::Fields<Raft>& fields) {
//       fields.Field("speed", &Raft::speed_).Range(0.0f, 100.0f);
//       fields.Field("label", &Raft::label_).Optional();
//   }
//
// Field types: bool, int, float, double, std::string, glm::vec2/vec3/vec4,
// glm::quat (Euler degrees), Color, ContentFile, Ref<SceneObject>,
// Ref<component type>, Ref<Template>, Ref<asset type>, std::vector of any of
// these, and records (structs with their own DescribeFields).
//
// Every field is required unless marked Optional (then the member keeps the
// value it was constructed with), and a field that content names but the type
// does not have is an error.
template <class Owner>
class Fields {
  public:
    template <class V>
    class Rule {
      public:
        Rule& Optional() {
            fields_.entries_[index_].required = false;
            return *this;
        }
        // Content outside [min, max] is a load error.
        Rule& Range(V min, V max) requires std::is_arithmetic_v<V> {
            auto& entry = fields_.entries_[index_];
            entry.check = [member = member_, min, max](Owner& owner, FieldReader& reader) {
                const V value = owner.*member;
                if (value < min || value > max) {
                    reader.Fail("expected a number from " + Show(min) + " to " + Show(max) +
                                ", found " + Show(value));
                }
            };
            return *this;
        }

      private:
        friend class Fields;
        Rule(Fields& fields, std::size_t index, V Owner::*member)
            : fields_(fields), index_(index), member_(member) {}
        static std::string Show(V value) {
            char text[64];
            const auto end = std::to_chars(text, text + sizeof text, value).ptr;
            return std::string(text, end);
        }

        Fields& fields_;
        std::size_t index_;
        V Owner::*member_;
    };

    template <class V>
    Rule<V> Field(std::string name, V Owner::*member) {
        for (const Entry& entry : entries_) {
            if (entry.name == name) {
                throw EngineError("the field \"" + name + "\" is described twice");
            }
        }
        Entry entry;
        entry.name = std::move(name);
        entry.expected = [](const FieldReader& reader) { return Detail::Expected<V>(reader); };
        entry.read = [member](Owner& owner, const nlohmann::json& value, FieldReader& reader) {
            Detail::Read(owner.*member, value, reader);
        };
        if constexpr (Detail::MayHoldRefs<V>()) {
            entry.remap = [member](Owner& owner, const RefRemap& remap) {
                Detail::Remap(owner.*member, remap);
            };
        }
        entries_.push_back(std::move(entry));
        return Rule<V>(*this, entries_.size() - 1, member);
    }

    // Takes in the fields of a base class, which describes them in its own
    // DescribeFields.
    template <class Base>
    void Include() {
        static_assert(std::is_base_of_v<Base, Owner>);
        Fields<Base> base;
        Base::DescribeFields(base);
        for (auto& from : base.entries_) {
            Entry entry;
            entry.name = from.name;
            entry.required = from.required;
            entry.expected = from.expected;
            entry.read = [read = from.read](Owner& owner, const nlohmann::json& value,
                                            FieldReader& reader) { read(owner, value, reader); };
            if (from.remap) {
                entry.remap = [remap = from.remap](Owner& owner, const RefRemap& map) {
                    remap(owner, map);
                };
            }
            if (from.check) {
                entry.check = [check = from.check](Owner& owner, FieldReader& reader) {
                    check(owner, reader);
                };
            }
            entries_.push_back(std::move(entry));
        }
        for (auto& check : base.checks_) {
            checks_.push_back([check](const Owner& owner) { return check(owner); });
        }
    }

    // A rule over several fields, run after all of them are read: it returns
    // what is wrong, or an empty string.
    void Check(std::function<std::string(const Owner&)> check) {
        checks_.push_back(std::move(check));
    }

    // Reads object (the JSON object of fields) into owner.
    void Read(Owner& owner, const nlohmann::json& object, FieldReader& reader,
              const std::string& typeLabel) const {
        if (!object.is_object()) {
            reader.FailExpected("an object with the fields of " + typeLabel, object);
        }
        for (const auto& item : object.items()) {
            if (Find(item.key()) == nullptr) {
                auto scope = reader.Enter(item.key());
                reader.Fail(
                    "unknown field \"" + item.key() + "\" for " + typeLabel +
                    (entries_.empty() ? " (it has no fields)" : " (its fields: " + Names() + ")"));
            }
        }
        for (const Entry& entry : entries_) {
            const auto it = object.find(entry.name);
            if (it == object.end()) {
                if (entry.required) {
                    reader.Fail("missing field \"" + entry.name + "\" of " + typeLabel +
                                " (expected " + entry.expected(reader) + ")");
                }
                continue;
            }
            auto scope = reader.Enter(entry.name);
            entry.read(owner, *it, reader);
            if (entry.check) {
                entry.check(owner, reader);
            }
        }
        for (const auto& check : checks_) {
            if (std::string problem = check(owner); !problem.empty()) {
                reader.Fail(problem);
            }
        }
    }

    void Remap(Owner& owner, const RefRemap& remap) const {
        for (const Entry& entry : entries_) {
            if (entry.remap) {
                entry.remap(owner, remap);
            }
        }
    }

    std::string Names() const {
        std::string names;
        for (const Entry& entry : entries_) {
            names += (names.empty() ? "" : ", ") + entry.name;
        }
        return names;
    }

  private:
    template <class>
    friend class Fields;

    struct Entry {
        std::string name;
        bool required = true;
        std::function<std::string(const FieldReader&)> expected;
        std::function<void(Owner&, const nlohmann::json&, FieldReader&)> read;
        std::function<void(Owner&, const RefRemap&)> remap;
        std::function<void(Owner&, FieldReader&)> check;
    };

    const Entry* Find(const std::string& name) const {
        for (const Entry& entry : entries_) {
            if (entry.name == name) {
                return &entry;
            }
        }
        return nullptr;
    }

    std::vector<Entry> entries_;
    std::vector<std::function<std::string(const Owner&)>> checks_;
};

namespace Detail {

template <class V>
const Fields<V>& RecordFields() {
    static const Fields<V> fields = [] {
        Fields<V> described;
        V::DescribeFields(described);
        return described;
    }();
    return fields;
}

// A type that declares DescribeFields for itself; one that only inherits a
// base's must declare its own (calling Include) to be registered.
template <class T>
concept DescribesItself = requires(Fields<T>& fields) {
    T::DescribeFields(fields);
};
template <class T>
concept HasSomeDescription = requires {
    &T::DescribeFields;
};

}  // namespace Detail

}  // namespace Engine
