// A DLL that registers a structured exception handler, as __try does, on the chain at fs:0: its
// link claims NO_SEH all the same, which the check of exception handling must refuse.
namespace
{
extern "C" int __cdecl ContinueSearch(void*, void*, void*, void*)
{
    return 1; // ExceptionContinueSearch
}

struct Frame
{
    Frame* next;
    decltype(&ContinueSearch) handler;
};
} // namespace

extern "C" __declspec(dllexport) int Guarded(int value)
{
    Frame frame{nullptr, &ContinueSearch};
    asm volatile("movl %%fs:0, %0\n\tmovl %1, %%fs:0" : "=&r"(frame.next) : "r"(&frame) : "memory");
    const int result = value + 1;
    asm volatile("movl %0, %%fs:0" : : "r"(frame.next) : "memory");
    return result;
}
