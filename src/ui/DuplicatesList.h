#pragma once
// DuplicatesList<T>: a list of items cloned from a template, its item 0 (set in the scene), as
// often as needed. Init(total) keeps or clones items 1 .. total-1 and destroys the rest; the
// template always stays.
//
//   list->Init(static_cast<int>(quests.size()), [&](QuestBox* box, int i) { box->Show(quests[i]); });
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/scene/Instantiate.h"

namespace NimbusTools {

template <class T>
class DuplicatesList : public Engine::Behaviour {
public:
    T* operator[](int n) const { return _items[static_cast<std::size_t>(n)].Get(); }
    int Count() const { return static_cast<int>(_items.size()); }
    auto begin() const { return _items.begin(); }
    auto end() const { return _items.end(); }
    /// The items, the template first (normally set in the scene).
    void SetItems(std::vector<Engine::Ref<T>> items) { _items = std::move(items); }

    /// Makes the list `total` items long and calls `initItemFunc(item, index)` on each (the
    /// template, index 0, first, or last with `isFirstItemProcessedLast`). The template survives:
    /// a total below 1 is taken as 1, with an error.
    void Init(int total, const std::function<void(T*, int)>& initItemFunc = {}, bool isFirstItemProcessedLast = false) {
        if (_items.empty() || !_items[0]) {
            Engine::Debug::LogError(ObjectName() + ": Set at least 1 item for Duplicates List to clone from!");
            return;
        }
        if (total < 1) {
            Engine::Debug::LogError(ObjectName() + ": Duplicates List keeps its template item; asked for " + std::to_string(total) +
                                    " items, made 1.");
            total = 1;
        }
        T* templ = _items[0].Get();
        if (initItemFunc && !isFirstItemProcessedLast) initItemFunc(templ, 0);
        for (int i = 1; i < total; ++i) {
            T* item = i < Count() ? _items[i].Get() : nullptr;
            if (!item) {
                item = Engine::Instantiate(templ, templ->GetTransform()->Parent());
                if (i < Count())
                    _items[i] = Engine::Ref<T>(item);
                else
                    _items.emplace_back(item);
            }
            if (initItemFunc) initItemFunc(item, i);
        }
        if (initItemFunc && isFirstItemProcessedLast) initItemFunc(templ, 0);
        for (int i = Count() - 1; i >= total; --i) {
            if (T* item = _items[i].Get()) Engine::Object::Destroy(item->GetGameObject());
            _items.pop_back();
        }
    }

    void Fields(Engine::FieldVisitor& v) override {
        Engine::Behaviour::Fields(v);
        v("_items", _items);
    }
    void Awake() override {
        if (_items.empty()) Engine::Debug::LogError(ObjectName() + ": Set at least 1 item for Duplicates List to clone from!");
    }

protected:
    std::string ObjectName() const { return GetGameObject() ? GetGameObject()->Name() : std::string(); }

    std::vector<Engine::Ref<T>> _items;
};

}  // namespace NimbusTools
