#include "engine/base/Ref.h"

#include "engine/base/Error.h"
#include "engine/base/TypeName.h"

namespace Engine::Detail {

// With no anchor, only the reference's static type can be named; otherwise the anchor, which
// outlives its target, supplies the words.
void ThrowUnusableRef(const Anchor* anchor, const std::type_info& type) {
    if (anchor == nullptr) {
        throw DeadReferenceError("an empty reference to a " + TypeName(type) + " was used");
    }
    throw DeadReferenceError("a reference to the " + anchor->Words() +
                             " was used after it was destroyed");
}

}  // namespace Engine::Detail
