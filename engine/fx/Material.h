#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/RefTarget.h"
#include "engine/files/ContentFile.h"

namespace Engine {

class MeshRenderer;
template <class>
class Fields;

struct MaterialColor {
    std::string Name;
    Color Value;

    static void DescribeFields(Fields<MaterialColor>& fields);
};

// How a mesh is drawn: named colour properties ("_Color", "_EmissionColor")
// and an optional texture, as the renderer's shaders read them. Each mesh
// renderer owns its own material, so changing one object's colours changes no
// other object, and a copied renderer gets a copy. A reference to a material
// dies with its renderer.
class Material final : public RefTarget {
  public:
    Material() = default;
    Material(const Material& other) = default;

    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }

    bool HasColor(std::string_view property) const;
    // The colour of that name, or null when the material has none.
    const Color* FindColor(std::string_view property) const;
    // Throws EngineError, naming the property, when the material has none of
    // that name.
    Color GetColor(std::string_view property) const;
    // Sets the property, adding it if the material has none of that name.
    void SetColor(std::string_view property, Color color);
    const std::vector<MaterialColor>& Colors() const { return colors_; }

    const ContentFile& Texture() const { return texture_; }
    void SetTexture(ContentFile texture) { texture_ = std::move(texture); }

    std::string Describe() const override;

    static void DescribeFields(Fields<Material>& fields);

  private:
    friend class MeshRenderer;
    // The renderer is going: references to its material die with it.
    void Retire() { Kill(); }

    std::string name_;
    std::vector<MaterialColor> colors_;
    ContentFile texture_;
};

}  // namespace Engine
