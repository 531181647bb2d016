// What the player is told when the save could not be used: a damaged file kept
// aside, or a file that cannot be written. The notice shows once, over the
// first scene, and goes at the first press.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "app/automation/runner.h"
#include "app/game_host.h"
#include "platform/core/log.h"
#include "platform/ui/widgets.h"

namespace hex::app {
namespace {

namespace fs = std::filesystem;

class SaveNoticeTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() / ("hexland-notice-" + std::to_string(getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        Log::SetEcho(false);
    }
    void TearDown() override {
        fs::remove_all(dir_);
        Log::SetEcho(true);
    }

    // Starts the game on `save` and runs its first frame.
    void Start(const std::string& save) {
        HostConfig config;
        config.savePath = save;
        config.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
        std::string error;
        ASSERT_TRUE(host_.Start(config, &error)) << error;
        host_.Frame();
    }
    // The notice's text while it shows, else empty.
    std::string Shown() {
        GameObject* label = host_.engine().scene().Find("noticeText");
        return label && label->activeInHierarchy() ? label->GetComponent<Text>()->text : "";
    }
    void Run(const std::string& script) {
        std::ostringstream out, err;
        ASSERT_EQ(RunScript(host_, script, out, err), 0) << err.str();
    }

    fs::path dir_;
    GameHost host_;
};

TEST_F(SaveNoticeTest, ADamagedSaveIsNamedOnceAndGoesAtTheFirstPress) {
    const fs::path save = dir_ / "save.db";
    std::ofstream(save) << std::string(4096, '\x5a');
    Start(save.string());
    const std::string text = Shown();
    EXPECT_NE(text.find("could not be read"), std::string::npos) << text;
    std::string kept;
    for (const auto& entry : fs::directory_iterator(dir_)) {
        if (entry.path().filename().string().rfind("save.db.damaged-", 0) == 0)
            kept = entry.path().filename();
    }
    ASSERT_FALSE(kept.empty());
    EXPECT_NE(text.find(kept), std::string::npos) << text;
    // The press that sends the notice away still reaches the game.
    Run("tap ui:startButton\nwait 0.5\nexpect visible contains inGamePanel\n");
    EXPECT_EQ(Shown(), "");
    host_.Reload();
    host_.Frame();
    EXPECT_EQ(Shown(), "");
}

TEST_F(SaveNoticeTest, AHealthySaveSaysNothingAndAnUnwritableOneSaysSo) {
    Start((dir_ / "save.db").string());
    EXPECT_EQ(Shown(), "");
    GameHost unwritable;
    HostConfig config;
    config.savePath = "/proc/hexland-no-such-folder/save.db";  // not even root can write there
    config.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
    std::string error;
    ASSERT_TRUE(unwritable.Start(config, &error)) << error;
    unwritable.Frame();
    GameObject* label = unwritable.engine().scene().Find("noticeText");
    ASSERT_NE(label, nullptr);
    EXPECT_NE(label->GetComponent<Text>()->text.find("cannot be saved"), std::string::npos);
}

TEST_F(SaveNoticeTest, ASecondGameOnTheSameSaveIsTurnedAwayUntilTheFirstEnds) {
    HostConfig config;
    config.savePath = (dir_ / "save.db").string();
    config.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
    std::string error;
    auto first = std::make_unique<GameHost>();
    ASSERT_TRUE(first->Start(config, &error)) << error;
    GameHost second;
    EXPECT_FALSE(second.Start(config, &error));
    EXPECT_EQ(error, "another hexland is playing on " + config.savePath + "; close it first");
    // Another save is free to play, and so is this one once its game has gone.
    HostConfig elsewhere = config;
    elsewhere.savePath = (dir_ / "other.db").string();
    GameHost other;
    EXPECT_TRUE(other.Start(elsewhere, &error)) << error;
    first.reset();
    GameHost third;
    EXPECT_TRUE(third.Start(config, &error)) << error;
}

TEST_F(SaveNoticeTest, TheNoticeGoesByItselfAfterAWhile) {
    const fs::path save = dir_ / "save.db";
    std::ofstream(save) << "not a database";
    Start(save.string());
    ASSERT_NE(Shown(), "");
    Run("wait 7\n");
    EXPECT_NE(Shown(), "");
    Run("wait 1.5\n");
    EXPECT_EQ(Shown(), "");
}

}  // namespace
}  // namespace hex::app
