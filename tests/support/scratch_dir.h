#pragma once
// A folder of the running test's own under the system's temporary folder:
// the prefix, the process and the test's name. A parameterised test's name
// holds a "/", which becomes "-" so that the folder is one level deep and
// removing it leaves nothing behind.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace hex::test {

inline std::filesystem::path ScratchDirPath(const std::string& prefix) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::replace(name.begin(), name.end(), '/', '-');
    return std::filesystem::temp_directory_path() /
           (prefix + "-" + std::to_string(::getpid()) + "-" + name);
}

}  // namespace hex::test
