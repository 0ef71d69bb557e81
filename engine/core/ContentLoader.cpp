/*
 * Builds scenes, templates and assets from JSON files and reports mistakes with the file and the
 * place in it. LoadScene starts a new ContentSet, builds the object tree with BuildObject and
 * AddComponents, then has ReadPendingFields fill in the components. Reading a field can call back
 * through FileReader into LoadTemplate or LoadAsset, which read the other file with a reader of
 * its own and cache the result in the set, so later references share it. Both need content_, which
 * LoadScene sets.
 */
#include "engine/core/ContentLoader.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/files/ContentError.h"
#include "engine/files/JsonFile.h"

namespace Engine {
namespace {

// Deeper than any authored scene; a bound so that a hostile file cannot
// exhaust the stack.
constexpr int MaximumDepth = 200;

// Gives "none" for an empty list, so that an error naming the known types still reads as a
// sentence.
std::string List(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) {
        text += (text.empty() ? "" : ", ") + name;
    }
    return text.empty() ? "none" : text;
}

}  // namespace

// Reads one file. It holds that file's ids, so a reference by id cannot reach into another file,
// and it passes requests for other files on to the loader. The code here counts on Fail and
// FailExpected throwing rather than returning.
class ContentLoader::FileReader final : public FieldReader {
  public:
    FileReader(ContentLoader& loader, std::string file, bool holdsObjects)
        : FieldReader(std::move(file)), loader_(loader), holdsObjects_(holdsObjects) {}

    RefTarget* FindById(const std::string& id) override {
        if (!holdsObjects_) {
            Fail(
                "an asset cannot refer to objects or components, only to templates, assets "
                "and files");
        }
        const auto it = ids_.find(id);
        return it == ids_.end() ? nullptr : it->second.first;
    }
    Template& LoadTemplate(const std::string& path) override {
        return loader_.LoadTemplate(path, *this);
    }
    Asset& LoadAsset(const std::string& path) override { return loader_.LoadAsset(path, *this); }
    ContentFile ResolveFile(const std::string& path) override {
        return loader_.ResolveFile(path, *this);
    }
    std::string TypeLabel(const std::type_info& type) const override {
        return loader_.types_.NameOf(type);
    }

    // Reads the "id" of an object or component entry, if it has one.
    void ReadId(const nlohmann::json& entry, RefTarget& target) {
        const auto it = entry.find("id");
        if (it == entry.end()) {
            return;
        }
        // The scope has to stay a named variable: the key belongs to the reported position only
        // while it lives.
        auto scope = Enter("id");
        if (!it->is_string() || it->get<std::string>().empty()) {
            FailExpected("a non-empty string", *it);
        }
        const std::string id = it->get<std::string>();
        // The place of the first use is kept with the id, so that a duplicate can name both.
        // try_emplace leaves the first entry untouched.
        const auto [known, added] = ids_.try_emplace(id, &target, Pointer());
        if (!added) {
            Fail("the id \"" + id + "\" is used twice (first at " + known->second.second + ")");
        }
    }

    // Only refuses keys outside the list, so a misspelt optional key is reported rather than
    // ignored. A missing key passes; callers look for the ones they need. The value must already
    // be known to be an object.
    void RequireKeys(const nlohmann::json& value, std::initializer_list<std::string_view> keys,
                     const char* what) {
        for (const auto& item : value.items()) {
            if (std::find(keys.begin(), keys.end(), item.key()) == keys.end()) {
                std::string known;
                for (const std::string_view key : keys) {
                    known += (known.empty() ? "" : ", ") + std::string(key);
                }
                auto scope = Enter(item.key());
                Fail("unknown key \"" + item.key() + "\" in " + what + " (its keys: " + known +
                     ")");
            }
        }
    }

    // A component whose fields wait until the whole file is built. fields points into the JSON
    // document, which must therefore outlive ReadPendingFields, and is null when the entry has no
    // "fields". tokens is the component's place in the file, for error messages.
    struct PendingFields {
        Component* component;
        const ComponentType* type;
        const nlohmann::json* fields;
        std::vector<std::string> tokens;
    };
    std::vector<PendingFields> Pending;

    std::vector<std::string> Tokens() const { return tokens_; }
    void SetTokens(std::vector<std::string> tokens) { tokens_ = std::move(tokens); }

  private:
    ContentLoader& loader_;
    bool holdsObjects_;
    // Each id with its target and the place it was given. The targets are owned elsewhere, by the
    // object store or by their object.
    std::unordered_map<std::string, std::pair<RefTarget*, std::string>> ids_;
};

