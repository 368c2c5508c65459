// Export macro of ZELDicMacro.
#pragma once

#if defined(_WIN32)
#if defined(ZELDICMACRO_BUILDING)
#define ZELDICMACRO_API __declspec(dllexport)
#else
#define ZELDICMACRO_API __declspec(dllimport)
#endif
#else
#define ZELDICMACRO_API __attribute__((visibility("default")))
#endif
