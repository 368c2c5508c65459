// The load configuration of each Windows binary we ship, which MinGW-w64's runtime does not
// give: lld points the image's load configuration directory at the symbol _load_config_used.
// It registers the security cookie that the code's stack protector checks (StackGuard.cpp), and
// declares no Control Flow Guard, which this toolchain cannot emit.
#include <cstdint>

extern "C"
{
    // Weak: a module whose code guards no stack registers no cookie and links no guard.
    extern void* __stack_chk_guard __attribute__((weak));
    // lld's: the table of safe exception handlers and its length, both none under NO_SEH.
    extern const char __safe_se_handler_table[];
    extern const char __safe_se_handler_count[];
}

// IMAGE_LOAD_CONFIG_DIRECTORY32 up to the fields of Control Flow Guard, 0x5C bytes; the
// addresses are pointers, so that the linker relocates them with the image.
struct LoadConfig
{
    std::uint32_t size;
    // The time stamp, version, heap, lock and affinity settings: none, the system's defaults.
    std::uint32_t settings[14];
    const void* securityCookie;
    const void* safeExceptionHandlers;
    const void* safeExceptionHandlerCount;
    // Control Flow Guard's check and dispatch functions, its table of targets and its flags.
    std::uint32_t guard[5];
};
static_assert(sizeof(LoadConfig) == 0x5C, "the 32-bit layout the Windows loader reads");

// Declared extern first, as a const object defined at namespace scope is the file's own.
extern "C"
{
    extern const LoadConfig _load_config_used;
    const LoadConfig _load_config_used = {sizeof(LoadConfig),      {}, &__stack_chk_guard, __safe_se_handler_table,
                                          __safe_se_handler_count, {}};
}
