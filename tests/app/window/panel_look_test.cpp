// What the panels draw in the real window (SDL's offscreen driver): their small
// words stand out from what is behind them as far as words of their size need
// to be read.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "app/automation/runner.h"
#include "app/window_app.h"
#include "platform/input/input.h"
#include "platform/ui/rect_utility.h"
#include "platform/ui/widgets.h"
#include "support/offscreen_video.h"

namespace hex::app {
namespace {

namespace fs = std::filesystem;

// The relative luminance of an sRGB colour, 0 for black and 1 for white.
double Luminance(const uint8_t* rgb) {
    double sum = 0.0;
    const double weights[] = {0.2126, 0.7152, 0.0722};
    for (int c = 0; c < 3; ++c) {
        const double v = rgb[c] / 255.0;
        sum += weights[c] * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4));
    }
    return sum;
}

struct Contrast {
    double ratio = 0.0;  // of the words to their face, (L1 + 0.05) / (L2 + 0.05)
    int inkRows = 0;     // rows where the words differ from their face
};

// A frame drawn and read back, with the size of the screen in points.
struct ReadFrame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    glm::vec2 screen{0.0f};
};

ReadFrame DrawAndRead(WindowGame& game) {
    ReadFrame frame;
    game.Draw();
    EXPECT_TRUE(game.renderer().ReadPixels(&frame.rgba));
    frame.w = game.renderer().lastWidth();
    frame.h = game.renderer().lastHeight();
    const Input& input = game.host().engine().Get<Input>();
    frame.screen = glm::vec2(static_cast<float>(input.screenWidth()),
                             static_cast<float>(input.screenHeight()));
    return frame;
}

// The contrast of a label's words with the face they are drawn on, in the
// drawn pixels of the middle of its rectangle (its edges may show a
// neighbour): the face is the most common shade there, the words the shade
// that differs from it most.
Contrast MeasureLabel(WindowGame& game, const GameObject& label) {
    const ReadFrame frame = DrawAndRead(game);
    const std::vector<uint8_t>& rgba = frame.rgba;
    const int w = frame.w, h = frame.h;
    const glm::vec2 screen = frame.screen;
    const RectTransform& rect = *label.GetComponent<RectTransform>();
    const Camera* camera = RectTransformUtility::CameraOf(rect);
    glm::vec2 low(1e9f), high(-1e9f);
    for (const glm::vec3& corner : rect.GetWorldCorners()) {
        const glm::vec2 at = RectTransformUtility::WorldToScreenPoint(camera, corner) / screen;
        low = glm::min(low, at);
        high = glm::max(high, at);
    }
    const glm::vec2 middle = (low + high) * 0.5f, half = (high - low) * 0.5f;
    low = middle - half * glm::vec2(0.5f, 0.8f);
    high = middle + half * glm::vec2(0.5f, 0.8f);
    const int x0 = std::clamp(static_cast<int>(low.x * w), 0, w - 1);
    const int x1 = std::clamp(static_cast<int>(high.x * w), 0, w - 1);
    const int y0 = std::clamp(static_cast<int>((1.0f - high.y) * h), 0, h - 1);
    const int y1 = std::clamp(static_cast<int>((1.0f - low.y) * h), 0, h - 1);
    std::vector<double> shades;
    std::vector<int> counts(256, 0);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const double l = Luminance(rgba.data() + (static_cast<size_t>(y) * w + x) * 4);
            shades.push_back(l);
            ++counts[static_cast<size_t>(std::lround(l * 255.0))];
        }
    }
    const double face =
        static_cast<double>(std::max_element(counts.begin(), counts.end()) - counts.begin()) /
        255.0;
    auto ratio = [face](double l) {
        return (std::max(face, l) + 0.05) / (std::min(face, l) + 0.05);
    };
    Contrast result;
    for (const double l : shades) result.ratio = std::max(result.ratio, ratio(l));
    const int columns = x1 - x0 + 1;
    for (int y = 0; y <= y1 - y0; ++y) {
        bool ink = false;
        for (int x = 0; x < columns; ++x) {
            ink = ink || ratio(shades[static_cast<size_t>(y * columns + x)]) > 1.5;
        }
        if (ink) ++result.inkRows;
    }
    return result;
}

