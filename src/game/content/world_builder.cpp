// The world part of the scene: the camera rig, the land looks and final items
// of every element, the land detector, the effects and the sounds.

#include <algorithm>
#include <cmath>
#include <string>

#include "game/camera/camera_manager.h"
#include "game/content/particle_presets.h"
#include "game/content/props.h"
#include "game/content/scene_context.h"
#include "game/land/land_detector.h"
#include "game/level/menu_view.h"
#include "game/merge/merge_game_play.h"
#include "game/model/tile_data.h"
#include "game/model/tile_information.h"
#include "game/services/sound_manager.h"
#include "platform/audio/audio_mixer.h"
#include "platform/audio/audio_source.h"
#include "platform/camera/camera.h"
#include "platform/fx/particles.h"
#include "platform/physics/collider.h"

namespace hex::content {
namespace {

using props::LookRecipe;
using props::Tint;

// Locked looks are the land's own shapes, this far on the way to grey.
constexpr float kLockedFade = 0.6f;

// The spread detector starts this small, inside its own hexagon.
constexpr float kDetectorStartScale = 0.5f;
// Reach of a detector of size 3.6, in hexagon radii: past the first ring of
// neighbours (whose near edges lie 0.87 radii away) and short of the second
// ring's nearest corners (2 radii away). A detector of size 4.2 reaches 1.17
// times as far, over those corners: a bit more than the first ring.
constexpr float kReachAtSize36 = 1.85f;

// The extent of a map on the ground, and the centre of its first area.
struct MapFrame {
    glm::vec2 min{0.0f}, max{0.0f};
    glm::vec3 firstAreaCentre{0.0f};
    float radius = 1.0f;
};

MapFrame FrameOf(const GameData& data) {
    MapFrame frame;
    if (data.states.empty()) return frame;
    const MapDef& map = data.states.front().map;
    frame.radius = map.hexRadius;
    bool any = false;
    for (const AreaDef& area : map.areas) {
        for (const HexDef& hex : area.hexes) {
            const glm::vec3 p = map.Position(hex);
            const glm::vec2 ground(p.x, p.z);
            frame.min = any ? glm::min(frame.min, ground) : ground;
            frame.max = any ? glm::max(frame.max, ground) : ground;
            any = true;
        }
    }
    if (!map.areas.empty() && !map.areas.front().hexes.empty()) {
        glm::vec3 sum(0.0f);
        for (const HexDef& hex : map.areas.front().hexes) sum += map.Position(hex);
        frame.firstAreaCentre = sum / static_cast<float>(map.areas.front().hexes.size());
    }
    return frame;
}

void BuildCameraRig(SceneContext& context, const MapFrame& frame) {
    Scene& scene = context.scene;
    const Tuning& tuning = context.data.tuning;
    CameraManager& manager = *context.camera;

    GameObject& menu = scene.CreateObject("mainMenuCamTransform");
    menu.transform().SetLocalPosition(frame.firstAreaCentre + tuning.menuCameraOffset);
    menu.transform().SetLocalEulerAngles(tuning.menuCameraEuler);
    // The view above stands for the first area; the menu of a later level moves it over that
    // level's area.
    menu.AddComponent<MenuViewPlacer>(tuning.menuCameraOffset - tuning.playCameraOffset);
    GameObject& play = scene.CreateObject("normalPlayCamTransform");
    play.transform().SetLocalPosition(frame.firstAreaCentre + tuning.playCameraOffset);
    play.transform().SetLocalEulerAngles(tuning.playCameraEuler);

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.tag = "MainCamera";
    cameraObject.transform().SetLocalPosition(menu.transform().localPosition());
    cameraObject.transform().SetLocalRotation(menu.transform().localRotation());
    Camera& camera = cameraObject.AddComponent<Camera>();
    camera.fieldOfView = tuning.mainMenuFov;

    manager.mainCam = &camera;
    manager.mainMenuCamTransform = &menu;
    manager.normalPlayCamTransform = &play;
    manager.controlSpeed = tuning.controlSpeed;
    manager.minDirectionToStartMoveCam = tuning.minDirectionToStartMoveCam;
    manager.mainMenu_fov = tuning.mainMenuFov;
    manager.minFOV = tuning.minFOV;
    manager.maxFOV = tuning.maxFOV;
    // The play anchor stands off an area's centre by the play offset; panning
    // may take the view over any part of the map, and a margin past its edge.
    const glm::vec3 off = tuning.playCameraOffset;
    manager.min_X = frame.min.x + off.x - tuning.panMargin;
    manager.max_X = frame.max.x + off.x + tuning.panMargin;
    manager.min_Z = frame.min.y + off.z - tuning.panMargin;
    manager.max_Z = frame.max.y + off.z + tuning.panMargin;
}

TileData& Look(Scene& scene, float radius, const std::string& name, TileType type, unsigned ground,
               const PartList* parts = nullptr, Tint tint = {}, float top = props::kGroundTop) {
    LookRecipe recipe;
    recipe.top = top;
    recipe.name = name;
    recipe.type = type;
    recipe.ground = ground;
    recipe.water = type == TileType::Water;
    recipe.parts = parts;
    recipe.tint = tint;
    return props::LandLook(scene, recipe, radius);
}

// The ground colour and parts of a plain or water look.
unsigned PlainColour(const LooksDef& looks, TileType type) {
    switch (type) {
        case TileType::V2:
            return looks.plain[1];
        case TileType::V3:
            return looks.plain[2];
        case TileType::Water:
            return looks.water;
        default:
            return looks.plain[0];
    }
}

const PartList* PlainParts(const LooksDef& looks, TileType type) {
    switch (type) {
        case TileType::V1:
            return &looks.plainParts[0];
        case TileType::V2:
            return &looks.plainParts[1];
        case TileType::V3:
            return &looks.plainParts[2];
        default:
            return nullptr;
    }
}

float PlainTop(const LooksDef& looks, TileType type) {
    switch (type) {
        case TileType::V1:
            return looks.plainTops[0];
        case TileType::V2:
            return looks.plainTops[1];
        case TileType::V3:
            return looks.plainTops[2];
        default:
            return props::kGroundTop;
    }
}

// The parts of an element's land at a level; none when the data has no look for it.
const PartList* ElementParts(const LooksDef& looks, TileType type, int level) {
    const ElementLookDef* look = looks.Find(type);
    if (!look) return nullptr;
    return &look->levels[static_cast<size_t>(std::clamp(level, 0, 2))];
}

void BuildLandLooks(SceneContext& context, float radius) {
    Scene& scene = context.scene;
    MergeGamePlay& merge = *context.merge;
    const LooksDef& looks = context.data.looks;
    const Tint locked{looks.locked, kLockedFade};
    const TileType plainAndWater[] = {TileType::V1, TileType::V2, TileType::V3, TileType::Water};

    for (TileType type : plainAndWater) {
        const std::string name = TileTypeName(type);
        const unsigned ground = PlainColour(looks, type);
        const PartList* parts = PlainParts(looks, type);
        const float top = PlainTop(looks, type);
        merge.unLockedTilesList.emplace_back(
            &Look(scene, radius, name, type, ground, parts, {}, top));
        merge.lockedTilesList.emplace_back(
            &Look(scene, radius, "Locked" + name, type, ground, parts, locked, top));
    }
    // Every element land can be authored in an area, so each has a locked look.
    for (const Element& element : merge.allElementList) {
        if (element.tileType == TileType::NONE || element.tileType == TileType::Water) continue;
        merge.lockedTilesList.emplace_back(
            &Look(scene, radius, "Locked" + TileTypeName(element.tileType), element.tileType,
                  looks.plain[0], ElementParts(looks, element.tileType, 0), locked));
    }
    merge.prvlockedAreaPrefab = &Look(scene, radius, "EarlierArea", TileType::NONE, looks.earlier);
    merge.lockedAreaPrefab = &Look(scene, radius, "LaterArea", TileType::NONE, looks.later);

    // The figures' variants come from a stream of their own, salted off the game's seed.
    const uint64_t seed = scene.engine() ? scene.engine()->random().seed() : 1;
    const auto motion = props::PeopleMotion(seed ^ 0x9E3779B97F4A7C15ull);
    int shirts = 2;
    for (TileType type : {TileType::V1, TileType::V2, TileType::V3}) {
        LookRecipe recipe;
        recipe.peopleMotion = motion;
        recipe.name = "People" + TileTypeName(type);
        recipe.type = type;
        recipe.ground = PlainColour(looks, type);
        recipe.top = PlainTop(looks, type);
        recipe.people = shirts++;
        merge.peopleHexaList.emplace_back(&props::LandLook(scene, recipe, radius));
    }
}

// The land looks and final shapes of an element, one per element level.
void BuildElementLooks(Scene& scene, const LooksDef& looks, float radius, Element& element) {
    static const PartList kNothing;
    if (element.tileType == TileType::NONE) return;
    element.tileDataList.clear();
    element.finalShapeList.clear();
    for (int level = 0; level <= 2; ++level) {
        const PartList* parts = ElementParts(looks, element.tileType, level);
        LookRecipe recipe;
        recipe.name = TileTypeName(element.tileType) + std::to_string(level);
        recipe.type = element.tileType;
        // Water land is the one water look; its upgrades show on its final item.
        recipe.water = element.tileType == TileType::Water;
        recipe.ground = recipe.water ? looks.water : looks.plain[0];
        recipe.parts = recipe.water ? nullptr : parts;
        element.tileDataList.emplace_back(&props::LandLook(scene, recipe, radius));
        element.finalShapeList.emplace_back(
            &props::FinalShape(scene, element.tileType, level, parts ? *parts : kNothing,
                               looks.plain[0], radius, kLandProbeLayer));
    }
}

// Each element's looks are made when the game first asks for them: a level
// shows the lands of a few elements, and a start need not make the others.
void BuildElementLooks(SceneContext& context, float radius) {
    Scene& scene = context.scene;
    const LooksDef& looks = context.data.looks;
    context.merge->buildLandLooks = [&scene, &looks, radius](Element& element) {
        BuildElementLooks(scene, looks, radius, element);
    };
}

void BuildDetector(SceneContext& context, float radius) {
    GameObject& detector = context.scene.CreateTemplate("LandDetector");
    detector.layer = kLandProbeLayer;
    detector.transform().SetLocalScale(glm::vec3(kDetectorStartScale));
    SphereCollider& sphere = detector.AddComponent<SphereCollider>();
    sphere.isTrigger = true;
    sphere.radius = kReachAtSize36 * radius / 3.6f;
    detector.AddComponent<Rigidbody>().isKinematic = true;
    detector.AddComponent<LandDetector>();
    context.merge->landDetectorPrefab = &detector;
}

GameObject& Effect(Scene& scene, const std::string& name, ParticlePreset preset) {
    GameObject& effect = scene.CreateTemplate(name);
    ParticleSystem& system = effect.AddComponent<ParticleSystem>();
    ApplyPreset(system, preset);
    system.playOnAwake = true;
    system.stopAction = StopAction::Destroy;
    return effect;
}

void BuildEffects(SceneContext& context, const MapFrame& frame) {
    Scene& scene = context.scene;
    MergeGamePlay& merge = *context.merge;
    merge.newElementPS = &Effect(scene, "newElementPS", ParticlePreset::Sparkle);
    merge.dustFX = &Effect(scene, "dustFX", ParticlePreset::Dust);
    // The board's merges have no particle effect (mergePS, finalMergePS stay
    // empty): the board lies on a canvas one unit before the camera and is
    // drawn over the world, so an effect born in a slot only flew out over
    // the screen as a stray strip of confetti, growing as it came closer.
    merge.birdsFX = &Effect(scene, "birdsFX", ParticlePreset::Bird);

    GameObject& sky = scene.CreateObject("ambientFXParent");
    const glm::vec2 middle = (frame.min + frame.max) * 0.5f;
    sky.transform().SetLocalPosition(glm::vec3(middle.x, 6.0f, frame.firstAreaCentre.z));
    merge.ambientFXParent = &sky;
}

AudioSource& SoundOn(Scene& scene, Transform& parent, const std::string& name, AudioClipPtr clip,
                     float volume) {
    GameObject& object = scene.CreateObject(name, &parent);
    AudioSource& source = object.AddComponent<AudioSource>();
    source.SetClip(std::move(clip));
    source.SetVolume(volume);
    return source;
}

void BuildSounds(SceneContext& context) {
    Scene& scene = context.scene;
    SoundManager& sound = *context.sound;
    Transform& under = sound.transform();
    sound.audioSouces.emplace_back(&SoundOn(scene, under, "confirm", props::ConfirmChime(), 0.8f));
    sound.audioSouces.emplace_back(&SoundOn(scene, under, "merge", props::MergePop(), 0.7f));
    sound.audioSouces.emplace_back(&SoundOn(scene, under, "click", props::ButtonClick(), 0.6f));
    if (Engine* engine = scene.engine()) sound.mixer = engine->Find<AudioMixer>();

    // Built inactive so that the music's play-on-awake holds when it is shown,
    // and so that the copy a reload brings removes itself before it plays.
    GameObject& music = scene.CreateObject("CalmMusic");
    music.SetActive(false);
    music.AddComponent<CalmMusic>();
    AudioSource& pads = music.AddComponent<AudioSource>();
    pads.SetClip(props::CalmPads());
    pads.SetLoop(true);
    pads.SetVolume(0.25f);
    pads.SetPlayOnAwake(true);
    music.SetActive(true);
}

}  // namespace

void BuildWorld(SceneContext& context) {
    const MapFrame frame = FrameOf(context.data);
    BuildCameraRig(context, frame);
    BuildLandLooks(context, frame.radius);
    BuildElementLooks(context, frame.radius);
    BuildDetector(context, frame.radius);
    BuildEffects(context, frame);
    BuildSounds(context);
}

}  // namespace hex::content
