#pragma once
// ListSnapshot (internal): a copy of a registry to walk while the walk may change it, kept in
// storage that lasts between frames, so the per-frame walks of the UI allocate nothing once warm.
// `Tag` gives each call site its own storage; a nested walk of the same site gets a fresh copy.
#include <vector>

namespace Engine::detail {

template <class T, class Tag>
class ListSnapshot {
public:
    explicit ListSnapshot(const std::vector<T>& source) : _owner(!Busy()) {
        _items = _owner ? &Kept() : &_nested;
        _items->assign(source.begin(), source.end());
        Busy() = true;
    }
    ~ListSnapshot() {
        if (_owner) Busy() = false;
    }
    ListSnapshot(const ListSnapshot&) = delete;
    ListSnapshot& operator=(const ListSnapshot&) = delete;
    auto begin() const { return _items->begin(); }
    auto end() const { return _items->end(); }

private:
    static std::vector<T>& Kept() {
        static auto* kept = new std::vector<T>();
        return *kept;
    }
    static bool& Busy() {
        static bool busy = false;
        return busy;
    }
    bool _owner;
    std::vector<T> _nested;
    std::vector<T>* _items = nullptr;
};

}  // namespace Engine::detail
