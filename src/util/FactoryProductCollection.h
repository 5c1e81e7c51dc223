#pragma once
// FactoryProductCollection<T>: a list of live products that forgets each one as it goes back to
// its factory, so holders never keep a pooled (or reused) product by mistake.
#include <algorithm>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/Object.h"

namespace NimbusTools {

/// Live products of family T (a class with a ReturnedToFactory event taking a T*).
template <class T>
class FactoryProductCollection {
public:
    FactoryProductCollection() = default;
    FactoryProductCollection(const FactoryProductCollection&) = delete;
    FactoryProductCollection& operator=(const FactoryProductCollection&) = delete;
    ~FactoryProductCollection() { Clear(); }

    /// Lists the product and listens for its return. A product already listed is not added twice.
    void Add(T* product) {
        if (!product || Contains(product)) return;
        Entry entry{Engine::Ref<T>(product), 0};
        entry.token = product->ReturnedToFactory.Subscribe([this](T* returned) { Remove(returned); });
        _products.push_back(std::move(entry));
    }
    /// Stops listening and takes the product off the list.
    void Remove(T* product) {
        auto it = std::find_if(_products.begin(), _products.end(), [product](const Entry& e) { return e.product.Get() == product; });
        if (it == _products.end()) return;
        product->ReturnedToFactory.Unsubscribe(it->token);
        _products.erase(it);
    }
    bool Contains(const T* product) const {
        return std::any_of(_products.begin(), _products.end(), [product](const Entry& e) { return e.product.Get() == product; });
    }
    /// The listed products that still exist, in the order they were added.
    std::vector<T*> Products() const {
        std::vector<T*> out;
        for (auto& e : _products)
            if (T* p = e.product.Get()) out.push_back(p);
        return out;
    }
    std::size_t Count() const { return Products().size(); }
    /// Forgets every product, unsubscribing from those that still exist.
    void Clear() {
        for (auto& e : _products)
            if (T* p = e.product.Get()) p->ReturnedToFactory.Unsubscribe(e.token);
        _products.clear();
    }

private:
    struct Entry {
        Engine::Ref<T> product;
        Engine::EventToken token = 0;
    };
    std::vector<Entry> _products;
};

}  // namespace NimbusTools
