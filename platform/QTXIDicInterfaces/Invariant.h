// What the dictionary's tables and line pool rely on, checked in debug and sanitizer builds:
// a broken invariant is named with its place on stderr and the process aborts, before it
// turns into a walk without end or a heap quietly corrupted. A build with NDEBUG and no
// sanitizer compiles the checks to nothing, their conditions included.
#pragma once

#include "Sanitizers.h"

#if !defined(NDEBUG) || defined(ZELDIC_SANITIZED)
#define ZELDIC_INVARIANTS_CHECKED 1
#endif

#ifdef ZELDIC_INVARIANTS_CHECKED
#include <cstdio>
#include <cstdlib>

namespace qtxidic_stand_in::invariant_internal
{
// Out of line and cold, so that a check costs its caller a test and a jump.
[[noreturn, gnu::cold, gnu::noinline]] inline void Broken(const char* name, const char* file, int line) noexcept
{
    std::fprintf(stderr, "qtxidic_stand_in: invariant broken: %s (%s:%d)\n", name, file, line);
    std::fflush(stderr);
    std::abort();
}
} // namespace qtxidic_stand_in::invariant_internal

// The file's own name, where the compiler gives it: the build's folder stays out of the binary.
#ifdef __FILE_NAME__
#define ZELDIC_INVARIANT_FILE __FILE_NAME__
#else
#define ZELDIC_INVARIANT_FILE __FILE__
#endif

// name: what holds, a phrase in words, which the report quotes.
#define ZELDIC_INVARIANT(name, condition)                                                                              \
    ((condition) ? static_cast<void>(0)                                                                                \
                 : ::qtxidic_stand_in::invariant_internal::Broken(name, ZELDIC_INVARIANT_FILE, __LINE__))
#else
#define ZELDIC_INVARIANT(name, condition) static_cast<void>(0)
#endif
