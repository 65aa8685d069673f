// Compiled with the checks off, as in a release build (assert_test.cpp uses it).
#undef FORECOURT_ASSERTS
#define FORECOURT_ASSERTS 0
#include "engine/core/assert.h"

namespace engine_assert_test {

int CountEvaluationsWithChecksOff() {
    int evaluations = 0;
    FC_ASSERT(++evaluations == 0, "never evaluated");
    return evaluations;
}

}  // namespace engine_assert_test
