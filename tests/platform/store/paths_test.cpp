/*
 * Checks which folder the player's data goes to for given values of HOME and XDG_DATA_HOME, and
 * that asking for the folder also creates it. The cases point both variables into a fresh
 * temporary folder, so the real home is left alone and the variables get their old values back at
 * scope end. A second test blocks the creation and expects the path back anyway, with one log
 * line.
 */
#include "platform/store/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "store_test_support.h"

namespace hex {
namespace {

// Sets or clears an environment variable for the life of the object.
class EnvOverride {
public:
    // Keeps the name as a bare pointer, so it must outlive the object; string literals do. The old
    // value is copied before the change, since setenv may invalidate what getenv returned.
    EnvOverride(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            ::setenv(name, value->c_str(), 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~EnvOverride() {
        // A variable that was absent before is removed again, not left behind as an empty string.
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    EnvOverride(const EnvOverride&) = delete;
    EnvOverride& operator=(const EnvOverride&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(PlayerDataDirTest, FollowsTheXdgRulesAndCreatesTheFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> xdg;  // relative to the test folder when it starts with '@'
        const char* expected;            // below the test folder
    };
    const Case cases[] = {
        {"xdg wins", "@/data", "data/hexland"},
        {"xdg unset", std::nullopt, "home/.local/share/hexland"},
        {"xdg empty", "", "home/.local/share/hexland"},
        {"xdg relative is ignored", "relative/data", "home/.local/share/hexland"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store_test::TempDir dir;
        std::optional<std::string> xdg = c.xdg;
        // An absolute path is known only at run time: "@/data" loses its first character and
        // becomes the test folder followed by "/data".
        if (xdg && xdg->starts_with('@')) xdg = dir.path().string() + xdg->substr(1);
        EnvOverride home("HOME", (dir.path() / "home").string());
        EnvOverride data("XDG_DATA_HOME", xdg);

        const std::filesystem::path expected = dir.path() / c.expected;
        // This call has to come before the directory check, because it is what creates the folder.
        EXPECT_EQ(PlayerDataDir(), expected.string());
        EXPECT_TRUE(std::filesystem::is_directory(expected));
        EXPECT_EQ(DefaultSavePath(), (expected / "save.db").string());
    }
}

TEST(PlayerDataDirTest, AFolderThatCannotBeMadeIsNamedInTheLog) {
    store_test::TempDir dir;
    // A regular file stands where a parent folder is needed, so creation fails whatever rights the
    // user has.
    store_test::WriteBytes(dir.File("file"), "not a folder");
    EnvOverride data("XDG_DATA_HOME", dir.File("file"));
    Log::SetEcho(false);
    Log::Clear();
    EXPECT_EQ(PlayerDataDir(), dir.File("file") + "/hexland");
    EXPECT_EQ(store_test::CountLogLines("cannot create " + dir.File("file") + "/hexland"), 1);
    Log::SetEcho(true);
}

}  // namespace
}  // namespace hex
