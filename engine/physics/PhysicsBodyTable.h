#pragma once

#include <cstddef>
#include <vector>

namespace Engine {

class SceneObject;

namespace Detail {

struct BodyLink;

// The body of each object, in one flat array of slots, each the object and
// its body: a look-up, an entry or a removal reads the slot the object hashes
// to and the few after it, where a map of nodes would go through a bucket to
// a node of its own, made and freed with each body.
class BodyTable {
  public:
    // Null when the object has none.
    BodyLink* Find(const SceneObject* object) const;
    // Enters the body of object, or replaces it.
    void Set(const SceneObject* object, BodyLink* body);
    // Nothing when the object has none.
    void Erase(const SceneObject* object);
    bool Empty() const { return count_ == 0; }
    std::size_t Size() const { return count_; }

  private:
    struct Slot {
        const SceneObject* Object = nullptr;
        BodyLink* Body = nullptr;
    };
    std::size_t Home(const SceneObject* object) const;
    // The slot of object, or the empty slot where it would go.
    std::size_t Place(const SceneObject* object) const;
    void Grow();

    // A power of two in length, never more than half full.
    std::vector<Slot> slots_;
    std::size_t count_ = 0;
};

}  // namespace Detail
}  // namespace Engine