// An object by its path of names from an object of a unique name ("card/Title").
const GameObject* FindPath(const Scene& scene, const std::string& path) {
    size_t from = path.find('/');
    const GameObject* object = scene.Find(path.substr(0, from));
    while (object && from != std::string::npos) {
        const size_t next = path.find('/', from + 1);
        const std::string name = path.substr(from + 1, next - from - 1);
        const GameObject* found = nullptr;
        for (const GameObject* child : object->transform().children()) {
            if (child->name == name) found = child;
        }
        object = found;
        from = next;
    }
    return object;
}

struct LabelCase {
    const char* what;
    const char* script;  // brings the label on screen
    const char* label;   // the path of its object
};

// The card page with a card at its top level (Trees), one a level up (Water)
// that the coins do not reach, and one that they do (Water tower).
#define CARDS                                                                                  \
    "set-int mergeTutorial_ 1\nset-int enterCardPanelTutprial_ 1\nset-int cardPanelTutorial_ " \
    "1\nset-int element_5_level_ 2\nset-int element_1_level_ 1\nset-int coins "                \
    "400\nreload\nframes 2\ntap ui:commonPanelButtonList[2]\nwait 1\n"

// The first level won on the shipped map (its end panel opens 4 s after the last confirm).
#define WIN                                                                                     \
    "frames 2\ntap ui:startButton\nwait 2\ndrag slot:1 slot:2\nwait 1\ndrag slot:4 "            \
    "slot:5\nwait 1\ndrag slot:2 slot:5\nwait 1\ndrag slot:5 hex:10 0.6\nwait 0.5\ntap "        \
    "ui:OnClickConfirmChangeLand\nwait 1.5\ndrag item:1:0 item:1:0:2\nwait 0.5\ndrag item:1:0 " \
    "item:1:0:2\nwait 0.5\ndrag item:1:1 item:1:1:2\nwait 0.5\ndrag item:1:2 hex:27 "           \
    "0.6\nwait 0.5\ntap ui:OnClickConfirmChangeLand\n"

// The game in a window of the README's pictures' size on the shipped data.
class ShippedWindow {
public:
    ShippedWindow()
        : dir_(fs::temp_directory_path() / ("hexland-panel-look-" + std::to_string(::getpid()))) {
        test::UseOffscreenVideo();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    }
    ~ShippedWindow() { fs::remove_all(dir_); }

    bool Start(std::string* error) {
        Options options;
        options.seed = 3;
        options.seedGiven = true;
        options.savePath = (dir_ / "save.db").string();
        options.dataDir = HEXLAND_SOURCE_DIR "/data";
        options.windowGiven = true;  // 540 x 960
        return game.Start(options, error);
    }
    // Runs script lines in the window, as --script does; 0 when they all pass.
    int Run(const std::string& script, std::string* error) {
        std::ostringstream out, err;
        const int status =
            RunScript(game.host(), script, out, err, nullptr, [this] { game.FixedFrame(); });
        *error = err.str();
        return status;
    }
    const GameObject* Find(const std::string& path) {
        return FindPath(game.host().engine().scene(), path);
    }

    WindowGame game;

private:
    fs::path dir_;
};

// The mean luminance of the drawn pixels over the middle of an element's rectangle.
double MeanLuminance(WindowGame& game, const GameObject& object) {
    const ReadFrame frame = DrawAndRead(game);
    const std::vector<uint8_t>& rgba = frame.rgba;
    const int w = frame.w, h = frame.h;
    const glm::vec2 screen = frame.screen;
    const RectTransform& rect = *object.GetComponent<RectTransform>();
    const glm::vec2 centre = RectTransformUtility::ElementScreenCenter(rect) / screen;
    double sum = 0.0;
    int count = 0;
    for (int dy = -10; dy <= 10; ++dy) {
        for (int dx = -10; dx <= 10; ++dx) {
            const int x = std::clamp(static_cast<int>(centre.x * w) + dx, 0, w - 1);
            const int y = std::clamp(static_cast<int>((1.0f - centre.y) * h) + dy, 0, h - 1);
            sum += Luminance(rgba.data() + (static_cast<size_t>(y) * w + x) * 4);
            ++count;
        }
    }
    return sum / count;
}

class SmallWords : public ::testing::TestWithParam<LabelCase> {};

