// The loader's own word: true from the moment ExitProcess has ended the other threads and
// begun telling DLLs of the exit, in whichever module asks.
#include <windows.h>

#include "ProcessExit.h"

// ntdll's, declared here, as no header of ours has it.
extern "C" __declspec(dllimport) BOOLEAN NTAPI RtlDllShutdownInProgress();

namespace qtxidic_stand_in
{
bool ProcessIsExiting() noexcept
{
    return RtlDllShutdownInProgress() != FALSE;
}
} // namespace qtxidic_stand_in
