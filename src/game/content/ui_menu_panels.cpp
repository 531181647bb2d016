// The home page, the shared menu layer (coin counter and tab bar) and the
// settings panel.

#include <string>

#include "game/content/sprite_art.h"
#include "game/content/ui_kit.h"
#include "game/content/ui_parts.h"
#include "game/services/show_fps.h"
#include "game/ui/ui_controller.h"

namespace hex::content {

namespace {

using namespace ui_kit;
namespace sn = sprite_names;

// Builds the home page, the menu layer with its tabs and coin counter, and the settings panel with
// the frame counter. Each builder creates a root under the canvas, fills it with ui_kit pieces,
// and stores Refs to the parts that change later in the UIController's fields. Presses run the
// other way, from a button through Bind to a controller method. Texts and states set here are
// starting values, and panels that must begin hidden are switched off once their parts are built.
constexpr float kTabBarHeight = 190.0f;
// Three tabs of this width make up the bar's 1080 units; a change here or in the number of tabs
// needs the bar's width changed too.
constexpr float kTabWidth = 360.0f;

struct TabLook {
    const char* icon;
    const char* caption;
};
// Tab 0 has no page yet, tab 1 is the home page, tab 2 the cards.
constexpr TabLook kTabs[] = {{sn::kPadlock, "SOON"}, {sn::kHouse, "HOME"}, {sn::kStar, "CARDS"}};

// Gives the rectangle of a widget when a helper returned only the widget, as Decoration does with
// its Image. The lookup is not checked, so the component must sit on an object with a
// RectTransform.
RectTransform& RectOf(Component& component) {
    return *component.gameObject().GetComponent<RectTransform>();
}

}  // namespace

void BuildMainPanel(UiParts& parts) {
    Scene& scene = parts.scene;
    UIController& ui = parts.ui;
    RectTransform& page = Fill(scene, "mainPanel", parts.canvas);
    ui.mainPanel = Ref<GameObject>(&page.gameObject());

    // High enough that the arrow bobbing over the area stays in sight below it.
    GameObject& card = Panel(scene, "AreaCard", page.transform(), kTop, glm::vec2(0.0f, -275.0f),
                             glm::vec2(720.0f, 230.0f));
    // Inside the 230-high card the ribbon covers y from -3 to 93 and the area label below covers
    // -100 to -10, which leaves 7 units between them.
    RectTransform& ribbon = Place(scene, "stateImage", card.transform(), kCentre,
                                  glm::vec2(0.0f, 45.0f), glm::vec2(640.0f, 96.0f));
    Image& ribbonImage = AddImage(ribbon.gameObject(), sn::kRoundedRect, UiColor(kAccent), true);
    ribbonImage.raycastTarget = false;
    // The state's name is a Text on the ribbon's own object, beside the Image, not a child label.
    // Only the Image gets a controller field here, and the text has no content yet.
    Text& stateName = ribbon.gameObject().AddComponent<Text>();
    stateName.fontSize = 52.0f;
    stateName.bold = true;
    stateName.color = UiColor(0xFFFFFF);
    ui.stateImage = Ref<Image>(&ribbonImage);

    Text& area = Label(scene, "areaTxtList[0]", card.transform(), kCentre, glm::vec2(0.0f, -55.0f),
                       glm::vec2(640.0f, 90.0f), "Area 1", 64.0f, UiColor(kText), true);
    // The list is appended to, not replaced, so building the page twice on one controller would
    // leave two entries.
    ui.areaTxtList.push_back(Ref<Text>(&area));

    // Once the last state was won: a note above PLAY, and the pass being played.
    RectTransform& complete = Place(scene, "campaignCompletePanel", page.transform(), kCentre,
                                    glm::vec2(0.0f, -590.0f), glm::vec2(720.0f, 140.0f));
    Image& completeImage =
        AddImage(complete.gameObject(), sn::kRoundedRect, UiColor(kNoteGreen), true);
    completeImage.raycastTarget = false;
    // The title covers y from -10 to 60 and the line under it -60 to -10, so the two boxes meet
    // without overlapping in the 140-high note.
    Label(scene, "Title", complete.gameObject().transform(), kCentre, glm::vec2(0.0f, 25.0f),
          glm::vec2(680.0f, 70.0f), "Campaign complete!", 54.0f, UiColor(0xFFFFFF), true);
    ui.campaignCompleteTxt = Ref<Text>(
        &Label(scene, "campaignCompleteTxt", complete.gameObject().transform(), kCentre,
               glm::vec2(0.0f, -35.0f), glm::vec2(680.0f, 50.0f), "", 36.0f, UiColor(0xFFFFFF)));
    ui.campaignCompletePanel = Ref<GameObject>(&complete.gameObject());
    complete.gameObject().SetActive(false);

    // The button covers y from -300 to -480 on the page. The campaign note's nearest edge is at
    // -520, so moving or enlarging either one uses up the 40 units between them.
    Button& play = TextButton(scene, "startButton", page.transform(), kCentre,
                              glm::vec2(0.0f, -390.0f), glm::vec2(560.0f, 180.0f), "PLAY");
    Bind(play, ui, &UIController::OnClickPlayButton);
    ui.startButton = Ref<Button>(&play);

    // With a diameter of 130 and its centre 95 in from both edges, the gear keeps a margin of 30
    // from the page's corner.
    Button& gear = IconButton(scene, "OnClickSettingsButton", page.transform(), kTopRight,
                              glm::vec2(-95.0f, -95.0f), 130.0f, sn::kGear, kPanel, kText);
    Bind(gear, ui, &UIController::OnClickSettingsButton);
}

void BuildCommonMenu(UiParts& parts) {
    Scene& scene = parts.scene;
    UIController& ui = parts.ui;
    RectTransform& layer = Fill(scene, "commonMainMenuPanel", parts.canvas);
    ui.commonMainMenuPanel = Ref<GameObject>(&layer.gameObject());

    // Offsets move the centre, so half the height (95) is what puts the bar's lower edge exactly
    // on the bottom of the layer.
    RectTransform& bar =
        Place(scene, "mainBarCommonPanel", layer.transform(), kBottom,
              glm::vec2(0.0f, kTabBarHeight * 0.5f), glm::vec2(1080.0f, kTabBarHeight));
    AddImage(bar.gameObject(), "", UiColor(kPanel, 0.97f));
    ui.mainBarCommonPanel = Ref<GameObject>(&bar.gameObject());

    // The tab handlers keep this Ref instead of a plain reference, so that a press can find out
    // whether the controller still exists.
    Ref<UIController> uiRef(&ui);
    for (int i = 0; i < 3; ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        // Tabs stand at x -360, 0 and 360, each 340 wide, which leaves 20 between neighbours. The
        // face has alpha 0, so what shows of a tab is its highlight, icon and caption.
        Button& tab = MakeButton(scene, "commonPanelButtonList" + index, bar.transform(), kCentre,
                                 glm::vec2((i - 1) * kTabWidth, 0.0f),
                                 glm::vec2(kTabWidth - 20.0f, kTabBarHeight - 20.0f), "",
                                 UiColor(kPanel, 0.0f), false);
        // The selected tab ignores presses but should look chosen, not greyed out.
        tab.disabledTint = glm::vec4(1.0f);
        tab.greyWhenDisabled = false;
        // The highlight is created before the icon and caption so that they are drawn over it. All
        // three are left active here; the chosen tab is shown through commonPanelSelectedList.
        RectTransform& highlight =
            Place(scene, "commonPanelSelectedList" + index, tab.transform(), kCentre,
                  glm::vec2(0.0f), glm::vec2(kTabWidth - 60.0f, kTabBarHeight - 40.0f));
        Image& glow =
            AddImage(highlight.gameObject(), sn::kRoundedRect, UiColor(kAccent, 0.25f), true);
        glow.raycastTarget = false;
        // The icon covers y from -18 to 62 and the caption -68 to -28, both within the tab's 170
        // units. Tab 0 has both in the muted colour.
        Decoration(scene, "Icon", tab.transform(), kCentre, glm::vec2(0.0f, 22.0f),
                   glm::vec2(80.0f), kTabs[i].icon, UiColor(i == 0 ? kMuted : kText));
        Label(scene, "Caption", tab.transform(), kCentre, glm::vec2(0.0f, -48.0f),
              glm::vec2(kTabWidth - 40.0f, 40.0f), kTabs[i].caption, 30.0f,
              UiColor(i == 0 ? kMuted : kText), true);
        // The index is captured by value, because the loop variable is gone by the time of a
        // press. If the controller is gone too, only the click sound remains.
        Bind(tab, [uiRef, i] {
            if (UIController* controller = uiRef.if_alive())
                controller->OnClickCommonPanelButton(i);
        });
        // Both lists grow once per pass, so entry i in each belongs to tab i of kTabs and to the
        // index sent to the controller.
        ui.commonPanelButtonList.push_back(Ref<Button>(&tab));
        ui.commonPanelSelectedList.push_back(Ref<GameObject>(&highlight.gameObject()));
    }

    GameObject& counter = Panel(scene, "CoinCounter", layer.transform(), kTopLeft,
                                glm::vec2(215.0f, -95.0f), glm::vec2(350.0f, 110.0f));
    // The coin covers x from -163 to -67 and the number's box -55 to 165, inside a panel that
    // reaches 175 to each side.
    Image& coin =
        Decoration(scene, "coinsTransfrom", counter.transform(), kCentre, glm::vec2(-115.0f, 0.0f),
                   glm::vec2(96.0f), sn::kCoin, UiColor(0xFFFFFF));
    ui.coinsTransfrom = Ref<RectTransform>(&RectOf(coin));
    Text& coins = Label(scene, "coinsText", counter.transform(), kCentre, glm::vec2(55.0f, 0.0f),
                        glm::vec2(220.0f, 90.0f), "0", 56.0f, UiColor(kText), true);
    // Aligned left, the number starts beside the coin and grows to the right as digits are added.
    coins.alignment = TextAnchor::MiddleLeft;
    ui.coinsText = Ref<Text>(&coins);

    // Where the reward's icons appear: over the "+N" of the end-of-level panel.
    RectTransform& start = Place(scene, "coinsStartPosTransform", layer.transform(), kCentre,
                                 glm::vec2(0.0f, 210.0f), glm::vec2(10.0f));
    // Only the position of this 10-unit rectangle matters; it has no image or text.
    ui.coinsStartPosTransform = Ref<RectTransform>(&start);
}

void BuildSettingsPanel(UiParts& parts) {
    Scene& scene = parts.scene;
    UIController& ui = parts.ui;
    RectTransform& modal = Fill(scene, "settingsPanel", parts.canvas);
    // Black at 45 % on the root dims what lies behind the card; as it belongs to the root, it
    // appears and disappears with the panel.
    AddImage(modal.gameObject(), "", glm::vec4(0.0f, 0.0f, 0.0f, 0.45f));
    ui.settingsPanel = Ref<GameObject>(&modal.gameObject());

    GameObject& card = Panel(scene, "SettingsCard", modal.transform(), kCentre, glm::vec2(0.0f),
                             glm::vec2(820.0f, 760.0f));
    Label(scene, "Title", card.transform(), kCentre, glm::vec2(0.0f, 270.0f),
          glm::vec2(700.0f, 90.0f), "SETTINGS", 60.0f, UiColor(kText), true);

    // One row per toggle: the object names, the controller method a press calls, the controller
    // field that receives the caption, and the height on the card. Pointers to members let one
    // loop build all the rows.
    struct Toggle {
        const char* name;
        const char* label;
        void (UIController::*handler)();
        Ref<Text> UIController::*field;
        float y;
    };
    // Rows are 170 apart and 150 high, so 20 units separate them. A fourth row at -370 would run
    // over the version line and past the card's lower edge at -380.
    const Toggle toggles[] = {
        {"OnClickToggleSound", "soundToggleTxt", &UIController::OnClickToggleSound,
         &UIController::soundToggleTxt, 140.0f},
        {"OnClickToggleVibration", "vibrationToggleTxt", &UIController::OnClickToggleVibration,
         &UIController::vibrationToggleTxt, -30.0f},
        {"OnClickToggleFps", "fpsToggleTxt", &UIController::OnClickToggleFps,
         &UIController::fpsToggleTxt, -200.0f},
    };
    for (const Toggle& toggle : toggles) {
        Button& button =
            MakeButton(scene, toggle.name, card.transform(), kCentre, glm::vec2(0.0f, toggle.y),
                       glm::vec2(640.0f, 150.0f), sn::kRoundedRect, UiColor(kAccent), true);
        Bind(button, ui, toggle.handler);
        Text& caption = Label(scene, toggle.label, button.transform(), kCentre, glm::vec2(0.0f),
                              glm::vec2(600.0f, 120.0f), "", 48.0f, UiColor(0xFFFFFF), true);
        // Parsed as ui.*(toggle.field): the row picks which Ref<Text> of the controller is set.
        // The caption starts empty, so its words must come through this field.
        ui.*toggle.field = Ref<Text>(&caption);
    }

    // The two strings are joined by the compiler, so HEXLAND_VERSION has to be defined as a string
    // literal.
    Label(scene, "Version", card.transform(), kBottom, glm::vec2(0.0f, 70.0f),
          glm::vec2(700.0f, 50.0f), "hexland " HEXLAND_VERSION, 36.0f, UiColor(kQuietText), false);

    Button& close = IconButton(scene, "OnClickCloseSettings", card.transform(), kTopRight,
                               glm::vec2(-75.0f, -75.0f), 120.0f, sn::kCross, kRed, 0xFFFFFF);
    Bind(close, ui, &UIController::OnClickCloseSettings);
    modal.gameObject().SetActive(false);

    // The frame counter, over everything in the top left corner, on a light
    // backing that keeps it readable over the map; hidden unless the setting
    // is on, so it costs nothing then.
    RectTransform& backing = Place(scene, "fpsCounterBacking", parts.overlay, kTopLeft,
                                   glm::vec2(104.0f, -21.0f), glm::vec2(176.0f, 38.0f));
    AddImage(backing.gameObject(), sn::kRoundedRect, UiColor(kPanel, 0.85f), true).raycastTarget =
        false;
    ui.fpsCounterBacking = Ref<GameObject>(&backing.gameObject());
    backing.gameObject().SetActive(false);
    // The text is a sibling of the backing, not its child, so both objects have to be switched
    // together. Its left edge is at 28 and the backing's at 16, an inset of 12.
    Text& fps = Label(scene, "fpsCounter", parts.overlay, kTopLeft, glm::vec2(128.0f, -21.0f),
                      glm::vec2(200.0f, 36.0f), "", 28.0f, UiColor(kText), true);
    fps.alignment = TextAnchor::MiddleLeft;
    fps.raycastTarget = false;
    // ShowFPS lives on the text's own object, so deactivating that object stops the component
    // along with the text.
    fps.gameObject().AddComponent<ShowFPS>().fpsText = Ref<Text>(&fps);
    ui.fpsCounter = Ref<GameObject>(&fps.gameObject());
    fps.gameObject().SetActive(false);
}

}  // namespace hex::content
