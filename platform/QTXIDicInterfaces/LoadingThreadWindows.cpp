// Threads as Windows holds them: a handle of its own, signalled when the thread ends.
#include <windows.h>

#include "LoadingThread.h"

namespace qtxidic_stand_in
{
LoadingThread::LoadingThread()
{
    HANDLE thread = nullptr;
    if (DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &thread, SYNCHRONIZE, FALSE, 0))
        mThread = thread;
}

LoadingThread::~LoadingThread()
{
    if (mThread)
        CloseHandle(mThread);
}

bool LoadingThread::HasEnded() const
{
    return mThread && WaitForSingleObject(mThread, 0) == WAIT_OBJECT_0;
}
} // namespace qtxidic_stand_in
