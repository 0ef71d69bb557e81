/*
 * Changes a filter's membership at once when unlocked, otherwise on the last unlock, keeping
 * entities, positions and component lists aligned by index.
 */
#include "ecs/Filter.h"

#include <algorithm>

namespace Ecs {

void FilterBase::Enter(Entity e) {
    if (locks_ > 0) {
        pending_.push_back({e, true});
    } else {
        Append(e);
    }
}

void FilterBase::Leave(Entity e) {
    if (locks_ > 0) {
        pending_.push_back({e, false});
    } else {
        RemoveId(e.Id);
    }
}

void FilterBase::Append(Entity e) {
    if (e.Id >= position_.size()) {
        position_.resize(std::max<std::size_t>(e.Id + 1, position_.size() * 2), kAbsent);
    }
    ReserveOneMore(entities_);
    AppendComponents(e.Id);
    position_[e.Id] = static_cast<std::uint32_t>(entities_.size());
    entities_.push_back(e);
}

void FilterBase::RemoveId(std::uint32_t id) {
    const std::uint32_t at = position_[id];
    const Entity last = entities_.back();
    entities_[at] = last;
    position_[last.Id] = at;
    entities_.pop_back();
    // Must come after the write for last: when id is the last entity, both hit one slot.
    position_[id] = kAbsent;
    MoveLastComponentsTo(at);
}

void FilterBase::ApplyPending() {
    // Applying may not re-enter: nothing here calls out of the filter.
    for (const Change& change : pending_) {
        // Replay order matters: an entity that entered and left under one lock needs its position
        // before RemoveId reads it.
        if (change.enter) {
            Append(change.entity);
        } else {
            RemoveId(change.entity.Id);
        }
    }
    pending_.clear();
}

}  // namespace Ecs
