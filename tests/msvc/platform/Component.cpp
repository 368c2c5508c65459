// A dictionary component built as its maker builds it, with Microsoft's compiler and ABI, from the
// platform's headers, and with no C runtime: it loads package files through kernel32 into a few
// small packages, enough for the library's road. The variable ZELDIC_PLATFORM_FAULT names one
// call that answers wrongly, so that every report line of the library can be met.
#include "GetQTXIDicMgr.h"
#include "Kernel32.h"

namespace
{
constexpr unsigned kNameCapacity = 64;
constexpr unsigned kPackageCapacity = 4;
constexpr unsigned kElementCapacity = 8;
constexpr unsigned long kFileCapacity = 4096;

enum class Fault
{
    None,
    GetQTXIDicMgr,     // a failure that still hands back the manager
    Init,              // a failed initialisation
    LoadPackage,       // a failed load
    FirstFindPackage,  // the first look-up fails and hands back a package
    SecondFindPackage, // the second look-up does
    FindElement        // an element look-up does
};

// The SDK's uuid.lib defines IID_IUnknown; it is not here.
constexpr IID kIidUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

bool SameText(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b)
    {
    }
    return *a == *b;
}

Fault ReadFault()
{
    constexpr const char* kNames[] = {
        "", "GetQTXIDicMgr", "Init", "LoadPackage", "FirstFindPackage", "SecondFindPackage", "FindElement"};
    char value[32] = {};
    if (GetEnvironmentVariableA("ZELDIC_PLATFORM_FAULT", value, sizeof value) >= sizeof value)
        return Fault::None;
    for (unsigned i = 1; i < sizeof kNames / sizeof kNames[0]; ++i)
        if (SameText(value, kNames[i]))
            return static_cast<Fault>(i);
    return Fault::None;
}

bool SameIid(REFIID a, REFIID b)
{
    const auto* x = reinterpret_cast<const unsigned char*>(&a);
    const auto* y = reinterpret_cast<const unsigned char*>(&b);
    for (unsigned i = 0; i < sizeof(IID); ++i)
        if (x[i] != y[i])
            return false;
    return true;
}

struct Name
{
    char text[kNameCapacity] = {};
    unsigned length = 0;

    bool Is(const WYMString& other) const
    {
        return other.GetLengthInBytes() == length && SameText(other.GetText(), text);
    }
};

// Objects live as long as the process; a reference count is kept as the contract asks.
template <class Interface, const IID& kIid>
class Object : public Interface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (!SameIid(iid, kIid) && !SameIid(iid, kIidUnknown))
            return E_NOINTERFACE;
        AddRef();
        *object = this;
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++mCount; }
    ULONG STDMETHODCALLTYPE Release() override { return --mCount; }

private:
    ULONG mCount = 1; // the dictionary's own
};

class Element final : public Object<QTXIDicElement, IID_QTXIDicElement>
{
public:
    Name name;
};

class Package final : public Object<QTXIDicPackage, IID_QTXIDicPackage>
{
public:
    HRESULT STDMETHODCALLTYPE FindElement(const WYMString& iElementName, QTXIDicElement** oElement) const override;

    Name name;
    Element elements[kElementCapacity];
    unsigned elementCount = 0;
};

class Manager final : public Object<QTXIDicMgr, IID_QTXIDicMgr>
{
public:
    HRESULT STDMETHODCALLTYPE Init(int iMode) override;
    HRESULT STDMETHODCALLTYPE LoadPackage(const WYMString& iFileName, int iMode) override;
    HRESULT STDMETHODCALLTYPE FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage) override;

    Fault fault = Fault::None;
    unsigned findPackageCalls = 0;
    Package packages[kPackageCapacity];
    unsigned packageCount = 0;
};

Manager gManager;

// The line's name after the keyword and its blanks, without a CR; false when it does not fit.
bool TakeName(const char* line, unsigned length, unsigned keyword, Name& name)
{
    unsigned start = keyword;
    while (start < length && (line[start] == ' ' || line[start] == '\t'))
        ++start;
    while (length > start && (line[length - 1] == '\r' || line[length - 1] == ' '))
        --length;
    if (start == keyword || length == start || length - start >= kNameCapacity)
        return false;
    for (unsigned i = start; i < length; ++i)
        name.text[i - start] = line[i];
    name.length = length - start;
    return true;
}

