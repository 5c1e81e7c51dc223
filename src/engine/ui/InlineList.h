#pragma once
// InlineList (internal): a short list whose first N items live in the object itself, for the
// copies the UI takes before calling out (a callback may add or remove components or children).
// Typical lists fit, so taking one on the stack every frame costs no allocation.
#include <cstddef>
#include <vector>

namespace Engine::detail {

template <class T, std::size_t N>
class InlineList {
public:
    void push_back(const T& value) {
        if (_size < N) _inline[_size] = value;
        else _more.push_back(value);
        ++_size;
    }
    std::size_t size() const { return _size; }
    bool empty() const { return _size == 0; }
    T& operator[](std::size_t i) { return i < N ? _inline[i] : _more[i - N]; }
    const T& operator[](std::size_t i) const { return i < N ? _inline[i] : _more[i - N]; }

private:
    T _inline[N]{};
    std::vector<T> _more;
    std::size_t _size = 0;
};

}  // namespace Engine::detail
