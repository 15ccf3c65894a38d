// Runs a piece of a test once on every vector path this processor has.
#pragma once

#include <gtest/gtest.h>

#include "kernels/simd/dispatch.h"

namespace testing_support {

// Calls body() with each supported path forced in turn (the failure messages name the path),
// then restores the path that was active.
template <class Body>
void for_each_path(Body body) {
    const simd::Path before = simd::active();
    for (int i = 0; i < simd::kPathCount; ++i) {
        const simd::Path p = static_cast<simd::Path>(i);
        if (!simd::force(p)) continue;
        SCOPED_TRACE(std::string("vector path ") + simd::name(p));
        body();
    }
    simd::force(before);
}

}  // namespace testing_support
