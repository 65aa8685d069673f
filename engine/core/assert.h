#pragma once
// FC_ASSERT(condition, what): a check of something that must hold, such as a reference the scene
// builder must have wired. On in the debug and sanitizer builds (FORECOURT_ASSERTS=1); in release the
// condition is not even evaluated. A failed check calls the assert handler with the condition, the
// text `what`, the file and the line; the default handler prints them to standard error and aborts.
// Tests put in a handler of their own to see a check fail.
namespace engine {

using AssertHandler = void (*)(const char* condition, const char* what, const char* file, int line);

// Puts in a handler (null puts back the default one); returns the one it replaces.
AssertHandler SetAssertHandler(AssertHandler handler);
// Runs the current handler (FC_ASSERT calls it).
void AssertFailed(const char* condition, const char* what, const char* file, int line);

}  // namespace engine

#ifndef FORECOURT_ASSERTS
#define FORECOURT_ASSERTS 0
#endif

#if FORECOURT_ASSERTS
#define FC_ASSERT(condition, what) \
    ((condition) ? static_cast<void>(0) : ::engine::AssertFailed(#condition, what, __FILE__, __LINE__))
#else
#define FC_ASSERT(condition, what) static_cast<void>(sizeof((condition) ? 1 : 0))
#endif
