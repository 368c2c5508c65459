// Package files written by a test, named after it, in a directory that each run of a test
// program makes afresh and removes at its end, so that runs side by side never share a file.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <system_error>

class TempFile
{
public:
    TempFile(const std::string& tag, const std::string& content)
        : mPath(Directory() + SafeName(std::string(Current().test_suite_name()) + "." + Current().name()) + "." + tag +
                ".pkg")
    {
        std::ofstream(mPath, std::ios::binary) << content;
    }
    ~TempFile() { std::remove(mPath.c_str()); }

    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    const std::string& Path() const { return mPath; }

    // This run's directory, ending in a separator.
    static const std::string& Directory()
    {
        static const RunDirectory directory;
        return directory.path;
    }

private:
    struct RunDirectory
    {
        RunDirectory()
        {
            const std::filesystem::path parent = testing::TempDir();
            auto seed = static_cast<unsigned long long>(std::random_device()()) ^
                        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
            std::filesystem::path made;
            // Making it fails while the name is taken, so no two runs get the same one.
            do
                made = parent / ("zeldic-tests-" + std::to_string(seed++));
            while (!std::filesystem::create_directory(made));
            path = (made / "").string();
        }
        ~RunDirectory()
        {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }

        std::string path;
    };

    static const testing::TestInfo& Current() { return *testing::UnitTest::GetInstance()->current_test_info(); }

    static std::string SafeName(std::string name)
    {
        for (char& c : name)
            if (c == '/')
                c = '_';
        return name;
    }

    std::string mPath;
};
