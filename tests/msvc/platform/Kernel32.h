// The few kernel32 functions that the modules built here for Microsoft's ABI call: they have no
// C runtime, and the system's headers are not here.
#pragma once

using Handle = void*;
// CreateFileA answers this value, not null, when it fails, so a null test would miss the failure.
// A reinterpret_cast cannot stand in a constant expression, hence const and not constexpr.
inline Handle const kInvalidHandle = reinterpret_cast<Handle>(-1);
// long has 32 bits in this ABI, so -11 becomes 0xFFFFFFF5.
constexpr unsigned long kStandardOutput = static_cast<unsigned long>(-11);
constexpr unsigned long kGenericRead = 0x80000000ul;
constexpr unsigned long kShareRead = 1;
constexpr unsigned long kOpenExisting = 3;

extern "C"
{
    __declspec(dllimport) Handle __stdcall GetProcessHeap();
    __declspec(dllimport) void* __stdcall HeapAlloc(Handle heap, unsigned long flags, decltype(sizeof 0) size);
    __declspec(dllimport) int __stdcall HeapFree(Handle heap, unsigned long flags, void* block);
    __declspec(dllimport) Handle
        __stdcall CreateFileA(const char* name, unsigned long access, unsigned long share, void* security,
                              unsigned long disposition, unsigned long attributes, Handle model);
    // Zero means failure; meeting the end of the file is a success with fewer bytes in read.
    __declspec(dllimport) int __stdcall ReadFile(Handle file, void* data, unsigned long size, unsigned long* read,
                                                 void* overlapped);
    __declspec(dllimport) int __stdcall CloseHandle(Handle object);
    // Returns the length without the terminator when the value fits, else the size needed with it:
    // in 32 bytes, 31 characters give 31 and 32 give 33, so a result of at least size means it did
    // not fit.
    __declspec(dllimport) unsigned long __stdcall GetEnvironmentVariableA(const char* name, char* value,
                                                                          unsigned long size);
    __declspec(dllimport) char* __stdcall GetCommandLineA();
    __declspec(dllimport) Handle __stdcall GetStdHandle(unsigned long which);
    __declspec(dllimport) int __stdcall WriteFile(Handle file, const void* data, unsigned long size,
                                                  unsigned long* written, void* overlapped);
    [[noreturn]] __declspec(dllimport) void __stdcall ExitProcess(unsigned int status);
}
