// Export macro of the base string library.
#pragma once

#if defined(_WIN32)
#if defined(VELLIB_BUILDING)
#define VELLIB_API __declspec(dllexport)
#else
#define VELLIB_API __declspec(dllimport)
#endif
#else
#define VELLIB_API __attribute__((visibility("default")))
#endif

// An inline member that the library still exports: on Windows the class's export covers it, on
// other systems inline members are hidden unless marked.
#if defined(_WIN32)
#define VELLIB_INLINE_API
#else
#define VELLIB_INLINE_API __attribute__((visibility("default")))
#endif
