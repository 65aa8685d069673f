/*
 * Sends failed checks through one replaceable handler shared by the whole program, at first
 * print-and-abort.
 */
#include "engine/core/assert.h"

#include <cstdio>
#include <cstdlib>

namespace engine {
namespace {
void PrintAndAbort(const char* condition, const char* what, const char* file, int line) {
    std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}

AssertHandler gHandler = &PrintAndAbort;
}  // namespace

AssertHandler SetAssertHandler(AssertHandler handler) {
    AssertHandler old = gHandler;
    // Null becomes the default, so AssertFailed can call gHandler without a check.
    gHandler = handler ? handler : &PrintAndAbort;
    return old;
}

void AssertFailed(const char* condition, const char* what, const char* file, int line) {
    // If the handler returns, execution carries on after the failed check.
    gHandler(condition, what, file, line);
}

}  // namespace engine
