// The guard that the stack protector's code checks (-fstack-protector-strong), in place of
// libssp's, so that it can be the module's security cookie as Microsoft's compiler makes one:
// it holds the default value in the file, which the Windows loader replaces with a random one
// before any code of the module runs. A failed check ends the process at once, as the failure
// of that compiler's check does.
#include <windows.h>
#include <cstdint>
#include <ntsecapi.h>

namespace
{
// The value that tells the loader that the cookie is still to be drawn.
constexpr std::uintptr_t DefaultCookie = 0xBB40E64E;
} // namespace

extern "C"
{
    extern std::uintptr_t __stack_chk_guard;
    std::uintptr_t __stack_chk_guard = DefaultCookie;

    [[noreturn]] void __stack_chk_fail()
    {
        // __fastfail: no handler of the process runs, and the status tells why it ended.
        asm volatile("int $0x29" : : "c"(FAST_FAIL_STACK_COOKIE_CHECK_FAILURE));
        __builtin_unreachable();
    }
}

namespace
{
// Where a loader left the cookie as the file has it (one that predates the loader's drawing, or
// a module mapped by hand), it is drawn here, as libssp drew its guard, among the module's
// constructors, first of them: no protected code runs before, as none of the runtime that
// calls them is protected.
__attribute__((constructor(101))) void DrawCookieTheLoaderLeft()
{
    if (__stack_chk_guard == DefaultCookie)
    {
        RtlGenRandom(&__stack_chk_guard, sizeof __stack_chk_guard);
    }
}
} // namespace
