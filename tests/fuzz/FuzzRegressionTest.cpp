// Every input a fuzz target once failed on (tests/fuzz/regressions/<target>)
// and every hand-made seed (tests/fuzz/seeds/<target>) runs through its
// target again; a property that fails fails the test for that file.

#include "tests/fuzz/FuzzTarget.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace kqfuzz {
// Test names show the target's name, not its bytes.
void PrintTo(const Target& t, std::ostream* os) { *os << t.name; }
} // namespace kqfuzz

namespace {

namespace fs = std::filesystem;

struct PropertyFailed : std::runtime_error {
    using std::runtime_error::runtime_error;
};

void Throw(const char* target, const std::string& what) {
    throw PropertyFailed(std::string(target) + ": " + what);
}

std::vector<fs::path> InputsOf(const char* target) {
    std::vector<fs::path> files;
    for (const char* kind : {"regressions", "seeds"}) {
        fs::path dir = fs::path(KQ_FUZZ_DIR) / kind / target;
        if (!fs::is_directory(dir))
            continue;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.is_regular_file())
                files.push_back(e.path());
    }
    return files;
}

class FuzzRegression : public testing::TestWithParam<kqfuzz::Target> {
protected:
    void SetUp() override { kqfuzz::SetFailHandler(&Throw); }
    void TearDown() override { kqfuzz::SetFailHandler(nullptr); }
};

TEST_P(FuzzRegression, KeptInputsStillPass) {
    for (const fs::path& file : InputsOf(GetParam().name)) {
        std::ifstream in(file, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        try {
            GetParam().run(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        } catch (const PropertyFailed& e) {
            ADD_FAILURE() << file.string() << ": " << e.what();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzRegression, testing::ValuesIn(kqfuzz::kTargets, kqfuzz::kTargets + kqfuzz::kTargetCount),
                         [](const testing::TestParamInfo<kqfuzz::Target>& info) { return std::string(info.param.name); });

} // namespace
