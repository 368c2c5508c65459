// Threads as Linux holds them: none ends without unwinding its load, so none is looked after.
#include "LoadingThread.h"

namespace qtxidic_stand_in
{
LoadingThread::LoadingThread() = default;

LoadingThread::~LoadingThread() = default;

bool LoadingThread::HasEnded() const
{
    return mThread != nullptr; // never set here
}
} // namespace qtxidic_stand_in
