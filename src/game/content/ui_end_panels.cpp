// The end-of-level panel with its stars, reward and unlock block, the new
// element panel, and the two panels the scene carries without a use yet.

#include <string>

#include "game/content/sprite_art.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_parts.h"
#include "game/ui/new_element_name.h"
#include "game/ui/ui_controller.h"

namespace hex::content {

namespace {

using namespace ui_kit;
namespace sn = sprite_names;

// Builds the panels shown after a level and leaves them hidden until the controller needs them.
// BuildEndPanels is the entry: it makes the win panel, which contains the unlock block, then the
// new element panel, then two empty full-size panels. Texts and pictures get placeholder contents,
// and references to the changing ones go to UIController. The continue buttons of both main panels
// call the same controller method, so that method has to work out which step comes next.
constexpr glm::vec2 kPanelCentre{0.0f, 100.0f};

// Fills the lower part of the win panel. The picture and its cover start as plain circles; both
// need the sprite of the offered element, or the cover will not match the silhouette beneath it.
void BuildUnlockBlock(UiParts& parts, Transform& panel) {
    Scene& scene = parts.scene;
    UIController& ui = parts.ui;
    RectTransform& block = Place(scene, "eolUnlockElementPanel", panel, kCentre,
                                 glm::vec2(0.0f, -190.0f), glm::vec2(820.0f, 400.0f));
    AddImage(block.gameObject(), sn::kRoundedRect, UiColor(kTrack), true).raycastTarget = false;
    ui.eolUnlockElementPanel = Ref<GameObject>(&block.gameObject());
    Transform& at = block.transform();

    Label(scene, "Caption", at, kCentre, glm::vec2(0.0f, 150.0f), glm::vec2(760.0f, 60.0f),
          "NEXT ELEMENT", 36.0f, UiColor(kText), true);
    ui.eolUnlockElementImage = Ref<Image>(&Decoration(scene, "eolUnlockElementImage", at, kCentre,
                                                      glm::vec2(-190.0f, -30.0f), glm::vec2(240.0f),
                                                      sn::kCircle, UiColor(kAccent)));
    // A dark cover over the picture that shrinks from the bottom as the progress grows.
    Image& cover =
        Decoration(scene, "eolUnlockElementFillImage", at, kCentre, glm::vec2(-190.0f, -30.0f),
                   glm::vec2(240.0f), sn::kCircle, UiColor(0x546E7A, 0.9f));
    // The fill is held at the top, so lowering the fill amount uncovers the picture from below. A
    // fill of 0.25 leaves only the top quarter dark.
    cover.fillMethod = FillMethod::Vertical;
    cover.fillOrigin = FillOrigin::Top;
    ui.eolUnlockElementFillImage = Ref<Image>(&cover);
    ui.percentageTMPRO =
        Ref<Text>(&Label(scene, "percentageTMPRO", at, kCentre, glm::vec2(170.0f, -30.0f),
                         glm::vec2(320.0f, 110.0f), "0%", 80.0f, UiColor(kText), true));

    // The picture's top right corner is at (-70, 90), so this badge sits on that corner. It starts
    // hidden.
    RectTransform& marker = Place(scene, "unlockNewElement", at, kCentre, glm::vec2(-60.0f, 80.0f),
                                  glm::vec2(170.0f, 70.0f));
    AddImage(marker.gameObject(), sn::kRoundedRect, UiColor(kRed), true).raycastTarget = false;
    Label(scene, "Caption", marker.transform(), kCentre, glm::vec2(0.0f), glm::vec2(160.0f, 60.0f),
          "NEW!", 36.0f, UiColor(0xFFFFFF), true);
    ui.unlockNewElement = Ref<GameObject>(&marker.gameObject());
    marker.gameObject().SetActive(false);
}

// Lays out the win panel from top to bottom: title, area, stars, reward, unlock block, button. The
// parts have fixed positions, so a taller block needs its neighbours moved: the unlock block ends
// at -390 and the button starts at -425.
void BuildWinPanel(UiParts& parts) {
    Scene& scene = parts.scene;
    UIController& ui = parts.ui;
    GameObject& panel = Panel(scene, "endOfAreaWinPanel", parts.canvas, kCentre, kPanelCentre,
                              glm::vec2(940.0f, 1220.0f));
    ui.endOfAreaWinPanel = Ref<GameObject>(&panel);
    Transform& at = panel.transform();

    ui.titleTxt = Ref<Text>(&Label(scene, "titleTxt", at, kCentre, glm::vec2(0.0f, 530.0f),
                                   glm::vec2(860.0f, 90.0f), "LEVEL COMPLETE", 64.0f,
                                   UiColor(kAccent), true));
    // The name carries index 1, but the list simply grows in build order. The index is right only
    // if one area text has been added before, so the order of the build calls in BuildUi matters.
    Text& area = Label(scene, "areaTxtList[1]", at, kCentre, glm::vec2(0.0f, 450.0f),
                       glm::vec2(600.0f, 60.0f), "Area 1", 44.0f, UiColor(kText), false);
    ui.areaTxtList.push_back(Ref<Text>(&area));

    for (int i = 0; i < 3; ++i) {
        // The middle star is larger and 20 units higher than its neighbours, which stand 230 to
        // either side.
        const glm::vec2 place((i - 1) * 230.0f, i == 1 ? 310.0f : 290.0f);
        const glm::vec2 size(i == 1 ? 210.0f : 170.0f);
        // A pale slot stays behind each gold star. Only the gold one goes into the controller's
        // list, so hiding it reveals the slot.
        Decoration(scene, "StarSlot", at, kCentre, place, size, sn::kStar, UiColor(kMuted, 0.7f));
        Image& star = Decoration(scene, "starsEOLList[" + std::to_string(i) + "]", at, kCentre,
                                 place, size, sn::kStar, UiColor(kGold));
        ui.starsEOLList.push_back(Ref<GameObject>(&star.gameObject()));
    }

    // The coin and the reward beside it stand about the middle for a reward of
    // three or four digits.
    Decoration(scene, "Coin", at, kCentre, glm::vec2(-95.0f, 110.0f), glm::vec2(90.0f), sn::kCoin,
               UiColor(0xFFFFFF));
    Text& money = Label(scene, "addedMoneyTxt", at, kCentre, glm::vec2(120.0f, 110.0f),
                        glm::vec2(300.0f, 90.0f), "+0", 64.0f, UiColor(kText), true);
    // Left alignment fixes where the text begins: its box starts at -30 and the coin ends at -50,
    // so the gap stays at 20 however long the number is.
    money.alignment = TextAnchor::MiddleLeft;
    ui.addedMoneyTxt = Ref<Text>(&money);

    BuildUnlockBlock(parts, at);

    Button& next = TextButton(scene, "continueButton", at, kCentre, glm::vec2(0.0f, -500.0f),
                              glm::vec2(520.0f, 150.0f), "CONTINUE");
    Bind(next, ui, &UIController::OnClickContinueButton);
    ui.continueButton = Ref<Button>(&next);
    panel.SetActive(false);
}

// Builds the panel for a newly unlocked element. The picture and the name start without real
// content; the name is left to the NewElementName component added below.
void BuildNewElementPanel(UiParts& parts) {
    Scene& scene = parts.scene;
    UIController& ui = parts.ui;
    GameObject& panel = Panel(scene, "UnlockNewElementPanel", parts.canvas, kCentre, kPanelCentre,
                              glm::vec2(900.0f, 1000.0f));
    ui.UnlockNewElementPanel = Ref<GameObject>(&panel);
    Transform& at = panel.transform();
    Label(scene, "Title", at, kCentre, glm::vec2(0.0f, 400.0f), glm::vec2(820.0f, 90.0f),
          "NEW ELEMENT!", 64.0f, UiColor(kAccent), true);
    ui.unlockedElementImages =
        Ref<Image>(&Decoration(scene, "unlockedElementImages", at, kCentre, glm::vec2(0.0f, 60.0f),
                               glm::vec2(420.0f), sn::kCircle, UiColor(kAccent)));
    Text& name = Label(scene, "elementName", at, kCentre, glm::vec2(0.0f, -195.0f),
                       glm::vec2(820.0f, 80.0f), "", 56.0f, UiColor(kText), true);
    // A lookup from element type to the words to show: the card title where there is one,
    // otherwise the element's plain name, so an element without a title does not get an empty
    // line.
    std::vector<std::pair<TileType, std::string>> names;
    for (const ElementDef& element : parts.data.elements) {
        names.emplace_back(element.tileType,
                           element.cardTitle.empty() ? element.name : element.cardTitle);
    }
    // The text must exist before this component is added, as it receives a reference to it. The
    // component also gets the controller and takes over the list of names, which is not used here
    // afterwards.
    panel.AddComponent<NewElementName>(Ref<Text>(&name), Ref<UIController>(&ui), std::move(names));
    Label(scene, "Hint", at, kCentre, glm::vec2(0.0f, -270.0f), glm::vec2(820.0f, 60.0f),
          "Upgrade it on the cards page", 36.0f, UiColor(kText), false);
    Button& next = TextButton(scene, "OnClickContinueButton", at, kCentre, glm::vec2(0.0f, -400.0f),
                              glm::vec2(520.0f, 150.0f), "CONTINUE");
    Bind(next, ui, &UIController::OnClickContinueButton);
    panel.SetActive(false);
}

}  // namespace

// Runs after the main, play and card panels in BuildUi, so these panels cover them. The two empty
// panels are stretched over the canvas and hidden at once; the controller still receives valid
// references to them.
void BuildEndPanels(UiParts& parts) {
    BuildWinPanel(parts);
    BuildNewElementPanel(parts);
    RectTransform& shop = Fill(parts.scene, "shopPanel", parts.canvas);
    shop.gameObject().SetActive(false);
    parts.ui.shopPanel = Ref<GameObject>(&shop.gameObject());
    RectTransform& endOfState = Fill(parts.scene, "endOfStatePanel", parts.canvas);
    endOfState.gameObject().SetActive(false);
    parts.ui.endOfStatePanel = Ref<GameObject>(&endOfState.gameObject());
}

}  // namespace hex::content
