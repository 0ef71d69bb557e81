#pragma once

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/core/ContentSet.h"
#include "engine/core/SceneObject.h"
#include "engine/files/ContentFile.h"
#include "engine/files/ContentFolder.h"

namespace Engine {

class FieldReader;
class Scene;
class TypeRegistry;

// Builds scenes, templates and assets from the JSON files of a content folder
// (the format is described in content/README.md). A load is all or nothing:
// everything is built aside, and on the first problem a ContentError is thrown
// and all of it is dropped before any component got OnCreate.
class ContentLoader {
  public:
    ContentLoader(const ContentFolder& folder, const TypeRegistry& types)
        : folder_(folder), types_(types) {}

    struct LoadedScene {
        // The templates and assets the scene refers to.
        std::shared_ptr<ContentSet> Content;
        // The scene's objects in hierarchy order, made for the scene but not in it yet.
        ObjectStore Objects;
    };
    LoadedScene LoadScene(const std::string& path, Scene& scene);

  private:
    class FileReader;

    Template& LoadTemplate(const std::string& path, FieldReader& from);
    Asset& LoadAsset(const std::string& path, FieldReader& from);
    ContentFile ResolveFile(const std::string& path, FieldReader& from);
    SceneObject* BuildObject(const nlohmann::json& value, FileReader& reader, Scene* scene,
                             Transform* parent, ObjectStore& store, int depth);
    void AddComponents(const nlohmann::json& list, FileReader& reader, SceneObject& object);
    void ReadPendingFields(FileReader& reader);

    const ContentFolder& folder_;
    const TypeRegistry& types_;
    std::shared_ptr<ContentSet> content_;
};

}  // namespace Engine
