// Script lines that once broke the runner: the fuzzed inputs under
// fuzz/regressions/script/, as readable cases.

#include <gtest/gtest.h>

#include <string>

#include "app/automation/script.h"

namespace hex::app {
namespace {

TEST(ScriptInputTest, AFailedCheckOfTextThatIsNotUtf8ExplainsItselfInsteadOfThrowing) {
    const nlohmann::json dump = {{"texts", {{"title", "caf\xc3\xa9"}, {"raw", "caf\xe9"}}}};
    const struct {
        const char* line;
        const char* why;
    } cases[] = {
        // The expected value is not UTF-8.
        {"expect texts.title == caf\xe9",
         "line 1: expected texts.title == \"caf\xef\xbf\xbd\", found \"caf\xc3\xa9\""},
        // The value found is not UTF-8 (a string read from the save file).
        {"expect texts.raw == cafe",
         "line 1: expected texts.raw == \"cafe\", found \"caf\xef\xbf\xbd\""},
        {"expect texts.raw contains \xff",
         "line 1: expected texts.raw contains \"\xef\xbf\xbd\", found \"caf\xef\xbf\xbd\""},
    };
    for (const auto& c : cases) {
        std::string error;
        const std::vector<Command> commands = ParseScript(c.line, &error);
        ASSERT_EQ(error, "") << c.line;
        ASSERT_EQ(commands.size(), 1u);
        std::string why;
        bool held = true;
        EXPECT_NO_THROW(held = CheckExpectation(commands[0], dump, &why)) << c.line;
        EXPECT_FALSE(held);
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace hex::app
