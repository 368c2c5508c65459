// Export macro of ZELDicMacro.
#pragma once

#if defined(_WIN64)
// Said here, where a caller for x64 meets it first: its link would only find no symbol.
#error "ZELDicMacro.dll is a 32-bit DLL: build the caller for 32-bit Windows (x86), not x64"
#elif defined(_WIN32)
#if defined(ZELDICMACRO_BUILDING)
// The export table comes from ZELDicMacro.def alone, under the names that callers built by
// Microsoft's compiler import; dllexport would add the GCC names beside them.
#define ZELDICMACRO_API
#else
#define ZELDICMACRO_API __declspec(dllimport)
#endif
#else
#define ZELDICMACRO_API __attribute__((visibility("default")))
#endif