ContentLoader::LoadedScene ContentLoader::LoadScene(const std::string& path, Scene& scene) {
    content_ = std::make_shared<ContentSet>();
    std::string name;
    std::filesystem::path file;
    try {
        // The normalized path names the file in messages; the resolved one is where it is read
        // from.
        name = ContentFolder::Normalize(path);
        file = folder_.Resolve(path);
    } catch (const ContentPathError& error) {
        // There is no reader to report through yet, so the error carries the path as the caller
        // gave it.
        throw ContentError(path, "", error.what());
    }
    const nlohmann::json document = ReadJsonFile(file, name);
    FileReader reader(*this, name, true);
    if (!document.is_object()) {
        reader.FailExpected("an object with the key \"objects\"", document);
    }
    reader.RequireKeys(document, {"objects"}, "a scene file");
    const auto objects = document.find("objects");
    if (objects == document.end()) {
        reader.Fail("missing key \"objects\" (expected a list of objects)");
    }
    // Owns the objects while they are built, so an error part-way releases them.
    ObjectStore store;
    {
        auto scope = reader.Enter("objects");
        if (!objects->is_array()) {
            reader.FailExpected("a list of objects", *objects);
        }
        for (std::size_t i = 0; i < objects->size(); ++i) {
            auto item = reader.Enter(i);
            BuildObject((*objects)[i], reader, &scene, nullptr, store, 0);
        }
    }
    ReadPendingFields(reader);
    LoadedScene loaded;
    // Moved out rather than copied: the loader lets go of the set, and the loaded scene decides
    // how long its templates and assets live.
    loaded.Content = std::exchange(content_, nullptr);
    loaded.Objects = std::move(store);
    return loaded;
}

// Builds one object and, by recursion, its subtree. The store is flat with parents before
// children: a root with children A and B, where A holds C, is stored as root, A, C, B. scene is
// null for a template's objects and parent is null for a root. Component fields are only queued,
// so the caller must run ReadPendingFields afterwards.
SceneObject* ContentLoader::BuildObject(const nlohmann::json& value, FileReader& reader,
                                        Scene* scene, Transform* parent, ObjectStore& store,
                                        int depth) {
    // A root has depth 0, so depth 200 is the last one accepted.
    if (depth > MaximumDepth) {
        reader.Fail("objects nest more than " + std::to_string(MaximumDepth) + " levels deep");
    }
    if (!value.is_object()) {
        reader.FailExpected("an object", value);
    }
    reader.RequireKeys(value,
                       {"id", "name", "active", "layer", "position", "rotation", "scale",
                        "components", "children"},
                       "an object");

    std::unique_ptr<SceneObject> object(new SceneObject(scene, {}));
    SceneObject* raw = object.get();
    reader.ReadId(value, *raw);
    // The id serves as the name until a "name" key replaces it; with neither, the name is empty.
    // ReadId has to run first: it refuses an id that is not a string, so get cannot meet another
    // type here.
    std::string name = value.contains("id") ? value.at("id").get<std::string>() : std::string();
    if (const auto it = value.find("name"); it != value.end()) {
        auto scope = reader.Enter("name");
        Detail::Read(name, *it, reader);
    }
    raw->name_ = std::move(name);
    if (const auto it = value.find("active"); it != value.end()) {
        auto scope = reader.Enter("active");
        // Written straight into the member, so no hook runs on a half-built tree.
        Detail::Read(raw->activeSelf_, *it, reader);
    }
    if (const auto it = value.find("layer"); it != value.end()) {
        auto scope = reader.Enter("layer");
        int layer = 0;
        Detail::Read(layer, *it, reader);
        if (layer < 0 || layer >= SceneObject::LayerCount) {
            reader.FailExpected("a layer from 0 to " + std::to_string(SceneObject::LayerCount - 1),
                                *it);
        }
        raw->layer_ = layer;
    }
    // The object already has its transform, so the keys below only overwrite local values; those
    // left out keep their defaults.
    Transform& transform = raw->GetTransform();
    if (const auto it = value.find("position"); it != value.end()) {
        auto scope = reader.Enter("position");
        Detail::Read(transform.localPosition_, *it, reader);
    }
    if (const auto it = value.find("rotation"); it != value.end()) {
        auto scope = reader.Enter("rotation");
        Detail::Read(transform.localRotation_, *it, reader);
    }
    if (const auto it = value.find("scale"); it != value.end()) {
        auto scope = reader.Enter("scale");
        Detail::Read(transform.localScale_, *it, reader);
    }
    if (parent != nullptr) {
        parent->LinkChild(transform);
    }
    // Stored ahead of its children, which gives the parents-first order. raw and transform stay
    // valid, since a growing store moves only the pointers.
    store.push_back(std::move(object));

    if (const auto it = value.find("components"); it != value.end()) {
        auto scope = reader.Enter("components");
        AddComponents(*it, reader, *raw);
    }
    if (const auto it = value.find("children"); it != value.end()) {
        auto scope = reader.Enter("children");
        if (!it->is_array()) {
            reader.FailExpected("a list of objects", *it);
        }
        for (std::size_t i = 0; i < it->size(); ++i) {
            auto item = reader.Enter(i);
            // Children share the reader, so an id must be unique in the whole file and not just
            // among siblings.
            BuildObject((*it)[i], reader, scene, &transform, store, depth + 1);
        }
    }
    return raw;
}

