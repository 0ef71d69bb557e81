/*
 * Keeps shared entries in the order they were added and calls them from a snapshot, so the list
 * can change while a call is running. The Removed flag, shared by list and snapshot, carries a
 * removal into an Invoke already under way.
 */
#include "engine/base/ListenerList.h"

#include <algorithm>
#include <exception>
#include <string>

#include "engine/base/Error.h"
#include "engine/base/Log.h"

namespace Engine {

ListenerId ListenerList::AddCall(std::function<void()> call, std::unique_ptr<MethodKey> key) {
    if (!call) {
        throw EngineError("a listener needs something to call");
    }
    auto entry = std::make_shared<Entry>();
    // Ids start at 1 and are not reused on removal, so a default ListenerId, with value 0, matches
    // no entry.
    entry->Id = ListenerId{nextId_++};
    entry->Call = std::move(call);
    entry->Key = std::move(key);
    entries_.push_back(entry);
    return entry->Id;
}

ListenerId ListenerList::Add(std::function<void()> call) {
    return AddCall(std::move(call), nullptr);
}

bool ListenerList::Remove(ListenerId id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if ((*it)->Id == id) {
            (*it)->Removed = true;
            entries_.erase(it);
            return true;
        }
    }
    return false;
}

bool ListenerList::RemoveMatching(const MethodKey& key) {
    bool removed = false;
    std::erase_if(entries_, [&](const std::shared_ptr<Entry>& entry) {
        // Entries added as plain callables have a null Key, so only their id or RemoveAll can
        // remove them.
        if (entry->Key && entry->Key->Matches(key)) {
            entry->Removed = true;
            removed = true;
            return true;
        }
        return false;
    });
    return removed;
}

void ListenerList::RemoveAll() {
    for (const auto& entry : entries_) {
        entry->Removed = true;
    }
    entries_.clear();
}

std::size_t ListenerList::Count() const {
    return entries_.size();
}

void ListenerList::Invoke(const char* what) const {
    // A copy: a listener may add or remove listeners, or destroy the widget
    // that owns this list, while it runs.
    const auto calling = entries_;
    for (const auto& entry : calling) {
        // If A, B and C are listed and A removes B, B is still in this snapshot but is skipped
        // here.
        if (entry->Removed) {
            continue;
        }
        try {
            entry->Call();
        } catch (const std::exception& error) {
            Log::Error(std::string("a ") + what + " listener failed: " + error.what());
        }
    }
}

}  // namespace Engine
