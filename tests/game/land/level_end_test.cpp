// The win count, the claimed share and the fill of a mostly claimed area,
// people on claimed land, the saved land records and the ambient birds.

#include "land_fixture.h"

namespace hex::landtest {
namespace {

constexpr int kRows = 5, kColumns = 7;  // 35 hexagons: 28 of them are exactly 80 %

// A hexagon with both flags set still counts once, since the two are joined into one truth value
// before it is added.
int ClaimedCount(const LandWorld& world) {
    int n = 0;
    for (const auto& t : world.tiles) n += t->isLandChanged || t->isChangedByNeighbor;
    return n;
}

TEST(WinTest, EachConfirmCountsOneElementAndTheLastStartsTheEnd) {
    LandWorld world;
    world.LayGrid(kRows, kColumns);
    // LayGrid has already adopted the tiles with its default of three; this second call sets both
    // win counters explicitly and runs one more frame.
    world.Adopt(3);
    world.manager->isGameOn = true;
    // The remaining count goes 2, 1, 0. The merge game must stay on after the first two calls and
    // be off as soon as the third returns, with no frame run in between.
    for (int confirmed = 1; confirmed <= 3; ++confirmed) {
        world.game->CheckWinning();
        EXPECT_EQ(world.game->_currenNumberOfElementToWin, 3 - confirmed);
        EXPECT_EQ(world.game->isMergeGameOn, confirmed < 3) << confirmed;
    }
    // 1.05 s rounds up to 32 frames of 1/30 s, just past the one second that the end waits.
    world.Seconds(1.05);
    EXPECT_FALSE(world.manager->isGameOn);  // EndGame(true) ran
    // Three confirms may give only one success haptic, the one that belongs to the end.
    EXPECT_EQ(world.HapticsOf(HapticPreset::Success), 1);
}

TEST(WinTest, FillHappensOnlyAboveEightyPercent) {
    struct Case {
        int claimed;
        bool fills;
    };
    // The claimed shares are 77.1 %, exactly 80 %, 82.9 % and 100 %. The 28 case pins the
    // comparison as strict: a share of exactly 80 % must not fill.
    for (const Case& c : {Case{27, false}, Case{28, false}, Case{29, true}, Case{35, true}}) {
        LandWorld world;
        world.LayGrid(kRows, kColumns);
        // With one element to win, the single CheckWinning call below is already the last confirm,
        // which is where the fill is decided.
        world.Adopt(1);
        for (int i = 0; i < c.claimed; ++i)
            world.tiles[static_cast<size_t>(i)]->isChangedByNeighbor = true;
        EXPECT_FLOAT_EQ(world.game->GetPercentageOfWin(), 100.0f * c.claimed / 35.0f);

        world.game->CheckWinning();
        // The fill runs inside the check, before the second's wait.
        EXPECT_EQ(ClaimedCount(world), c.fills ? 35 : c.claimed) << c.claimed;
        world.Seconds(0.4);
        // Starts after the claimed hexagons because the test only set their flags and never
        // changed their looks. With 35 claimed, the loop has nothing to check.
        for (size_t i = static_cast<size_t>(c.claimed); i < world.tiles.size(); ++i) {
            const TileData* look = LandWorld::Visual(*world.tiles[i]);
            if (c.fills) {
                EXPECT_EQ(look->gameObject().name, TileTypeName(look->type)) << "an unlocked look";
                EXPECT_TRUE(look->type == TileType::V1 || look->type == TileType::V2 ||
                            look->type == TileType::V3);
            } else {
                EXPECT_EQ(look->gameObject().name, "LockedV1");
            }
        }
        if (c.fills) {
            EXPECT_FLOAT_EQ(world.game->GetPercentageOfWin(), 100.0f);
        }
    }
}

// No hexagon is laid, so the adopted list is empty. A plain division would be 0/0, a NaN, and NaN
// compares unequal to zero.
TEST(WinTest, PercentageOfAnEmptyAreaIsZero) {
    LandWorld world;
    world.Adopt(1);
    EXPECT_EQ(world.game->GetPercentageOfWin(), 0.0f);
}

TEST(PeopleTest, OnlyClaimedPlainHexagonsWithoutAFinalItemGetPeople) {
    LandWorld world;
    GameObject& area = world.scene.CreateObject("Area");
    struct Kind {
        TileType type;
        bool landChanged;
        bool byNeighbor;
        bool mayGetPeople;
    };
    const Kind kinds[] = {
        {TileType::V1, false, true, true},   {TileType::Water, false, true, false},
        {TileType::V1, true, true, false},   {TileType::V1, true, false, false},
        {TileType::V1, false, false, false},
    };
    // The kinds are laid in blocks of 80, so a tile's index divided by 80 gives its kind: tile 170
    // belongs to kinds[2].
    constexpr int kEach = 80;
    for (const Kind& k : kinds) {
        for (int i = 0; i < kEach; ++i) {
            world.AddHexagon(area, glm::vec3(4.0f * static_cast<float>(world.tiles.size()), 0, 0),
                             k.type);
        }
    }
    // Adopting must come before the flags are set, because the hexagons clear them in their first
    // frame.
    world.Adopt(1);
    for (size_t i = 0; i < world.tiles.size(); ++i) {
        world.tiles[i]->isLandChanged = kinds[i / kEach].landChanged;
        world.tiles[i]->isChangedByNeighbor = kinds[i / kEach].byNeighbor;
    }
    world.game->ShowRandomPeopleEndGame();
    for (size_t k = 0; k < std::size(kinds); ++k) {
        int withPeople = 0;
        for (int i = 0; i < kEach; ++i) {
            const TileInformation& tile = *world.tiles[k * kEach + static_cast<size_t>(i)];
            const TileData* look = LandWorld::Visual(tile);
            ASSERT_NE(look, nullptr);
            const bool people = look->gameObject().GetComponentInChildren<PeopleController>();
            withPeople += people;
            // Holds for each hexagon, with or without people: a figure's look replaces the old one
            // instead of standing beside it.
            EXPECT_EQ(tile.transform().childCount(), 1u);
        }
        if (kinds[k].mayGetPeople) {
            // One chance in four.
            EXPECT_GT(withPeople, kEach / 8) << k;
            EXPECT_LT(withPeople, kEach * 3 / 8) << k;
        } else {
            EXPECT_EQ(withPeople, 0) << k;
        }
    }
}

TEST(PeopleTest, AFigurePopsInAfterAQuarterSecondAndSettles) {
    LandWorld world;
    GameObject& figure = world.scene.Instantiate(world.game->peopleHexaList[0]->gameObject());
    world.Frame();
    Transform& person = figure.GetComponentInChildren<PeopleController>()->transform();
    EXPECT_EQ(person.localScale(), glm::vec3(0.0f));
    // Six more frames make seven with the first one, about 0.23 s, so the figure is still inside
    // its wait.
    world.Seconds(0.2);
    EXPECT_EQ(person.localScale(), glm::vec3(0.0f));
    // Now 31 frames have run, about 1.03 s. That is slightly past the peak at 1 s, hence the loose
    // tolerance on the scale.
    world.Seconds(0.8);  // 0.25 s wait and 0.75 s growth: at its widest
    EXPECT_NEAR(person.localScale().x, 1.3f, 0.05f);
    world.Seconds(0.5);
    EXPECT_NEAR(person.localScale().x, 1.0f, 1e-5f);
}

// All four hexagons are laid as V1, so reading back Trees and V3 shows that the saved type comes
// from the visual and not from the authored type.
TEST(SaveTest, ClaimedHexagonsSaveTheirVisualsTypeAndOthersNothing) {
    LandWorld world;
    world.LayGrid(1, 4);
    world.Adopt(1);
    TileInformation& confirmed = *world.tiles[0];
    TileInformation& claimed = *world.tiles[1];
    TileInformation& peopled = *world.tiles[2];
    TileInformation& untouched = *world.tiles[3];
    confirmed.isLandChanged = true;
    world.game->ChangeLandNow(TileType::Trees, confirmed, true, false, false);
    claimed.isChangedByNeighbor = true;
    world.game->ChangeLandNow(TileType::V3, claimed, true, false, false);
    peopled.isChangedByNeighbor = true;
    // The locked look is removed by hand so that the people look becomes the hexagon's visual.
    world.scene.Destroy(peopled.transform().GetChild(0)->gameObject());
    world.scene.Instantiate(world.game->peopleHexaList[1]->gameObject(), &peopled.transform());

    world.game->SaveChangedTiles();
    EXPECT_EQ(world.game->LoadLandType(confirmed.ID), TileType::Trees);
    EXPECT_EQ(world.game->LoadLandType(claimed.ID), TileType::V3);
    EXPECT_EQ(world.game->LoadLandType(peopled.ID), world.game->peopleHexaList[1]->type);
    // Neither flag is set here, so nothing is saved although a locked V1 look still stands on the
    // hexagon.
    EXPECT_EQ(world.game->LoadLandType(untouched.ID), TileType::NONE);
}

// A flock is recognised by a new root object. No frame runs inside the loop, so no flock can end
// while they are counted; 81 to 119 flocks out of 200 pass.
TEST(AmbientTest, BirdsFlyOverTheMapAfterAboutHalfOfTheConfirms) {
    LandWorld world;
    int flocks = 0;
    constexpr int kConfirms = 200;
    for (int i = 0; i < kConfirms; ++i) {
        const size_t before = world.scene.roots().size();
        world.game->CreateAmbientFX();
        flocks += world.scene.roots().size() > before;
    }
    EXPECT_GT(flocks, kConfirms * 2 / 5);
    EXPECT_LT(flocks, kConfirms * 3 / 5);
    // The flocks remove themselves.
    world.Seconds(8.0);
    int left = 0;
    // Counted by name, because the world's other root objects stay.
    for (GameObject* root : world.scene.roots()) left += root->name == "birdsFX";
    EXPECT_EQ(left, 0);
}

}  // namespace
}  // namespace hex::landtest