// Creates the components in list order and ties them to the object. Field values are not read
// here, only queued, because they may refer to objects that do not exist yet.
void ContentLoader::AddComponents(const nlohmann::json& list, FileReader& reader,
                                  SceneObject& object) {
    if (!list.is_array()) {
        reader.FailExpected("a list of components", list);
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        auto item = reader.Enter(i);
        const nlohmann::json& entry = list[i];
        if (!entry.is_object()) {
            reader.FailExpected("a component: an object with a \"type\"", entry);
        }
        reader.RequireKeys(entry, {"type", "id", "enabled", "fields"}, "a component");
        const auto typeName = entry.find("type");
        if (typeName == entry.end()) {
            reader.Fail("missing key \"type\" (expected the name of a component type)");
        }
        // Declared outside the block, whose end takes "type" out of the error position before the
        // rest of the entry is read.
        const ComponentType* type = nullptr;
        {
            auto scope = reader.Enter("type");
            if (!typeName->is_string()) {
                reader.FailExpected("the name of a component type", *typeName);
            }
            const std::string name = typeName->get<std::string>();
            // Caught before the registry is asked, so the author is told which keys to use whether
            // or not that name is registered.
            if (name == "Engine.Transform") {
                reader.Fail(
                    "the transform is not a component entry; give the object a "
                    "\"position\", \"rotation\" and \"scale\"");
            }
            type = types_.FindComponent(name);
            if (type == nullptr) {
                reader.Fail("unknown component type \"" + name +
                            "\" (known types: " + List(types_.ComponentNames()) + ")");
            }
        }
        std::unique_ptr<Component> component = type->Create();
        Component& raw = *component;
        // Set by hand before anything else uses the component, since Object() throws while it is
        // null.
        raw.object_ = &object;
        object.components_.push_back(std::move(component));
        reader.ReadId(entry, raw);
        if (const auto it = entry.find("enabled"); it != entry.end()) {
            auto scope = reader.Enter("enabled");
            // Bypasses SetEnabled, which would have the scene refresh a component that is still
            // being built.
            Detail::Read(raw.enabled_, *it, reader);
        }
        const auto fields = entry.find("fields");
        // Components without "fields" are queued as well, so that their type's Read still runs for
        // them.
        reader.Pending.push_back(
            {&raw, type, fields == entry.end() ? nullptr : &*fields, reader.Tokens()});
    }
}

void ContentLoader::ReadPendingFields(FileReader& reader) {
    // The empty object read for components without "fields"; it is never changed, so all calls
    // share it.
    static const nlohmann::json none = nlohmann::json::object();
    const auto saved = reader.Tokens();
    // Fields are read once every object and component of the file exists, so a
    // reference may name one that comes later in the file.
    for (auto& pending : reader.Pending) {
        // Puts the reader back at the component: for the first component of the third object that
        // is objects, 2, components, 0, followed by "fields" if the entry has that key. Errors
        // then point there, although the walk through the file is over.
        auto tokens = pending.tokens;
        if (pending.fields != nullptr) {
            tokens.emplace_back("fields");
        }
        reader.SetTokens(std::move(tokens));
        // This may load more templates and assets, but each gets its own FileReader, so the
        // Pending list does not grow under this loop.
        pending.type->Read(*pending.component, pending.fields ? *pending.fields : none, reader);
    }
    reader.Pending.clear();
    reader.SetTokens(saved);
}

