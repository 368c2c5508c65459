/* A dictionary component written in C against COM's binary layout, as one built by another
   compiler sees the interfaces: an object starts with a pointer to a table of functions in
   the interface's declaration order, each taking the object first, all __stdcall on Windows.
   It holds one package file, "parts.pkg", defining package "Mechanical" with element "Mass". */
#include "ForeignComponent.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <stdint.h>
typedef int32_t HRESULT;
typedef uint32_t ULONG;
typedef struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
} GUID;
#define STDMETHODCALLTYPE
#define S_OK ((HRESULT)0)
#define E_NOINTERFACE ((HRESULT)0x80004002u)
#define E_POINTER ((HRESULT)0x80004003u)
#define E_FAIL ((HRESULT)0x80004005u)
#define E_INVALIDARG ((HRESULT)0x80070057u)
#endif

/* C reaches a C++ function under its mangled name, spelt as this target's assembler wants. */
#define FOREIGN_STRING(x) #x
#define FOREIGN_EXPANDED_STRING(x) FOREIGN_STRING(x)
/* The label is two string literals joined; a parenthesised one would not join. */
#define CXX_NAME(mangled) __asm__(FOREIGN_EXPANDED_STRING(__USER_LABEL_PREFIX__) mangled) /* NOLINT(bugprone-macro-parentheses) */

/* The base library's string, opaque here. Its text comes from its own member function, called
   the way C++ calls members: on 32-bit Windows the object travels in ECX (thiscall), which GCC
   otherwise reserves for C++ members, hence the silenced warning. */
typedef struct WYMString WYMString;
#ifdef _WIN32
#define MEMBER_CALL __attribute__((thiscall))
#else
#define MEMBER_CALL
#endif
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wattributes"
const char* MEMBER_CALL WYMStringGetText(const WYMString* self) CXX_NAME("_ZNK9WYMString7GetTextEv");
#pragma GCC diagnostic pop

HRESULT ForeignGetQTXIDicMgr(void** oMgr) CXX_NAME("_Z13GetQTXIDicMgrPP10QTXIDicMgr");

typedef struct Object Object;

/* The tables, IUnknown's three methods first, then each interface's own in declaration order. */
typedef struct ElementTable
{
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(Object* self, const GUID* iid, void** object);
    ULONG(STDMETHODCALLTYPE* AddRef)(Object* self);
    ULONG(STDMETHODCALLTYPE* Release)(Object* self);
} ElementTable;

typedef struct PackageTable
{
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(Object* self, const GUID* iid, void** object);
    ULONG(STDMETHODCALLTYPE* AddRef)(Object* self);
    ULONG(STDMETHODCALLTYPE* Release)(Object* self);
    HRESULT(STDMETHODCALLTYPE* FindElement)(Object* self, const WYMString* name, Object** element);
} PackageTable;

typedef struct MgrTable
{
    HRESULT(STDMETHODCALLTYPE* QueryInterface)(Object* self, const GUID* iid, void** object);
    ULONG(STDMETHODCALLTYPE* AddRef)(Object* self);
    ULONG(STDMETHODCALLTYPE* Release)(Object* self);
    HRESULT(STDMETHODCALLTYPE* Init)(Object* self, int mode);
    HRESULT(STDMETHODCALLTYPE* LoadPackage)(Object* self, const WYMString* fileName, int mode);
    HRESULT(STDMETHODCALLTYPE* FindPackage)(Object* self, const WYMString* name, Object** package);
} MgrTable;

struct Object
{
    const void* table; /* first, where every caller looks for it */
    const char* label;
    const GUID* iid;
    int references; /* handed out and not yet released; the component keeps one more */
};

static const GUID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};
static const GUID kIidElement = {0x6F1B2C31, 0x7A44, 0x4E1D, {0x9C, 0x0B, 0x3E, 0x5A, 0x0D, 0x8B, 0x1E, 0x01}};
static const GUID kIidPackage = {0x6F1B2C31, 0x7A44, 0x4E1D, {0x9C, 0x0B, 0x3E, 0x5A, 0x0D, 0x8B, 0x1E, 0x02}};
static const GUID kIidMgr = {0x6F1B2C31, 0x7A44, 0x4E1D, {0x9C, 0x0B, 0x3E, 0x5A, 0x0D, 0x8B, 0x1E, 0x03}};

static const char kFileName[] = "parts.pkg";
static const char kPackageName[] = "Mechanical";
static const char kElementName[] = "Mass";

static HRESULT STDMETHODCALLTYPE QueryInterface(Object* self, const GUID* iid, void** object);
static ULONG STDMETHODCALLTYPE AddRef(Object* self);
static ULONG STDMETHODCALLTYPE Release(Object* self);
static HRESULT STDMETHODCALLTYPE FindElement(Object* self, const WYMString* name, Object** element);
static HRESULT STDMETHODCALLTYPE Init(Object* self, int mode);
static HRESULT STDMETHODCALLTYPE LoadPackage(Object* self, const WYMString* fileName, int mode);
static HRESULT STDMETHODCALLTYPE FindPackage(Object* self, const WYMString* name, Object** package);

