#pragma once

#include <array>
#include <string>

#include "engine/base/NamedChoice.h"
#include "engine/core/Component.h"

namespace Engine {

class TypeRegistry;

// The built-in shapes a mesh renderer can show. Sizes are those of a unit
// object (scale the object to resize them):
//   Box       a cube 1 on a side, centred on the origin;
//   Sphere    1 across, centred;
//   Capsule   1 across and 2 high along y, centred;
//   Cylinder  1 across and 2 high along y, centred;
//   Plane     10 by 10 in the xz plane, facing up (+y);
//   Runner    the agents' figure, 1 high, standing on the origin, facing +z;
//             its pose follows the object's animation controller;
//   Water     a plane like Plane whose surface moves in waves;
//   Decal     a splat 1 across in the xy plane, facing -z: a spot on the
//             ground for an object whose forward axis points down.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Runner, Water, Decal };

inline constexpr std::array<NamedChoice<MeshShape>, 8> MeshShapeNames{{
    {MeshShape::Box, "box"},
    {MeshShape::Sphere, "sphere"},
    {MeshShape::Capsule, "capsule"},
    {MeshShape::Cylinder, "cylinder"},
    {MeshShape::Plane, "plane"},
    {MeshShape::Runner, "runner"},
    {MeshShape::Water, "water"},
    {MeshShape::Decal, "decal"},
}};

// Which built-in shape the object's MeshRenderer draws, in content:
//   {"type": "Engine.MeshFilter", "fields": {"shape": "sphere"}}
class MeshFilter final : public Component {
  public:
    MeshShape Shape() const;
    void SetShape(MeshShape shape);

    // Registers "Engine.MeshFilter"; registering twice changes nothing.
    static void RegisterTypes(TypeRegistry& types);
    static void DescribeFields(Fields<MeshFilter>& fields);

  private:
    std::string shape_ = "box";
};

}  // namespace Engine
