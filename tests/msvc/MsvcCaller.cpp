// A caller built for Microsoft's ABI with no Microsoft header or library: it declares the
// library's interface itself and writes its own lines straight through kernel32, unbuffered,
// so that they interleave with the library's report lines exactly as they happen.

// kernel32, the only system module it calls.
using Handle = void*;
constexpr unsigned long kStandardOutput = static_cast<unsigned long>(-11);
extern "C" __declspec(dllimport) Handle __stdcall GetStdHandle(unsigned long which);
extern "C" __declspec(dllimport) int __stdcall WriteFile(Handle file, const void* data, unsigned long size,
                                                         unsigned long* written, void* overlapped);
[[noreturn]] extern "C" __declspec(dllimport) void __stdcall ExitProcess(unsigned int status);

// The interfaces as the library's header declares them: classes, no virtual destructor, every
// method __stdcall. Of the methods only Release, in the third slot, is called here.
struct GUID;
class IUnknown
{
public:
    virtual long __stdcall QueryInterface(const GUID& iid, void** object) = 0;
    virtual unsigned long __stdcall AddRef() = 0;
    virtual unsigned long __stdcall Release() = 0;
};
class QTXIDicElement : public IUnknown
{
};
class QTXIDicPackage : public IUnknown
{
};

class ZelDicMacroServices
{
public:
    ZelDicMacroServices() = delete;
    static __declspec(dllimport) QTXIDicPackage* GetPackage(const char* iPackageName, const char* iFileName);
    static __declspec(dllimport) QTXIDicElement* GetElement(const QTXIDicPackage* iPackage, const char* iElementName);
};
extern "C" __declspec(dllimport) int HALVERN_KIP2_INTERNAL_ZELDicMacro();

namespace
{
// Releases the one reference it was handed, if any.
template <class T>
class Held
{
public:
    explicit Held(T* object) : mObject(object) {}
    ~Held()
    {
        if (mObject)
            mObject->Release();
    }
    Held(const Held&) = delete;
    Held& operator=(const Held&) = delete;

    T* get() const { return mObject; }

private:
    T* mObject;
};

// Writes text as it is, at once; the caller's lines end in CR LF, as the library's text-mode
// output ends its lines.
template <unsigned long N>
void Write(const char (&text)[N])
{
    unsigned long written = 0;
    WriteFile(GetStdHandle(kStandardOutput), text, N - 1, &written, nullptr);
}

template <unsigned long N>
void Outcome(const char (&subject)[N], const void* found)
{
    Write(subject);
    if (found)
        Write("found\r\n");
    else
        Write("not found\r\n");
}

// A failing call hands back null; anything else it handed back is released.
void Result(IUnknown* object)
{
    if (!object)
    {
        Write("null\r\n");
        return;
    }
    object->Release();
    Write("not null\r\n");
}

// The typical road on the sample: everything it is handed is released when it ends.
void TypicalRoad()
{
    const Held<QTXIDicPackage> package(ZelDicMacroServices::GetPackage("Mechanical", "sample.pkg"));
    Outcome("package \"Mechanical\": ", package.get());
    const Held<QTXIDicElement> mass(ZelDicMacroServices::GetElement(package.get(), "Mass"));
    Outcome("element \"Mass\": ", mass.get());
    const Held<QTXIDicElement> torque(ZelDicMacroServices::GetElement(package.get(), "Torque"));
    Outcome("element \"Torque\": ", torque.get());
    const Held<QTXIDicPackage> again(ZelDicMacroServices::GetPackage("Mechanical", nullptr));
    Outcome("package \"Mechanical\" again, with no file: ", again.get());

    Write("GetElement with an empty name:\r\n");
    Result(ZelDicMacroServices::GetElement(package.get(), ""));
    Write("GetElement with a null name:\r\n");
    Result(ZelDicMacroServices::GetElement(package.get(), nullptr));
}

// Calls that fail: each writes its report line between the caller's own lines.
void FailingCalls()
{
    Write("GetElement with a null package:\r\n");
    Result(ZelDicMacroServices::GetElement(nullptr, "Mass"));
    Write("GetPackage with an empty name:\r\n");
    Result(ZelDicMacroServices::GetPackage("", "sample.pkg"));
    Write("GetPackage of a package not loaded, with no file:\r\n");
    Result(ZelDicMacroServices::GetPackage("Thermal", nullptr));
    Write("GetPackage with a file that cannot be loaded:\r\n");
    Result(ZelDicMacroServices::GetPackage("Thermal", "no-such-file.pkg"));
}
} // namespace

[[noreturn]] extern "C" void Start()
{
    if (HALVERN_KIP2_INTERNAL_ZELDicMacro() == 1)
        Write("identification: 1\r\n");
    else
        Write("identification: not 1\r\n");
    TypicalRoad();
    FailingCalls();
    ExitProcess(0);
}