bool StartsWith(const char* line, unsigned length, const char* keyword, unsigned keywordLength)
{
    if (length < keywordLength)
        return false;
    for (unsigned i = 0; i < keywordLength; ++i)
        if (line[i] != keyword[i])
            return false;
    return true;
}

// Adds the packages of text: "package NAME" and "element NAME" lines, comments and blank lines.
bool Parse(const char* text, unsigned long size, Manager& manager)
{
    Package* package = nullptr;
    for (unsigned long at = 0; at < size;)
    {
        unsigned long end = at;
        while (end < size && text[end] != '\n')
            ++end;
        const char* line = text + at;
        const auto length = static_cast<unsigned>(end - at);
        at = end + 1;
        if (length == 0 || line[0] == '#' || (length == 1 && line[0] == '\r'))
            continue;
        if (StartsWith(line, length, "package", 7) && manager.packageCount < kPackageCapacity)
        {
            package = &manager.packages[manager.packageCount++];
            if (!TakeName(line, length, 7, package->name))
                return false;
        }
        else if (StartsWith(line, length, "element", 7) && package && package->elementCount < kElementCapacity)
        {
            if (!TakeName(line, length, 7, package->elements[package->elementCount++].name))
                return false;
        }
        else
            return false;
    }
    return true;
}

HRESULT STDMETHODCALLTYPE Package::FindElement(const WYMString& iElementName, QTXIDicElement** oElement) const
{
    *oElement = nullptr;
    for (unsigned i = 0; i < elementCount; ++i)
    {
        if (!elements[i].name.Is(iElementName))
            continue;
        auto* element = const_cast<Element*>(&elements[i]);
        element->AddRef();
        *oElement = element;
        return gManager.fault == Fault::FindElement ? E_FAIL : S_OK;
    }
    return E_FAIL;
}

HRESULT STDMETHODCALLTYPE Manager::Init(int iMode)
{
    return fault == Fault::Init || iMode != QTXIDicMgr::kInitMode ? E_FAIL : S_OK;
}

HRESULT STDMETHODCALLTYPE Manager::LoadPackage(const WYMString& iFileName, int iMode)
{
    if (fault == Fault::LoadPackage || iMode != QTXIDicMgr::kLoadMode)
        return E_FAIL;
    const Handle file = CreateFileA(iFileName.GetText(), kGenericRead, kShareRead, nullptr, kOpenExisting, 0, nullptr);
    if (file == kInvalidHandle)
        return E_FAIL;
    static char text[kFileCapacity];
    unsigned long size = 0;
    const bool read = ReadFile(file, text, kFileCapacity, &size, nullptr) != 0 && size < kFileCapacity;
    CloseHandle(file);
    return read && Parse(text, size, *this) ? S_OK : E_FAIL;
}

HRESULT STDMETHODCALLTYPE Manager::FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage)
{
    *oPackage = nullptr;
    ++findPackageCalls;
    if ((fault == Fault::FirstFindPackage && findPackageCalls == 1) ||
        (fault == Fault::SecondFindPackage && findPackageCalls == 2))
    {
        packages[0].AddRef();
        *oPackage = &packages[0];
        return E_FAIL;
    }
    for (unsigned i = 0; i < packageCount; ++i)
    {
        if (!packages[i].name.Is(iPackageName))
            continue;
        packages[i].AddRef();
        *oPackage = &packages[i];
        return S_OK;
    }
    return E_FAIL;
}
} // namespace

HRESULT GetQTXIDicMgr(QTXIDicMgr** oMgr)
{
    if (!oMgr)
        return E_POINTER;
    // Read at each call: a static would need the C runtime's guard of its initialisation.
    gManager.fault = ReadFault();
    gManager.AddRef();
    *oMgr = &gManager;
    return gManager.fault == Fault::GetQTXIDicMgr ? E_FAIL : S_OK;
}
