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
    // The keyword of a line's content, as far as the line's bytes so far tell it.
    struct Keyword
    {
        enum Kind
        {
            Undecided,
            None, // a blank line or a comment
            Package,
            Element,
            Unknown
        } kind;
        // The byte that told it: the blank or the end after it, or its byte beyond what a
        // diagnostic shows.
        std::size_t at;
        std::string_view typed; // of an unknown one, which fails at once
    };

    // What a NUL byte means depends on the file's first two bytes, so the first line waits
    // for them.
    bool WaitsForTheFirstBytes() const { return mLineNumber == 0 && mPartial.size() < 2; }
    static Keyword JudgeKeyword(std::string_view content, std::size_t begin, bool complete);
    bool ParseLineBytes(std::string_view bytes, bool ended, PackageFileError& error);
    bool CheckContent(std::string_view line, std::string_view content, std::size_t from, const Keyword& keyword,
                      PackageFileError& error) const;
    bool CheckAfterContent(std::string_view rest, PackageFileError& error) const;
    bool AddDefinition(std::string_view content, const Keyword& keyword, PackageFileError& error);

    std::shared_ptr<const std::string> mFileName; // one copy for all packages of the file
    std::string mPartial;                         // the start of a line that goes on in a later block
    // What the bytes of the line being parsed have shown, when it goes on in a later block.
    struct
    {
        std::size_t examined = 0;     // bytes of mPartial, none while the first line waits for them
        std::size_t keywordBegin = 0; // after the blanks that lead it, with a byte order mark
        Keyword keyword{};            // undecided until its end is seen
        bool parsed = false;          // at its CR, after which only blanks and CRs may come
    } mLine;
    LineNumber mLineNumber = 0; // of the last line parsed
    LinePool::Batch mLines;     // of the file's elements
    PackageTable mParsed;
    Package* mCurrent = nullptr;
};

// Parses content, a whole file, as one block.
bool ParsePackageFile(std::string_view content, std::string_view fileName, PackageTable& packages,
                      PackageFileError& error);
} // namespace qtxidic_stand_in
