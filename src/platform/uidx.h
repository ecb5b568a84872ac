// A store index (platform/runtime.h), or another count or position the code has already checked
// is not negative, as the size_t a vector, array or string takes: the one conversion that is
// right by construction, named so that a sign conversion the compiler warns about stands out.
#pragma once
#include <concepts>
#include <cstddef>

template <std::integral I>
constexpr size_t uidx(I i) {
    return static_cast<size_t>(i);
}
