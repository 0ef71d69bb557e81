/*
 * Keeps a material's colours in a list that is searched from the front by name. HasColor and
 * GetColor both rest on FindColor, and SetColor overwrites a match before it thinks of appending,
 * so it never creates a duplicate. The check in DescribeFields holds content to the same rules: no
 * empty name and no name twice.
 */
#include "engine/fx/Material.h"

#include <set>

#include "engine/base/Error.h"
#include "engine/core/Fields.h"

namespace Engine {

bool Material::HasColor(std::string_view property) const {
    return FindColor(property) != nullptr;
}

// The pointer leads into colors_, so a SetColor that adds a colour may leave it dangling.
const Color* Material::FindColor(std::string_view property) const {
    for (const MaterialColor& color : colors_) {
        if (color.Name == property) {
            return &color.Value;
        }
    }
    return nullptr;
}

Color Material::GetColor(std::string_view property) const {
    if (const Color* color = FindColor(property)) {
        return *color;
    }
    throw EngineError("the " + Describe() + " has no colour \"" + std::string(property) + "\"");
}

void Material::SetColor(std::string_view property, Color color) {
    if (property.empty()) {
        throw EngineError("a material colour needs a name");
    }
    for (MaterialColor& existing : colors_) {
        if (existing.Name == property) {
            existing.Value = color;
            return;
        }
    }
    colors_.push_back({std::string(property), color});
}

std::string Material::Describe() const {
    return name_.empty() ? std::string("material") : "material '" + name_ + "'";
}

void MaterialColor::DescribeFields(Fields<MaterialColor>& fields) {
    fields.Field("name", &MaterialColor::Name);
    fields.Field("color", &MaterialColor::Value);
}

void Material::DescribeFields(Fields<Material>& fields) {
    fields.Field("name", &Material::name_).Optional();
    fields.Field("colors", &Material::colors_).Optional();
    fields.Field("texture", &Material::texture_).Optional();
    // The return type is spelled out because the branches return a literal, a string and {}, from
    // which it could not be deduced.
    fields.Check([](const Material& material) -> std::string {
        std::set<std::string, std::less<>> names;
        for (const MaterialColor& color : material.colors_) {
            if (color.Name.empty()) {
                return "every material colour needs a name";
            }
            if (!names.insert(color.Name).second) {
                return "the material colour \"" + color.Name + "\" is given twice";
            }
        }
        return {};
    });
}

}  // namespace Engine
