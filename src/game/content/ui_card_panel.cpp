// The card panel: one card per element in the authored order, and the upgrade
// confirmation panel that slides up over the cards.

#include <algorithm>
#include <string>

#include "game/content/particle_presets.h"
#include "game/content/sprite_art.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_parts.h"
#include "game/model/tile_type.h"
#include "game/ui/ui_controller.h"
#include "game/ui/upgrade_element_button.h"
#include "platform/fx/particles.h"

namespace hex::content {

namespace {

using namespace ui_kit;
namespace sn = sprite_names;

// Builds the upgrade page and hands its live parts to the controller. BuildCardPanel sizes a grid
// to the number of elements and calls BuildCard for each one, then lays a veil and the
// confirmation panel on top. Cards and panels are only set up here: references to their texts,
// images and buttons are stored in the card component or in UIController, which work on them
// later. A press on a card goes to the controller together with that card, and the confirmation
// panel's buttons call the controller directly. The order of creation matters, as it decides what
// covers what.
constexpr glm::vec2 kPanelSize{1040.0f, 1540.0f};
// The grid's x positions use column - 1, which centres exactly three columns; another number here
// needs that formula changed too.
constexpr int kColumns = 3;
// Cards are 310 wide, so 20 units stay free between columns.
constexpr float kColumnStep = 330.0f;
constexpr float kGridTop = 640.0f;  // from the panel's centre
constexpr float kGridHeight = 1340.0f;
constexpr float kConfirmClosedY = -460.0f;
constexpr int kLevels = 3;

// Creates one card as a button with its UpgradeElementButton component, and appends the card to
// the controller's list. The index only goes into the object's name; the place in the list comes
// from the order of the calls, so cards must be built in element order for the two to agree.
void BuildCard(UiParts& parts, Transform& panel, const ElementDef& def, size_t index, glm::vec2 at,
               glm::vec2 size) {
    Scene& scene = parts.scene;
    const std::string name = "upgradeElementButtonList[" + std::to_string(index) + "]";
    Button& button = MakeButton(scene, name, panel, kCentre, at, size, CardBackgroundSprite(0),
                                UiColor(0xFFFFFF), true);
    GameObject& object = button.gameObject();
    UpgradeElementButton& card = object.AddComponent<UpgradeElementButton>();
    card.tileType = def.tileType;
    card.initialPrice = def.initialPrice;
    card.title = def.cardTitle;
    card.buttonBGImage = Ref<Image>(object.GetComponent<Image>());
    card.button = Ref<Button>(&button);
    // Both lists are filled from level 0 upwards, so a position in them is the level of the
    // picture, from 0 to 2.
    for (int level = 0; level < kLevels; ++level) {
        card.buttonImageSpritesList.push_back(CardBackgroundSprite(level));
        card.upgradeImageSpritesList.push_back(UpgradePictureSprite(def.tileType, level));
    }

    // Vertical offsets and the picture shrink with the card when many rows make it lower, while
    // text sizes and the price plate stay fixed. With a height of 305 the unit is about 0.73, and
    // the picture moves from 95 to about 69 above the middle.
    const float unit = size.y / 420.0f;  // the card's layout at its full height
    const ElementLook look = LookOf(parts.data.looks, def.tileType);
    Decoration(scene, "Picture", object.transform(), kCentre, glm::vec2(0.0f, 95.0f * unit),
               glm::vec2(170.0f * unit), look.sprite, UiColor(look.color));
    Label(scene, "Title", object.transform(), kCentre, glm::vec2(0.0f, -15.0f * unit),
          glm::vec2(size.x - 20.0f, 50.0f), def.cardTitle, 34.0f, UiColor(kText), true);
    Text& level =
        Label(scene, "levelTMPRO", object.transform(), kCentre, glm::vec2(0.0f, -70.0f * unit),
              glm::vec2(size.x - 20.0f, 50.0f), "LVL1", 40.0f, UiColor(kAccentText), true);
    card.levelTMPRO = Ref<Text>(&level);

    RectTransform& holder = Place(scene, "PriceHolder", object.transform(), kCentre,
                                  glm::vec2(0.0f, -150.0f * unit), glm::vec2(250.0f, 76.0f));
    Image& priceFace = AddImage(holder.gameObject(), sn::kRoundedRect, UiColor(kAccent), true);
    // The plate lies over the card's button, so it must not catch presses meant for the card.
    priceFace.raycastTarget = false;
    card.priceBG = Ref<Image>(&priceFace);
    // The two pairs of face and text colours are kept on the card so that it can switch between
    // them as the coins change. The plate and the price start in the affordable pair.
    card.affordableColor = UiColor(kAccent);
    card.unaffordableColor = UiColor(kIdleFace);
    card.affordableWords = UiColor(0xFFFFFF);
    card.unaffordableWords = UiColor(kIdleText);
    Image& coin = Decoration(scene, "Coin", holder.transform(), kCentre, glm::vec2(-85.0f, 0.0f),
                             glm::vec2(56.0f), sn::kCoin, UiColor(0xFFFFFF));
    // Over the coin while the coins fall short: a red cross on a white disc.
    RectTransform& mark = Place(scene, "priceTooHighMark", coin.transform(), kCentre,
                                glm::vec2(20.0f, -18.0f), glm::vec2(36.0f));
    AddImage(mark.gameObject(), sn::kCircle, UiColor(0xFFFFFF)).raycastTarget = false;
    Decoration(scene, "Cross", mark.transform(), kCentre, glm::vec2(0.0f), glm::vec2(26.0f),
               sn::kCross, UiColor(kRed));
    card.priceTooHighMark = Ref<GameObject>(&mark.gameObject());
    mark.gameObject().SetActive(false);
    Text& price = Label(scene, "numberOfCardsTxt", holder.transform(), kCentre,
                        glm::vec2(25.0f, 0.0f), glm::vec2(170.0f, 60.0f),
                        std::to_string(def.initialPrice), 40.0f, UiColor(0xFFFFFF), true);
    card.numberOfCardsTxt = Ref<Text>(&price);

    // Created after the picture, texts and price, so that it covers them, and left active here.
    RectTransform& lock = Fill(scene, "lockedImage", object.transform());
    AddImage(lock.gameObject(), sn::kRoundedRect, UiColor(kMuted, 0.85f), true).raycastTarget =
        false;
    // Over the picture, so that the locked element's title stays readable below.
    Decoration(scene, "Padlock", lock.transform(), kCentre, glm::vec2(0.0f, 95.0f * unit),
               glm::vec2(140.0f), sn::kPadlock, UiColor(0xFFFFFF));
    card.lockedImage = Ref<GameObject>(&lock.gameObject());

    // The handler outlives this function, so it holds references that can be checked instead of
    // raw pointers. If the controller or the card has been destroyed by the time of the press,
    // nothing happens.
    Ref<UIController> ui(&parts.ui);
    Ref<UpgradeElementButton> cardRef(&card);
    Bind(button, [ui, cardRef] {
        UIController* controller = ui.if_alive();
        UpgradeElementButton* pressed = cardRef.if_alive();
        if (controller && pressed) controller->OnClickElementCardUpgrade(*pressed);
    });
    parts.ui.upgradeElementButtonList.push_back(cardRef);
}

// Builds the panel once for all elements. Title, level and price start empty and the picture is a
// placeholder, so they have to be filled for the chosen card before the panel is shown.
void BuildConfirmPanel(UiParts& parts, Transform& cards) {
    Scene& scene = parts.scene;
    UIController& ui = parts.ui;
    GameObject& panel = Panel(scene, "confirmUpgradePanel", cards, kBottom,
                              glm::vec2(0.0f, kConfirmClosedY), glm::vec2(1000.0f, 560.0f));
    ui.confirmUpgradePanel = Ref<RectTransform>(panel.GetComponent<RectTransform>());
    Transform& at = panel.transform();

    ui.elementTitleTMRPO =
        Ref<Text>(&Label(scene, "elementTitleTMRPO", at, kCentre, glm::vec2(0.0f, 215.0f),
                         glm::vec2(820.0f, 80.0f), "", 56.0f, UiColor(kText), true));
    ui.confirmUpgradeImage = Ref<Image>(&Decoration(
        scene, "confirmUpgradeImage", at, kCentre, glm::vec2(-290.0f, -20.0f), glm::vec2(260.0f),
        UpgradePictureSprite(TileType::Trees, 0), UiColor(0xFFFFFF)));
    ui.confirmUpgradeLevelTmpro =
        Ref<Text>(&Label(scene, "confirmUpgradeLevelTmpro", at, kCentre, glm::vec2(150.0f, 120.0f),
                         glm::vec2(500.0f, 70.0f), "", 48.0f, UiColor(kAccentText), true));

    RectTransform& priceBg = Place(scene, "confirmPriceBG", at, kCentre, glm::vec2(150.0f, 20.0f),
                                   glm::vec2(460.0f, 90.0f));
    AddImage(priceBg.gameObject(), sn::kRoundedRect, UiColor(kTrack), true).raycastTarget = false;
    Decoration(scene, "Coin", priceBg.transform(), kCentre, glm::vec2(-185.0f, 0.0f),
               glm::vec2(64.0f), sn::kCoin, UiColor(0xFFFFFF));
    ui.confirmPriceBG = Ref<GameObject>(&priceBg.gameObject());
    // The price is a child of the panel, not of the plate behind it: switching the plate off
    // leaves this text visible. It is created after the plate in order to lie over it.
    ui.confirmUpgradePriceTmpro =
        Ref<Text>(&Label(scene, "confirmUpgradePriceTmpro", at, kCentre, glm::vec2(185.0f, 20.0f),
                         glm::vec2(380.0f, 70.0f), "", 44.0f, UiColor(kText), true));

    Button& confirm =
        TextButton(scene, "confirmUpgradeButton", at, kCentre, glm::vec2(150.0f, -170.0f),
                   glm::vec2(460.0f, 140.0f), "UPGRADE", kGreen);
    Bind(confirm, ui, &UIController::OnClickConfirmUpgrade);
    ui.confirmUpgradeButton = Ref<Button>(&confirm);

    // Has the same place and size as the upgrade button, so that one can stand in for the other.
    // It is a plain image with a caption and no handler, and as the later sibling it covers the
    // button while both are active.
    RectTransform& noMoney = Place(scene, "noMoneyUpgradeButton", at, kCentre,
                                   glm::vec2(150.0f, -170.0f), glm::vec2(460.0f, 140.0f));
    AddImage(noMoney.gameObject(), sn::kRoundedRect, UiColor(kIdleFace), true);
    Label(scene, "Caption", noMoney.transform(), kCentre, glm::vec2(0.0f),
          glm::vec2(440.0f, 120.0f), "NOT ENOUGH COINS", 36.0f, UiColor(kIdleText), true);
    ui.noMoneyUpgradeButton = Ref<GameObject>(&noMoney.gameObject());

    Button& exit = IconButton(scene, "exitConfirmUpgradePanelButton", at, kTopRight,
                              glm::vec2(-65.0f, -65.0f), 120.0f, sn::kCross, kRed, 0xFFFFFF);
    Bind(exit, ui, &UIController::OnClickExitConfirmUpgrade);
    ui.exitConfirmUpgradePanelButton = Ref<Button>(&exit);

    // The canvas stands one unit in front of the camera, so the confetti is
    // scaled down to look the size it would over the map.
    RectTransform& burst =
        Place(scene, "confirmUpgradePS", at, kCentre, glm::vec2(-290.0f, -20.0f), glm::vec2(10.0f));
    ParticleSystem& confetti = burst.gameObject().AddComponent<ParticleSystem>();
    ApplyPreset(confetti, ParticlePreset::Confetti);
    // Keeps the burst from going off as soon as the panel becomes active; it has to be started
    // explicitly.
    confetti.playOnAwake = false;
    // Particles move with the panel instead of staying behind in the world while it slides.
    confetti.worldSpace = false;
    confetti.startSpeed = {0.25f, 0.45f};
    confetti.startSize = {0.006f, 0.01f};
    confetti.gravity = 0.4f;
    confetti.radius = 0.015f;
    ui.confirmUpgradePS = Ref<ParticleSystem>(&confetti);
}

}  // namespace

// Lays out the whole page and leaves it hidden. The grid always fills the same height, so more
// elements mean lower cards, not a longer page.
void BuildCardPanel(UiParts& parts) {
    Scene& scene = parts.scene;
    GameObject& panel =
        Panel(scene, "cardGamepanel", parts.canvas, kCentre, glm::vec2(0.0f, 20.0f), kPanelSize);
    parts.ui.cardGamepanel = Ref<GameObject>(&panel);
    Label(scene, "Title", panel.transform(), kCentre, glm::vec2(0.0f, 700.0f),
          glm::vec2(900.0f, 90.0f), "UPGRADES", 60.0f, UiColor(kText), true);

    const size_t count = parts.data.elements.size();
    // Rounds up to whole rows: 10 elements give (10 + 2) / 3 = 4. The minimum of 1 avoids a
    // division by zero below when there are no elements.
    const int rows = std::max(1, static_cast<int>((count + kColumns - 1) / kColumns));
    const float rowStep = kGridHeight / static_cast<float>(rows);
    // Leaves at least 30 units between rows and caps the height at 420. Four rows give a step of
    // 335 and cards 305 high; two rows give a step of 670, and the cap applies.
    const glm::vec2 cardSize(310.0f, std::min(420.0f, rowStep - 30.0f));
    for (size_t i = 0; i < count; ++i) {
        const int column = static_cast<int>(i) % kColumns;
        const int row = static_cast<int>(i) / kColumns;
        // The half step puts the card in the middle of its row. With four rows the first centre is
        // at 640 - 167.5 = 472.5.
        const glm::vec2 at((column - 1) * kColumnStep, kGridTop - rowStep * (row + 0.5f));
        BuildCard(parts, panel.transform(), parts.data.elements[i], i, at, cardSize);
    }
    // Over the cards and under the confirmation: the cards do nothing while it is open.
    RectTransform& veil = Fill(scene, "confirmUpgradeVeil", panel.transform());
    AddImage(veil.gameObject(), sn::kRoundedRect, UiColor(kText, 0.35f), true).raycastTarget =
        false;
    parts.ui.confirmUpgradeVeil = Ref<GameObject>(&veil.gameObject());
    veil.gameObject().SetActive(false);
    // Must follow the veil, or the veil would dim the confirmation too.
    BuildConfirmPanel(parts, panel.transform());
    panel.SetActive(false);
}

}  // namespace hex::content
