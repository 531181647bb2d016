// The play screen (progress bar, star slots, restart), the merge board's
// panel and the land choice over it.

#include <string>

#include "game/content/sprite_art.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_parts.h"
#include "game/land/land_detector.h"
#include "game/ui/ui_controller.h"

namespace hex::content {

namespace {

using namespace ui_kit;
namespace sn = sprite_names;

// The merge board's panel: the bottom third above the tab bar.
constexpr glm::vec2 kBoardCentre{0.0f, 440.0f};
// With the centre 440 above the canvas's bottom edge, a height of 500 covers 190 to 690. The lower
// edge meets the top of the 190-high tab bar, so the two heights have to change together.
constexpr glm::vec2 kBoardSize{1080.0f, 500.0f};

}  // namespace

// Creates three separate roots under the canvas: the play screen, the board's panel and the land
// choice. Since the last two are not children of inGamePanel, hiding that panel leaves them as
// they are. The land choice is created after the board and so lies over it.
void BuildPlayScreen(UiParts& parts) {
    Scene& scene = parts.scene;
    UIController& ui = parts.ui;

    RectTransform& screen = Fill(scene, "inGamePanel", parts.canvas);
    ui.inGamePanel = Ref<GameObject>(&screen.gameObject());

    // Shifted 70 to the left to make room for the restart button: on a 1080-wide canvas the bar
    // ends at x 330 and the button starts at 380.
    GameObject& bar = Panel(scene, "ProgressBar", screen.transform(), kTop,
                            glm::vec2(-70.0f, -95.0f), glm::vec2(800.0f, 100.0f));
    // Decoration has no parameter for slicing, so the type is set on the image it returns.
    Decoration(scene, "Track", bar.transform(), kCentre, glm::vec2(0.0f), glm::vec2(760.0f, 60.0f),
               sn::kRoundedRect, UiColor(kTrack))
        .type = ImageType::Sliced;
    // The fill has the track's exact size and place, and its amount uncovers it from the left: 0.5
    // would show the left 380 of 760 units. It starts at 0, an empty bar.
    RectTransform& fillRect = Place(scene, "fillBarInGameImage", bar.transform(), kCentre,
                                    glm::vec2(0.0f), glm::vec2(760.0f, 60.0f));
    Image& fill = AddImage(fillRect.gameObject(), sn::kRoundedRect, UiColor(kAccent), true);
    fill.fillMethod = FillMethod::Horizontal;
    fill.fillOrigin = FillOrigin::Left;
    fill.raycastTarget = false;
    fill.SetFillAmount(0.0f);
    ui.fillBarInGameImage = Ref<Image>(&fill);
    // Created after the fill, so the count stays readable over it.
    Text& counter = Label(scene, "elementCompletedTxt", bar.transform(), kCentre, glm::vec2(0.0f),
                          glm::vec2(400.0f, 60.0f), "0/0", 44.0f, UiColor(kText), true);
    ui.elementCompletedTxt = Ref<Text>(&counter);

    GameObject& stars = Panel(scene, "StarSlots", screen.transform(), kTop,
                              glm::vec2(-70.0f, -225.0f), glm::vec2(420.0f, 140.0f));
    // Each pass lays a grey slot and then a gold star of the same size over it, at x -130, 0 and
    // 130.
    for (int i = 0; i < 3; ++i) {
        const glm::vec2 at((i - 1) * 130.0f, 0.0f);
        Decoration(scene, "StarSlot", stars.transform(), kCentre, at, glm::vec2(110.0f), sn::kStar,
                   UiColor(kMuted, 0.7f));
        Image& star =
            Decoration(scene, "starsInGameList[" + std::to_string(i) + "]", stars.transform(),
                       kCentre, at, glm::vec2(110.0f), sn::kStar, UiColor(kGold));
        // Only the gold stars are stored, from left to right; deactivating one uncovers the grey
        // slot beneath. They are left active here.
        ui.starsInGameList.push_back(Ref<GameObject>(&star.gameObject()));
    }

    Button& restart = IconButton(scene, "OnClickRestartButton", screen.transform(), kTopRight,
                                 glm::vec2(-95.0f, -95.0f), 130.0f, kRestartSprite, kPanel, kText);
    Bind(restart, ui, &UIController::RestartLevel);
    ui.restartButton = Ref<Button>(&restart);

    RectTransform& board =
        Place(scene, "mergePosPanel", parts.canvas, kBottom, kBoardCentre, kBoardSize);
    ui.mergePosPanel = Ref<GameObject>(&board.gameObject());

    // The land choice covers the board, so nothing on it can be touched meanwhile.
    RectTransform& choice =
        Place(scene, "landChoicePanel", parts.canvas, kBottom, kBoardCentre, kBoardSize);
    AddImage(choice.gameObject(), "", UiColor(kPanel, 0.35f));
    // The component with the two answers sits on the panel itself, so it exists before the buttons
    // that call it are bound.
    ChangeLandChoice& handlers = choice.gameObject().AddComponent<ChangeLandChoice>();
    Button& confirm = IconButton(scene, "OnClickConfirmChangeLand", choice.transform(), kCentre,
                                 glm::vec2(-220.0f, 0.0f), 280.0f, sn::kCheck, kGreen, 0xFFFFFF);
    // Added straight to onClick rather than through Bind, so neither answer gets the menu click
    // from here.
    confirm.onClick.Add(handlers, &ChangeLandChoice::OnClickConfirmChangeLand);
    // The two buttons mirror each other at x -220 and 220; with a diameter of 280 they leave 160
    // between them.
    Button& reject = IconButton(scene, "OnClickRejectChangeLand", choice.transform(), kCentre,
                                glm::vec2(220.0f, 0.0f), 280.0f, sn::kCross, kRed, 0xFFFFFF);
    reject.onClick.Add(handlers, &ChangeLandChoice::OnClickRejectChangeLand);
    ui.landChoicePanel = Ref<GameObject>(&choice.gameObject());
    choice.gameObject().SetActive(false);
}

}  // namespace hex::content