TEST_P(SmallWords, StandOutFromTheirFace) {
    const LabelCase& c = GetParam();
    ShippedWindow window;
    std::string error;
    ASSERT_TRUE(window.Start(&error)) << error;
    ASSERT_EQ(window.Run(c.script, &error), 0) << error;
    const GameObject* label = window.Find(c.label);
    ASSERT_NE(label, nullptr) << c.label;
    ASSERT_TRUE(label->activeInHierarchy()) << c.label;
    const Text* text = label->GetComponent<Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_GE(text->fontSize, 28.0f) << "words smaller than the least size of the screen's text";
    const Contrast contrast = MeasureLabel(window.game, *label);
    // Bold words of 40 reference pixels and more read at a lower contrast than smaller ones.
    const double least = text->bold && text->fontSize >= 40.0f ? 3.0 : 4.5;
    EXPECT_GE(contrast.ratio, least)
        << "\"" << text->text << "\" is too faint: " << contrast.ratio << ":1";
    EXPECT_GT(contrast.inkRows, 0) << "\"" << text->text << "\" is drawn";
}

// While an upgrade's confirmation is open the cards it leaves in view are
// dimmed (they do nothing then), and they are bright again once it closes.
TEST(UpgradeConfirmation, DimsTheCardsBehindItWhileOpen) {
    ShippedWindow window;
    std::string error;
    ASSERT_TRUE(window.Start(&error)) << error;
    ASSERT_EQ(window.Run(CARDS, &error), 0) << error;
    const GameObject* card = window.Find("upgradeElementButtonList[2]");  // above the panel
    ASSERT_NE(card, nullptr);
    const double before = MeanLuminance(window.game, *card);
    ASSERT_EQ(window.Run("tap ui:upgradeElementButtonList[2]\nwait 1\n"
                         "expect visible contains confirmUpgradePanel\n",
                         &error),
              0)
        << error;
    const double open = MeanLuminance(window.game, *card);
    EXPECT_LT(open, before * 0.8) << "the cards stay as bright as before";
    ASSERT_EQ(window.Run("tap ui:exitConfirmUpgradePanelButton\nwait 1\n"
                         "expect visible !contains confirmUpgradePanel\n",
                         &error),
              0)
        << error;
    EXPECT_NEAR(MeanLuminance(window.game, *card), before, before * 0.02);
}

INSTANTIATE_TEST_SUITE_P(
    Panels, SmallWords,
    ::testing::Values(
        LabelCase{"SettingsVersion", "frames 2\ntap ui:OnClickSettingsButton\nwait 1\n", "Version"},
        LabelCase{"Campaign",
                  "set-int stateID 6\nset-int campaignPasses 1\nset-int mergeTutorial_ 1\nset-int "
                  "cardPanelTutorial_ 1\nset-int enterCardPanelTutprial_ 1\nreload\nframes 30\n",
                  "campaignCompleteTxt"},
        LabelCase{"EndArea", WIN "wait 5\n", "areaTxtList[1]"},
        LabelCase{"EndNextElement", WIN "wait 5\n", "eolUnlockElementPanel/Caption"},
        LabelCase{"UnlockHint", WIN "wait 9\n", "UnlockNewElementPanel/Hint"},
        LabelCase{"FrameCounter", "set-int fpsCounter 1\nreload\nframes 10\n", "fpsCounter"},
        LabelCase{"CardsTab", "frames 2\n", "commonPanelButtonList[2]/Caption"},
        LabelCase{"CardTitleGold", CARDS, "upgradeElementButtonList[0]/Title"},
        LabelCase{"CardLevelGold", CARDS, "upgradeElementButtonList[0]/levelTMPRO"},
        LabelCase{"CardLevelPeach", CARDS, "upgradeElementButtonList[1]/levelTMPRO"},
        LabelCase{"CardPriceShort", CARDS,
                  "upgradeElementButtonList[1]/PriceHolder/numberOfCardsTxt"},
        LabelCase{"NotEnough", CARDS "tap ui:upgradeElementButtonList[1]\nwait 1\n",
                  "noMoneyUpgradeButton/Caption"},
        LabelCase{"ConfirmPrice", CARDS "tap ui:upgradeElementButtonList[1]\nwait 1\n",
                  "confirmUpgradePriceTmpro"},
        LabelCase{"UpgradeLevel", CARDS "tap ui:upgradeElementButtonList[1]\nwait 1\n",
                  "confirmUpgradeLevelTmpro"}),
    [](const ::testing::TestParamInfo<LabelCase>& p) { return std::string(p.param.what); });

}  // namespace
}  // namespace hex::app
