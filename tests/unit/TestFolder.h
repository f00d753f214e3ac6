#pragma once
// A folder of its own for each test that writes files: named after the running test (and this
// process, so that tests run side by side never share one), emptied of whatever an earlier run
// left in it. The test removes it when it is done.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

namespace testkit {

// An empty folder named after the running test (and this process), for it alone.
inline std::filesystem::path testFolder(const std::string& tag) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "." + test->name();
    std::replace(name.begin(), name.end(), '/', '-');  // parameterised tests are named "Each/Suite.Test/3"
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quiltora-" + tag + "-" + std::to_string(::getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

}  // namespace testkit
