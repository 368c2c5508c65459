// Package files written by a test, named after it so that tests never share one.
#pragma once

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

// Creates a file on construction and removes it on destruction, so two objects alive in one test
// need different tags.
class TempFile
{
public:
    TempFile(const std::string& tag, const std::string& content)
        : mPath(testing::TempDir() + SafeName(std::string(Current().test_suite_name()) + "." + Current().name()) + "." +
                tag + ".pkg")
    {
        // The temporary stream closes with this statement, so the content is written out before
        // the path is used.
        std::ofstream(mPath, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(mPath.c_str()); }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return mPath; }

private:
    // GoogleTest returns null here outside a running test, so construct objects only within one.
    static const testing::TestInfo& Current() { return *testing::UnitTest::GetInstance()->current_test_info(); }

    static std::string SafeName(std::string name)
    {
        // Parameterized test names contain slashes, which would read as directories: "A/B.C/0"
        // becomes "A_B.C_0".
        for (char& c : name)
            if (c == '/')
                c = '_';
        return name;
    }

    std::string mPath;
};