// Returns the template from the cache or loads it. from is the reader of the file that refers to
// it: a bad path is reported at that place, and an error inside the template is passed on with
// that place attached.
Template& ContentLoader::LoadTemplate(const std::string& path, FieldReader& from) {
    std::string name;
    std::filesystem::path file;
    try {
        name = ContentFolder::Normalize(path);
        // Looked up by normalized name, so spellings that normalize alike share one template.
        if (const auto it = content_->Templates.find(name); it != content_->Templates.end()) {
            return *it->second;
        }
        file = folder_.Resolve(path);
    } catch (const ContentPathError& error) {
        from.Fail(error.what());
    }
    std::unique_ptr<Template> made(new Template(name));
    Template& loading = *made;
    // In the cache before it is read, so that a template may refer to itself.
    content_->Templates.emplace(name, std::move(made));
    try {
        const nlohmann::json document = ReadJsonFile(file, name);
        FileReader reader(*this, name, true);
        if (!document.is_object()) {
            reader.FailExpected("an object with the key \"root\"", document);
        }
        reader.RequireKeys(document, {"root"}, "a template file");
        const auto root = document.find("root");
        if (root == document.end()) {
            reader.Fail("missing key \"root\" (expected the template's root object)");
        }
        SceneObject* built = nullptr;
        {
            auto scope = reader.Enter("root");
            built = BuildObject(*root, reader, nullptr, nullptr, loading.objects_, 0);
        }
        ReadPendingFields(reader);
        // Set last, after the fields are read. A template that refers to itself, directly or
        // through others, is handed out from the cache before this, so field reading may keep the
        // reference but must not count on its root.
        loading.root_ = built;
    } catch (const ContentError& error) {
        // Each level adds its own place. If a scene refers to template A and A to B, an error in
        // B's file passes here twice, first gaining the place in A, then the one in the scene.
        throw error.ReferredFrom(from.File(), from.Pointer());
    }
    return loading;
}

// Follows the course of LoadTemplate, except that the asset can be cached only once "type" is
// read, because the type is what creates it.
Asset& ContentLoader::LoadAsset(const std::string& path, FieldReader& from) {
    std::string name;
    std::filesystem::path file;
    try {
        name = ContentFolder::Normalize(path);
        if (const auto it = content_->Assets.find(name); it != content_->Assets.end()) {
            return *it->second;
        }
        file = folder_.Resolve(path);
    } catch (const ContentPathError& error) {
        from.Fail(error.what());
    }
    try {
        const nlohmann::json document = ReadJsonFile(file, name);
        // With false, FindById refuses every id, as an asset file holds no objects.
        FileReader reader(*this, name, false);
        if (!document.is_object()) {
            reader.FailExpected("an object with a \"type\" and \"fields\"", document);
        }
        reader.RequireKeys(document, {"type", "fields"}, "an asset file");
        const auto typeName = document.find("type");
        if (typeName == document.end()) {
            reader.Fail("missing key \"type\" (expected the name of an asset type)");
        }
        const AssetType* type = nullptr;
        {
            auto scope = reader.Enter("type");
            if (!typeName->is_string()) {
                reader.FailExpected("the name of an asset type", *typeName);
            }
            type = types_.FindAsset(typeName->get<std::string>());
            if (type == nullptr) {
                reader.Fail("unknown asset type \"" + typeName->get<std::string>() +
                            "\" (known asset types: " + List(types_.AssetNames()) + ")");
            }
        }
        std::unique_ptr<Asset> made = type->Create();
        made->path_ = name;
        Asset& loading = *made;
        // In the cache before its fields are read, so that assets may refer to
        // each other in a circle.
        content_->Assets.emplace(name, std::move(made));
        const auto fields = document.find("fields");
        if (fields == document.end()) {
            // Read even without "fields", as for components; there is no such key to add to the
            // error position.
            type->Read(loading, nlohmann::json::object(), reader);
        } else {
            auto scope = reader.Enter("fields");
            type->Read(loading, *fields, reader);
        }
        // The content set owns the asset, so the reference lasts as long as the set does.
        return loading;
    } catch (const ContentError& error) {
        throw error.ReferredFrom(from.File(), from.Pointer());
    }
}

// Pairs the normalized path with its place on disk; the contents are not read or cached here.
ContentFile ContentLoader::ResolveFile(const std::string& path, FieldReader& from) {
    try {
        std::filesystem::path file = folder_.Resolve(path);
        return ContentFile(ContentFolder::Normalize(path), std::move(file));
    } catch (const ContentPathError& error) {
        // Throws, which is why no return follows.
        from.Fail(error.what());
    }
}

}  // namespace Engine
