#pragma once
// The authored content read from the data files under data/: elements and their
// chains, states with their levels, hex maps, card prices and tuning values.
// A designer changes a level or a price there without touching C++.
//
// Every file is checked when it is read; the first fault is reported as one
// line naming the file, the place in it (a JSON pointer) and what was expected.

#include <array>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "game/format/map_format.h"
#include "game/model/tile_type.h"

namespace hex::content {

// One element: its land type, merge chain and card.
struct ElementDef {
    int id = 0;
    std::string name;                // "Trees"
    TileType tileType{};             // the land it makes (never NONE or plain land)
    std::vector<std::string> chain;  // item names, base first
    float detectorSize = 3.0f;       // final size of its land detectors
    bool unlockable = false;         // has an unlock picture (offered by the end-of-level unlock)
    std::string cardTitle;
    int initialPrice = 100;
};

struct LevelDef {
    int elementsInLevel = 2;
    int cardsPerStar = 10;
    bool hasCameraPos = false;  // else the builder frames the level's area
    glm::vec3 cameraPos{0.0f};
    float camFOV = 60.0f;
    // The elements the level plays (IDs, in order); empty: the unlocked
    // elements in element order.
    std::vector<int> elementIds;
};

struct StateDef {
    int id = 0;
    std::string name;  // shown as the state's name picture
    std::string mapFile;
    MapDef map;
    std::vector<LevelDef> levels;
};

// Tuning values of the scene's controllers.
struct Tuning {
    float neighborChangeSpeed = 6.0f;
    glm::vec3 offsetFinalItemOverLand{0.0f, 1.2f, 0.0f};
    int upgradeElementPriceRate = 50;
    glm::vec3 offsetLastItemUI{0.0f};
    int mergeTutorialElementID = 0;
    int numberOfItemInMergeTutorial = 3;
    float vibrationDelay = 0.2f;
    float controlSpeed = 6.0f;
    int minDirectionToStartMoveCam = 2;
    float mainMenuFov = 50.0f;
    float minFOV = 60.0f;
    float maxFOV = 100.0f;
    glm::vec3 playCameraOffset{0.0f, 11.0f, -8.0f};  // from an area's centre to its camera
    glm::vec3 playCameraEuler{52.0f, 0.0f, 0.0f};
    glm::vec3 menuCameraOffset{0.0f, 16.0f, -13.0f};
    glm::vec3 menuCameraEuler{50.0f, 0.0f, 0.0f};
    float panMargin = 3.0f;  // how far past the map's edge the view may be panned
};

// One part of a land look, from the parts library ("pine", "house", ...),
// placed on the hexagon's ground in hexagon radii (x, z), turned about the
// vertical by `turn` degrees and scaled by `size`; `color` replaces the part's
// main colour where given.
struct PartDef {
    std::string part;
    glm::vec2 at{0.0f};
    float size = 1.0f;
    float turn = 0.0f;
    bool hasColor = false;
    unsigned color = 0;  // sRGB
};
using PartList = std::vector<PartDef>;

// The looks of one element: its colour and silhouette (cards, upgrade and
// unlock pictures), a board picture per chain step, and the parts of its land
// at element levels 0, 1 and 2 (the final item over the land shows the same).
struct ElementLookDef {
    TileType tileType{};
    unsigned color = 0x90A4AE;
    std::string symbol = "circle";
    std::vector<std::string> steps;  // sprite names, base first
    std::array<PartList, 3> levels;
};

// data/looks.json: the colours of the land and the looks of every element.
struct LooksDef {
    unsigned plain[3] = {0x8BC34A, 0x7CB342, 0x9CCC65};  // V1, V2, V3
    std::array<PartList, 3> plainParts;                  // tufts, flowers, stones
    float plainTops[3] = {0.25f, 0.25f, 0.25f};          // ground heights: small steps
    unsigned water = 0x4FC3F7;
    unsigned locked = 0xB0BEC5;   // the current area's locked land fades towards it
    unsigned earlier = 0xCFD8DC;  // earlier areas never changed
    unsigned later = 0x607D8B;    // the fog over later areas
    std::vector<ElementLookDef> elements;

    // The looks of a land type, or null.
    const ElementLookDef* Find(TileType tileType) const;
};

// The names of the parts library (the parts a land look may use).
const std::vector<std::string>& PartNames();

struct GameData {
    LooksDef looks;
    std::vector<ElementDef> elements;
    std::vector<StateDef> states;
    Tuning tuning;
};

// Reads data/elements.json, data/looks.json, data/states.json (with the maps
// it names, under data/maps/) and data/tuning.json from `dir`. On a fault returns false with
// the one-line message in *error.
bool LoadGameData(const std::string& dir, GameData* out, std::string* error);

// The data folder: $HEXLAND_DATA; else, for an installed game, share/hexland
// beside the program's bin folder; else data/ of the source tree it was built
// from; else data/ in the current folder.
std::string DefaultDataDir();

}  // namespace hex::content
