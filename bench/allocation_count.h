#pragma once
// Counts every heap allocation of the program. operator new can only be
// replaced once per program: include this in its one source file.
#include <cstddef>
#include <cstdlib>
#include <new>

namespace orvek::bench {

inline std::size_t allocations = 0;

}  // namespace orvek::bench

void* operator new(std::size_t size) {
    ++orvek::bench::allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc{};
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
