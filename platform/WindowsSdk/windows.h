// A stand-in of the Windows SDK's windows.h for a caller built for Microsoft's ABI: only the
// COM base types, the calling convention and the result codes that the library's headers use,
// with the SDK's own types (HRESULT a long, ULONG an unsigned long, REFIID a reference).
#pragma once

typedef long LONG;
typedef unsigned long ULONG;
typedef LONG HRESULT;

typedef struct _GUID
{
    unsigned long Data1;
    unsigned short Data2;
    unsigned short Data3;
    unsigned char Data4[8];
} GUID;
typedef GUID IID;
#define REFIID const IID&

#define STDMETHODCALLTYPE __stdcall
#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

#define S_OK ((HRESULT)0L)
#define S_FALSE ((HRESULT)1L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
