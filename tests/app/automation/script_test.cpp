/*
 * Checks the automation script language in two halves: turning text into commands, and judging an
 * expect command against a JSON dump. ParseScript takes a whole script and reports trouble through
 * an error string, which stays empty on success. ParseLine takes one line plus the number to
 * report for it. The commands it yields go on to CheckExpectation, which returns whether the
 * expectation holds and fills in an explanation when it does not. The error texts are compared
 * exactly, so rewording a message in the parser means changing it here too.
 */
#include <gtest/gtest.h>

#include "app/automation/script.h"

namespace hex::app {
namespace {

TEST(ScriptTest, ParsesEveryCommandAndTarget) {
    std::string error;
    const auto commands = ParseScript(
        "# a comment\n"
        "wait 0.25\n"
        "frames 3\n"
        "press 540,300\n"
        "move slot:4\n"
        "release\n"
        "tap ui:startButton\n"
        "drag slot:1 hex:17 0.5\n"
        "drag item:0:1 item:0:1:2\n"
        "\n"
        "set-int level 1\n"
        "set-float sfxVolume 0.5\n"
        "set-string lastlogindate 12/22/2026 10:00:00 PM\n"
        "reload\r\n"
        "dump\n"
        "expect store.level == 1\n"
        "expect visible contains \"mainPanel\"\n"
        "bot 3\n",
        &error);
    ASSERT_EQ(error, "");
    // The script has 18 lines, and the comment and the blank one yield no command, which leaves
    // 16. The indexes below count commands, not lines.
    ASSERT_EQ(commands.size(), 16u);
    EXPECT_EQ(commands[0].kind, Command::Kind::Wait);
    EXPECT_DOUBLE_EQ(commands[0].seconds, 0.25);
    EXPECT_EQ(commands[0].line, 2);
    EXPECT_EQ(commands[1].frames, 3);
    EXPECT_EQ(commands[2].from.kind, Target::Kind::Point);
    EXPECT_FLOAT_EQ(commands[2].from.x, 540.0f);
    EXPECT_EQ(commands[3].from.kind, Target::Kind::Slot);
    EXPECT_EQ(commands[3].from.id, 4);
    EXPECT_EQ(commands[5].from.name, "startButton");
    EXPECT_EQ(commands[6].to.kind, Target::Kind::Hex);
    EXPECT_EQ(commands[6].to.id, 17);
    EXPECT_DOUBLE_EQ(commands[6].seconds, 0.5);
    EXPECT_DOUBLE_EQ(commands[7].seconds, 0.3);  // the default drag time
    EXPECT_EQ(commands[7].from.kind, Target::Kind::Item);
    // The target item:0:1:2 reads as element 0, chain step 1, occurrence 2.
    EXPECT_EQ(commands[7].to.step, 1);
    EXPECT_EQ(commands[7].to.occurrence, 2);
    EXPECT_EQ(commands[8].intValue, 1);
    EXPECT_FLOAT_EQ(commands[9].floatValue, 0.5f);
    // set-string keeps the rest of the line as its value, so the spaces in the date survive.
    EXPECT_EQ(commands[10].text, "12/22/2026 10:00:00 PM");
    // This line ends in \r\n, and the carriage return must not become part of the command's name.
    EXPECT_EQ(commands[11].kind, Command::Kind::Reload);
    // A bare 1 is read as a JSON number, while the quoted word in the next expectation becomes a
    // string without its quotes.
    EXPECT_EQ(commands[13].expected, 1);
    EXPECT_EQ(commands[14].expected, "mainPanel");
    EXPECT_EQ(commands[15].kind, Command::Kind::Bot);
    EXPECT_EQ(commands[15].levels, 3);
}

TEST(ScriptTest, BadLinesNameTheLineAndTheFault) {
    const struct {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait\n", "line 1: usage: wait SECONDS"},
        {"dump\nwait -1\n", "line 2: wait needs seconds from 0 to 1000000"},
        {"frames 2.5\n", "line 1: frames needs a whole number from 0 to 100000000"},
        {"press 12\n", "line 1: a target is X,Y, slot:N, hex:ID, ui:NAME or item:E:K, not '12'"},
        {"tap item:0\n",
         "line 1: item:E:K[:M] needs an element ID, a chain step and an optional count from 1"},
        {"tap item:0:1:0\n",
         "line 1: item:E:K[:M] needs an element ID, a chain step and an optional count from 1"},
        {"tap hex:0\n", "line 1: hex:ID needs a hexagon ID from 1"},
        {"drag slot:1 slot:2 0\n", "line 1: drag needs seconds above 0 and at most 3600"},
        {"set-int coins 99999999999\n", "line 1: set-int needs a 32-bit whole number"},
        {"jump\n", "line 1: unknown command 'jump'"},
        {"expect a ~ 1\n", "line 1: expect: unknown operator '~'"},
        {"wait nan\n", "line 1: wait needs seconds from 0 to 1000000"},
        {"bot\n", "line 1: usage: bot LEVELS"},
        {"bot 0\n", "line 1: bot needs a number of levels from 1 to 1000000"},
        {"tap 99999,99999\n",
         "line 1: a point X,Y lies on the 1080 x 1920 canvas (X from 0 to 1080, Y from 0 to 1920), "
         "not "
         "'99999,99999'"},
        {"wait 1\ndrag 540,960 1080.5,960\n",
         "line 2: a point X,Y lies on the 1080 x 1920 canvas (X from 0 to 1080, Y from 0 to 1920), "
         "not "
         "'1080.5,960'"},
        {"press -1,0\n",
         "line 1: a point X,Y lies on the 1080 x 1920 canvas (X from 0 to 1080, Y from 0 to 1920), "
         "not '-1,0'"},
    };
    for (const auto& c : cases) {
        std::string error;
        ParseScript(c.script, &error);
        EXPECT_EQ(error, c.error) << c.script;
    }
}

TEST(ScriptTest, ExpectationsCompareDumpValues) {
    // Some keys under texts hold brackets in their own names, such as "areaTxtList[0]", whereas
    // board is a real array. A path lookup has to cope with both readings of [0].
    const nlohmann::json dump = nlohmann::json::parse(
        R"({"store":{"level":1,"coins":40},"visible":["mainPanel"],"board":[{"id":0,"item":null},{"id":1,"item":2}],
            "texts":{"elementCompletedTxt":"1/3","areaTxtList[0]":"Area 1",
                     "upgradeElementButtonList[0].levelTMPRO":"LVL2"}})");
    // An index past the end, board[7], compares equal to null, yet a missing key is not equal to
    // 0. On an object, contains looks for a key; on an array, for an element.
    const struct {
        const char* line;
        bool holds;
    } cases[] = {
        {"expect store.level == 1", true},
        {"expect store.coins >= 41", false},
        {"expect store.coins < 41", true},
        {"expect visible contains mainPanel", true},
        {"expect visible !contains inGamePanel", true},
        {"expect board[1].item == 2", true},
        {"expect board[0].item == null", true},
        {"expect board[7].item == null", true},
        {"expect texts.elementCompletedTxt == \"1/3\"", true},
        {"expect texts.areaTxtList[0] == \"Area 1\"", true},
        {"expect texts.upgradeElementButtonList[0].levelTMPRO == \"LVL2\"", true},
        {"expect store contains coins", true},
        {"expect store.missing == 0", false},
    };
    for (const auto& c : cases) {
        // The 9 is arbitrary; it only has to come back in the explanation checked below.
        const auto parsed = ParseLine(c.line, 9);
        ASSERT_TRUE(parsed.command) << parsed.error;
        std::string why;
        EXPECT_EQ(CheckExpectation(*parsed.command, dump, &why), c.holds) << c.line;
        if (!c.holds) {
            // Searching backwards from position 0 can match only at the start, so this tests for a
            // prefix.
            EXPECT_EQ(why.rfind("line 9: expected ", 0), 0u) << why;
        }
    }
}

}  // namespace
}  // namespace hex::app
