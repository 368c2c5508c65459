// The fuzzer's kept regressions and its seeds, replayed through its own target by every build, as
// the plain suite runs: an input that once broke the parser fails every compiler we build with,
// not the fuzzing one alone. A broken promise aborts, and the test of that input fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace
{
// The build copies the regressions and the example's sample into this folder beside the program;
// the seeds are the package files of the test data.
constexpr const char* kKeptInputs = "fuzz-inputs";

std::vector<std::filesystem::path> Inputs()
{
    std::vector<std::filesystem::path> inputs;
    for (const auto& entry : std::filesystem::directory_iterator(kKeptInputs))
        inputs.push_back(entry.path());
    for (const auto& entry : std::filesystem::directory_iterator(ZELDIC_TEST_DATA))
        if (entry.path().extension() == ".pkg")
            inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
    return inputs;
}

std::string TestName(const testing::TestParamInfo<std::filesystem::path>& info)
{
    std::string name = info.param.filename().string();
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

class FuzzInputsTest : public testing::TestWithParam<std::filesystem::path>
{
};

TEST_P(FuzzInputsTest, KeepsTheFuzzersPromises)
{
    std::ifstream file(GetParam(), std::ios::binary);
    ASSERT_TRUE(file) << GetParam();
    const std::vector<char> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

INSTANTIATE_TEST_SUITE_P(Kept, FuzzInputsTest, testing::ValuesIn(Inputs()), TestName);
} // namespace
