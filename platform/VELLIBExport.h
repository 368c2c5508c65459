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
