// The new element panel names the element that the first win unlocked.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/automation/runner.h"
#include "app/game_host.h"
#include "platform/ui/widgets.h"

namespace hex::app {
namespace {

TEST(NewElementPanel, NamesTheUnlockedElement) {
    // The first-unlock scenario up to the moment the panel shows.
    std::ifstream file(std::string(HEXLAND_SOURCE_DIR) +
                       "/tests/scenarios/first_unlock_new_element.hex");
    std::stringstream whole;
    whole << file.rdbuf();
    const std::string text = whole.str();
    const size_t cut = text.find("# The new element panel's continue");
    ASSERT_NE(cut, std::string::npos);

    HostConfig config;
    config.seed = 7;
    config.dataDir = std::string(HEXLAND_TEST_DATA_DIR);
    GameHost host;
    std::string error;
    ASSERT_TRUE(host.Start(config, &error)) << error;
    std::ostringstream out, err;
    ASSERT_EQ(RunScript(host, text.substr(0, cut), out, err), 0) << err.str();
    GameObject* label = host.engine().scene().Find("elementName");
    ASSERT_NE(label, nullptr);
    EXPECT_TRUE(label->activeInHierarchy());
    EXPECT_EQ(label->GetComponent<Text>()->text, "Farm");
}

}  // namespace
}  // namespace hex::app