static const ElementTable kElementTable = {QueryInterface, AddRef, Release};
static const PackageTable kPackageTable = {QueryInterface, AddRef, Release, FindElement};
static const MgrTable kMgrTable = {QueryInterface, AddRef, Release, Init, LoadPackage, FindPackage};

static Object gElement = {&kElementTable, "element", &kIidElement, 0};
static Object gPackage = {&kPackageTable, "package", &kIidPackage, 0};
static Object gManager = {&kMgrTable, "manager", &kIidMgr, 0};

static int gLoaded;
static char gCalls[4096];

static void Record(const char* format, ...)
{
    const size_t used = strlen(gCalls);
    va_list args;
    va_start(args, format);
    vsnprintf(gCalls + used, sizeof gCalls - used, format, args);
    va_end(args);
}

/* A call that arrived on the wrong object, or with its arguments shifted, touches nothing. */
static int IsStranger(const Object* self, const Object* expected, const char* method)
{
    const int stranger = expected ? self != expected : self != &gElement && self != &gPackage && self != &gManager;
    if (stranger)
        Record("%s(stranger) ", method);
    return stranger;
}

static Object* HandOut(Object* object)
{
    ++object->references;
    return object;
}

static HRESULT STDMETHODCALLTYPE QueryInterface(Object* self, const GUID* iid, void** object)
{
    if (IsStranger(self, NULL, "QueryInterface"))
        return E_FAIL;
    Record("QueryInterface(%s) ", self->label);
    if (!object)
        return E_POINTER;
    *object = NULL;
    if (memcmp(iid, &kIidUnknown, sizeof *iid) != 0 && memcmp(iid, self->iid, sizeof *iid) != 0)
        return E_NOINTERFACE;
    *object = HandOut(self);
    return S_OK;
}

static ULONG STDMETHODCALLTYPE AddRef(Object* self)
{
    if (IsStranger(self, NULL, "AddRef"))
        return 0;
    Record("AddRef(%s) ", self->label);
    return (ULONG)(++self->references + 1);
}

static ULONG STDMETHODCALLTYPE Release(Object* self)
{
    if (IsStranger(self, NULL, "Release"))
        return 0;
    Record("Release(%s) ", self->label);
    return (ULONG)(--self->references + 1);
}

static HRESULT STDMETHODCALLTYPE FindElement(Object* self, const WYMString* name, Object** element)
{
    if (IsStranger(self, &gPackage, "FindElement"))
        return E_FAIL;
    Record("FindElement(%s) ", WYMStringGetText(name));
    if (!element)
        return E_POINTER;
    *element = NULL;
    if (strcmp(WYMStringGetText(name), kElementName) != 0)
        return E_FAIL;
    *element = HandOut(&gElement);
    return S_OK;
}

static HRESULT STDMETHODCALLTYPE Init(Object* self, int mode)
{
    if (IsStranger(self, &gManager, "Init"))
        return E_FAIL;
    Record("Init(%d) ", mode);
    return mode == 1 ? S_OK : E_INVALIDARG;
}

static HRESULT STDMETHODCALLTYPE LoadPackage(Object* self, const WYMString* fileName, int mode)
{
    if (IsStranger(self, &gManager, "LoadPackage"))
        return E_FAIL;
    Record("LoadPackage(%s, %d) ", WYMStringGetText(fileName), mode);
    if (mode != 2)
        return E_INVALIDARG;
    if (strcmp(WYMStringGetText(fileName), kFileName) != 0)
        return E_FAIL;
    gLoaded = 1;
    return S_OK;
}

static HRESULT STDMETHODCALLTYPE FindPackage(Object* self, const WYMString* name, Object** package)
{
    if (IsStranger(self, &gManager, "FindPackage"))
        return E_FAIL;
    Record("FindPackage(%s) ", WYMStringGetText(name));
    if (!package)
        return E_POINTER;
    *package = NULL;
    if (!gLoaded || strcmp(WYMStringGetText(name), kPackageName) != 0)
        return E_FAIL;
    *package = HandOut(&gPackage);
    return S_OK;
}

HRESULT ForeignGetQTXIDicMgr(void** oMgr)
{
    Record("GetQTXIDicMgr ");
    if (!oMgr)
        return E_POINTER;
    *oMgr = HandOut(&gManager);
    return S_OK;
}

void ForeignReset(void)
{
    gLoaded = 0;
    gCalls[0] = '\0';
    gElement.references = 0;
    gPackage.references = 0;
    gManager.references = 0;
}

const char* ForeignCalls(void)
{
    return gCalls;
}

int ForeignOutstanding(void)
{
    return gElement.references + gPackage.references + gManager.references;
}
