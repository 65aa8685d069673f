// The assert: what a failed check hands to the handler, the default handler's report, and that a
// build without checks does not evaluate the condition (assert_off.cpp is compiled with them off).
#undef FORECOURT_ASSERTS
#define FORECOURT_ASSERTS 1
#include "engine/core/assert.h"

#include <gtest/gtest.h>

#include <string>

namespace engine_assert_test {
int CountEvaluationsWithChecksOff();  // assert_off.cpp
}

namespace {

// The handler is installed as a plain function with no state of its own, so what it receives lands
// in this global. The strings are copies, so the checks don't depend on how long the handler's
// pointers stay valid.
struct Seen {
    int calls = 0;
    std::string condition, what, file;
    int line = 0;
} gSeen;

void Record(const char* condition, const char* what, const char* file, int line) {
    gSeen.calls += 1;
    gSeen.condition = condition;
    gSeen.what = what;
    gSeen.file = file;
    gSeen.line = line;
}

class AssertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        gSeen = {};
        previous_ = engine::SetAssertHandler(&Record);
    }
    // Puts back the handler that SetUp replaced, so Record doesn't stay installed for tests
    // outside this fixture.
    void TearDown() override { engine::SetAssertHandler(previous_); }
    engine::AssertHandler previous_ = nullptr;
};

TEST_F(AssertTest, AFailedCheckHandsConditionTextFileAndLineToTheHandler) {
    const int* wired = nullptr;
    FC_ASSERT(wired != nullptr, "the manager's reference is wired");
    // The assert must stay on the line directly above, since the expected number is this line's
    // minus one.
    const int line = __LINE__ - 1;
    EXPECT_EQ(gSeen.calls, 1);
    EXPECT_EQ(gSeen.condition, "wired != nullptr");
    EXPECT_EQ(gSeen.what, "the manager's reference is wired");
    EXPECT_NE(gSeen.file.find("assert_test.cpp"), std::string::npos);
    EXPECT_EQ(gSeen.line, line);
}

TEST_F(AssertTest, AHoldingCheckCallsNothingAndEvaluatesOnce) {
    int evaluations = 0;
    FC_ASSERT(++evaluations == 1, "counted");
    EXPECT_EQ(evaluations, 1);
    EXPECT_EQ(gSeen.calls, 0);
}

TEST_F(AssertTest, WithChecksOffTheConditionIsNotEvaluated) {
    EXPECT_EQ(engine_assert_test::CountEvaluationsWithChecksOff(), 0);
    EXPECT_EQ(gSeen.calls, 0);
}

TEST(AssertDeathTest, TheDefaultHandlerPrintsWhereAndStops) {
    // Null selects the default handler. With Record installed the failed check would return and
    // the process would live on, so EXPECT_DEATH would fail.
    engine::SetAssertHandler(nullptr);
    EXPECT_DEATH(FC_ASSERT(1 + 1 == 3, "arithmetic"),
                 "assert_test.cpp:[0-9]+: check failed: arithmetic \\(1 \\+ 1 == 3\\)");
}

}  // namespace
