// Fakes of the component's objects whose answers each test scripts, with a ledger of
// references and a log of the calls they receive.
#pragma once

#include "QTXIDicMgr.h"
#include "RecordingWYMString.h"

#include <string>
#include <vector>

using CallLog = std::vector<std::string>;

// A call on a string of the base library's double, as the log shows it: "WYMString(Mass)".
inline std::string StringCall(const char* call, const char* text)
{
    return std::string(call) + "(" + text + ")";
}

// Logs each string that the base library's double builds, measures or destroys, until replaced.
inline void LogStringsIn(CallLog& log)
{
    RecordWYMStrings([&log](const char* call, const char* text) { log.push_back(StringCall(call, text)); });
}

// References held by the test itself count as one; everything else is in the ledger.
// Releases are logged too, so that tests see when each one happens.
template <class Interface>
class FakeObject : public Interface
{
public:
    FakeObject(CallLog& log, const char* label) : mReleaseLog(log), mLabel(label) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 1 + ++addRefs - releases; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        mReleaseLog.push_back(std::string("Release(") + mLabel + ")");
        return 1 + addRefs - ++releases;
    }

    // References held beyond the test's own.
    int Outstanding() const { return addRefs - releases; }

    int addRefs = 0;
    int releases = 0;

private:
    CallLog& mReleaseLog;
    const char* mLabel;
};

// What a look-up answers: its result, and whether it hands back its object (with one
// reference for the caller, as the component would).
struct Answer
{
    HRESULT result = E_FAIL;
    bool handsBack = false;
};

// The caller must pass an empty slot; a filled one would be overwritten and leak.
template <class Interface>
HRESULT HandBack(const Answer& answer, FakeObject<Interface>& object, Interface** out, CallLog& log)
{
    if (*out)
        log.push_back("slot not null");
    if (answer.handsBack)
    {
        object.AddRef();
        *out = &object;
    }
    return answer.result;
}

class FakeElement : public FakeObject<QTXIDicElement>
{
public:
    explicit FakeElement(CallLog& log) : FakeObject(log, "element") {}
};

class FakePackage : public FakeObject<QTXIDicPackage>
{
public:
    FakePackage(CallLog& log, const char* label) : FakeObject(log, label), element(log), mLog(log) {}

    HRESULT STDMETHODCALLTYPE FindElement(const WYMString& iElementName, QTXIDicElement** oElement) const override
    {
        mLog.push_back("FindElement(" + std::string(iElementName.GetText()) + ")");
        return HandBack(findElement, element, oElement, mLog);
    }

    Answer findElement;
    mutable FakeElement element;

private:
    CallLog& mLog;
};

// The manager answers FindPackage with firstFind and then secondFind, handing back
// firstPackage and secondPackage respectively.
class FakeMgr : public FakeObject<QTXIDicMgr>
{
public:
    explicit FakeMgr(CallLog& log)
        : FakeObject(log, "manager"), firstPackage(log, "first package"), secondPackage(log, "second package"),
          mLog(log)
    {
    }

    HRESULT STDMETHODCALLTYPE Init(int iMode) override
    {
        mLog.push_back("Init(" + std::to_string(iMode) + ")");
        return init;
    }
    HRESULT STDMETHODCALLTYPE LoadPackage(const WYMString& iFileName, int iMode) override
    {
        mLog.push_back("LoadPackage(" + std::string(iFileName.GetText()) + ", " + std::to_string(iMode) + ")");
        return load;
    }
    HRESULT STDMETHODCALLTYPE FindPackage(const WYMString& iPackageName, QTXIDicPackage** oPackage) override
    {
        mLog.push_back("FindPackage(" + std::string(iPackageName.GetText()) + ")");
        const bool first = mFinds++ == 0;
        return first ? HandBack(firstFind, firstPackage, oPackage, mLog)
                     : HandBack(secondFind, secondPackage, oPackage, mLog);
    }

    HRESULT init = S_OK;
    HRESULT load = S_OK;
    Answer firstFind;
    Answer secondFind;
    FakePackage firstPackage;
    FakePackage secondPackage;

private:
    CallLog& mLog;
    int mFinds = 0;
};
