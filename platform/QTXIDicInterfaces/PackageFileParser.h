// Package files parsed, before anything of them reaches the dictionary.
#pragma once

#include "Diagnostic.h"
#include "LineNumber.h"
#include "LinePool.h"
#include "Package.h"
#include "PackageTable.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qtxidic_stand_in
{
// Parses a package file as its bytes arrive, in blocks of any size. A fault is found in the
// block that shows it, also before its line ends, so that a file that is no package file need
// not be read on nor held; faults are named in the order of the bytes that show them, so that
// the blocks change no diagnostic.
class PackageFileParser
{
public:
    explicit PackageFileParser(std::string_view fileName) : mFileName(std::make_shared<const std::string>(fileName)) {}

    // False with error set at the first broken rule; nothing more may be fed then. May throw
    // std::bad_alloc.
    bool Feed(std::string_view block, PackageFileError& error);
    // After the last block: the packages of the whole file, replacing what packages held;
    // false with error set when the last line breaks a rule, and then packages holds nothing.
    bool Finish(PackageTable& packages, PackageFileError& error);

private:
    // How far the start of a line tells whether it can be valid.
    struct Keyword
    {
        enum Start
        {
            Undecided,
            Fine,
            Bad
        } start;
        std::size_t at; // of the byte that decided a bad one
        std::string_view typed;
    };

    // What a NUL byte means depends on the file's first two bytes, so the first line waits
    // for them.
    bool WaitsForTheFirstBytes() const { return mLineNumber == 0 && mPartial.size() < 2; }
    static Keyword JudgeKeyword(std::string_view content, std::size_t begin, bool complete);
    bool Keep(std::string_view lineStart, PackageFileError& error);
    bool FaultInContent(std::string_view line, std::size_t nul, const Keyword& keyword, std::size_t contentEnd,
                        PackageFileError& error) const;
    bool EndParsed(std::string_view rest, PackageFileError& error) const;
    bool ParseLine(std::string_view line, PackageFileError& error);
    bool ParseContent(std::string_view line, PackageFileError& error);

    std::shared_ptr<const std::string> mFileName; // one copy for all packages of the file
    std::string mPartial;                         // the start of a line that goes on in a later block
    // What the start of the line in mPartial has shown.
    struct
    {
        std::size_t blanks = 0;                  // that lead it, with a byte order mark
        std::size_t cr = std::string_view::npos; // its first CR, which ends its content
        bool fine = false;                       // its keyword is valid, or it is a comment
        bool parsed = false;                     // at its CR, after which only blanks and CRs may come
    } mStart;
    LineNumber mLineNumber = 0; // of the last line parsed
    LinePool::Batch mLines;     // of the file's elements
    PackageTable mParsed;
    Package* mCurrent = nullptr;
};

// Parses content, a whole file, as one block.
bool ParsePackageFile(std::string_view content, std::string_view fileName, PackageTable& packages,
                      PackageFileError& error);
} // namespace qtxidic_stand_in
