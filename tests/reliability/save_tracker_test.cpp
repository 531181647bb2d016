/*
 * Feeds hand-written bot lines to SaveTracker and checks the findings, counters and stores that
 * result. A table runs single write frames from one common starting store, so each case shows what
 * that frame lacks. A second test strings several lines together to follow how latest and previous
 * move, and the last covers the conversion from JSON and the difference message.
 */
#include "reliability/save_tracker.h"

#include <gtest/gtest.h>

namespace hex::reliability {
namespace {

TEST(SaveTrackerTest, TheLevelEndWritesOfOneFrameMustAgree) {
    const struct {
        const char* write;  // the keys of one announced frame, after level 0 of state 0
        // Empty when the frame must give no finding.
        const char* finding;
        bool levelEnd;
    } cases[] = {
        {R"({"level":1,"coins":30,"unlockElementPercentage_":55,"state_0_hexagon_id_3type_":5})",
         "", true},
        {R"({"level":1,"coins":30})", "frame 9 advanced the level without the land records", true},
        {R"({"level":1,"state_0_hexagon_id_3type_":5})",
         "frame 9 advanced the level without the reward", true},
        {R"({"state_0_hexagon_id_3type_":5})", "frame 9 wrote land records without the reward",
         true},
        {R"({"level":1,"coins":5,"state_0_hexagon_id_3type_":5})",
         "frame 9 advanced the level without the reward", true},
        // The next-level step, a card upgrade and the guided merges write no land.
        {R"({"level":0,"stateID":1})", "", false},
        {R"({"coins":0,"element_5_level_":1,"cardPanelTutorial_":1})", "", false},
        {R"({"mergeTutorial_":1})", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.write);
        // From this baseline 30 coins count as a reward and 5 do not, and only level 1 is a step
        // up.
        SaveTracker tracker({{"level", 0}, {"coins", 10}});
        tracker.Take(std::string(R"({"bot":"write","frame":9,"keys":)") + c.write + "}");
        if (*c.finding) {
            // Exactly one finding, even for the frame that lacks both the land records and the
            // reward; the assert also guards the index below.
            ASSERT_EQ(tracker.findings().size(), 1u);
            EXPECT_EQ(tracker.findings()[0], c.finding);
        } else {
            EXPECT_TRUE(tracker.findings().empty());
        }
        EXPECT_EQ(tracker.lastWriteWasLevelEnd(), c.levelEnd);
        EXPECT_EQ(tracker.writes(), 1);
    }
}

TEST(SaveTrackerTest, KeepsTheLastTwoAnnouncedStoresAndChecksEachSave) {
    SaveTracker tracker({{"coins", 10}});
    // Carries no "store" object, so both maps stay as they were.
    tracker.Take(R"({"bot":"start","frame":0,"keys":1})");
    tracker.Take("not a bot line");
    tracker.Take(R"({"bot":"write","frame":3,"keys":{"mergeTutorial_":1}})");
    tracker.Take(
        R"({"bot":"write","frame":8,"keys":{"level":1,"coins":40,"state_0_hexagon_id_1type_":5}})");
    // The state after frame 3, not the one the run started with.
    EXPECT_EQ(tracker.previous(), (StoreMap{{"coins", 10}, {"mergeTutorial_", 1}}));
    EXPECT_EQ(
        tracker.latest(),
        (StoreMap{
            {"coins", 40}, {"mergeTutorial_", 1}, {"level", 1}, {"state_0_hexagon_id_1type_", 5}}));
    // Level 0 won agrees with the stored level 1, and the absent stateID reads as state 0.
    tracker.Take(R"({"bot":"saved","n":1,"state":0,"level":0})");
    EXPECT_TRUE(tracker.findings().empty());
    // A save the announced store does not show.
    tracker.Take(R"({"bot":"saved","n":2,"state":0,"level":1})");
    // Winning level 1 would need a stored level 2.
    ASSERT_EQ(tracker.findings().size(), 1u);
    EXPECT_EQ(tracker.findings()[0],
              "level 1 of state 0 was won but the announced store holds level 1 of state 0");
    tracker.Take(R"({"bot":"soft-lock","state":0,"level":2})");
    EXPECT_EQ(tracker.findings().back(), "soft-lock at level 2 of state 0");
    // The save that led to a finding is counted too.
    EXPECT_EQ(tracker.levelsSaved(), 2);
}

TEST(SaveTrackerTest, StoreValuesKeepTheirKindFromJson) {
    const StoreMap store =
        StoreFromJson(nlohmann::json::parse(R"({"a":3,"b":0.5,"c":"x","d":1.0})"));
    EXPECT_EQ(store.at("a"), StoreValue(int32_t{3}));
    EXPECT_EQ(store.at("b"), StoreValue(0.5f));
    EXPECT_EQ(store.at("c"), StoreValue(std::string("x")));
    // Written as 1.0, it must stay a float although its value is whole.
    EXPECT_EQ(store.at("d"), StoreValue(1.0f));
    EXPECT_EQ(DescribeDifference({{"a", 3}}, {{"a", 4}, {"e", 1}}), "a 3 -> 4; e absent -> 1");
}

}  // namespace
}  // namespace hex::reliability
