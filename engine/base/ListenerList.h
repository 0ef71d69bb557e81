#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace Engine {

// Names one added listener, for removing it again.
struct ListenerId {
    std::uint64_t Value = 0;
    friend bool operator==(ListenerId, ListenerId) = default;
};

// Callbacks without arguments, called in the order they were added. A
// listener is removed by the id it was added with, or, when it was added as a
// method of an object, by the same object and method again, so a handler can
// be unsubscribed without keeping anything:
//
//   button.AddClickListener(*this, &MenuSystem::HandleStart);
//   ...
//   button.RemoveClickListener(*this, &MenuSystem::HandleStart);
//
// The list does not keep objects alive: whoever adds a method removes it before
// the object goes.
class ListenerList {
  public:
    ListenerList() = default;
    // Listeners belong to the code that added them, not to a copied widget:
    // a copy starts with none.
    ListenerList(const ListenerList&) {}
    ListenerList& operator=(const ListenerList&) = delete;

    ListenerId Add(std::function<void()> call);
    template <class T>
    ListenerId Add(T& object, void (T::*method)()) {
        return AddCall([&object, method] { (object.*method)(); },
                       std::make_unique<MethodKey>(KeyOf(object, method)));
    }

    // False when no listener has that id (any more).
    bool Remove(ListenerId id);
    // Removes every listener added with this object and method; false when
    // there was none.
    template <class T>
    bool Remove(T& object, void (T::*method)()) {
        return RemoveMatching(KeyOf(object, method));
    }
    void RemoveAll();

    std::size_t Count() const;

    // Calls each listener once. A listener added during the call is first
    // called next time; one removed during the call is not called after its
    // removal. A listener that throws is logged and the others still run.
    void Invoke(const char* what) const;

  private:
    // Identifies an (object, method) pair. Methods of different classes are
    // told apart by their type before their values are compared.
    struct MethodKey {
        const void* Object = nullptr;
        std::type_index Type = typeid(void);
        std::shared_ptr<const void> Method;
        bool (*Same)(const void*, const void*) = nullptr;

        bool Matches(const MethodKey& other) const {
            return Object == other.Object && Type == other.Type &&
                   Same(Method.get(), other.Method.get());
        }
    };
    struct Entry {
        ListenerId Id;
        std::function<void()> Call;
        std::unique_ptr<MethodKey> Key;
        bool Removed = false;
    };

    template <class T>
    static MethodKey KeyOf(T& object, void (T::*method)()) {
        using Method = void (T::*)();
        MethodKey key;
        key.Object = static_cast<const void*>(&object);
        key.Type = typeid(Method);
        key.Method = std::make_shared<const Method>(method);
        key.Same = [](const void* a, const void* b) {
            return *static_cast<const Method*>(a) == *static_cast<const Method*>(b);
        };
        return key;
    }

    bool RemoveMatching(const MethodKey& key);
    ListenerId AddCall(std::function<void()> call, std::unique_ptr<MethodKey> key);

    std::vector<std::shared_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
};

}  // namespace Engine
