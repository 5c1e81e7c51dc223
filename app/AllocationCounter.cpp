// The counting operator new: every heap allocation made through new, in any library of the
// program, adds one to Engine::AllocationCounter. Compiled into the programs that link the
// glowshot_allocation_counter target (the game, the benchmarks); a replacement operator new in
// the executable serves every shared library it loads.
#include <cstdlib>
#include <new>

#include "engine/core/Runtime.h"

namespace {
// The variable exists only for its initializer: the comma expression calls Enable() during static
// initialization and then yields true, which nothing reads.
[[maybe_unused]] const bool enabled = (Engine::AllocationCounter::Enable(), true);

// A request for zero bytes becomes one byte, because malloc(0) may return null and that would be
// taken for a failure here. The count goes up before the attempt, so a failed allocation is
// counted too.
void* Allocate(std::size_t size) {
    Engine::AllocationCounter::Add();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* AllocateAligned(std::size_t size, std::align_val_t align) {
    Engine::AllocationCounter::Add();
    std::size_t a = static_cast<std::size_t>(align);
    // posix_memalign refuses an alignment that is not a multiple of the pointer size, so with
    // 8-byte pointers a request for 4 is raised to 8.
    if (a < sizeof(void*)) a = sizeof(void*);
    void* p = nullptr;
    if (posix_memalign(&p, a, size ? size : 1) == 0) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
// Calls malloc directly instead of Allocate, since this form reports failure by returning null and
// has no exception to turn back into one.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    Engine::AllocationCounter::Add();
    return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    Engine::AllocationCounter::Add();
    return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
// The bad_alloc from AllocateAligned has to be caught here: leaving a noexcept function, it would
// end the program.
void* operator new(std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, std::align_val_t align, const std::nothrow_t&) noexcept {
    try {
        return AllocateAligned(size, align);
    } catch (...) {
        return nullptr;
    }
}

// Memory from malloc and from posix_memalign is both released with free, so each form of delete
// can ignore the size and alignment it is given.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept { std::free(p); }
