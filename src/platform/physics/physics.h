#pragma once
// The physics service: trigger pairs of 3D and 2D colliders, and ray casts.
//
// Installed on the engine (engine.Install<Physics>(engine)), it runs one step per
// fixed physics step of the frame. It keeps every collider's placement cached and
// learns of transform changes from the scene, so a step costs what moved and
// what is near it, not the size of the map.
//
// One step: the placements of colliders that moved are brought up to date; every
// moved collider meets the colliders near it; then the calls go out, in this
// order: exits of pairs that ended; entries of new pairs, nearest first (by the
// distance between centres, so a growing detector meets the tiles ring by ring);
// stays of every pair that overlaps now (new ones included). Exits come before
// stays so that something that moved from one collider onto the next within one
// step hears of the old one's exit before the new one's stay, not after it.
//
// Calls go to every live component of both objects, enabled or not (as the usual
// engines do), one side and then the other, in the same order for every call of
// a pair. Install one Physics per engine. The pairs are taken before
// the first call, so callbacks may create, move and destroy objects freely: a
// collider destroyed or deactivated inside a call leaves at once, raises no exit
// and gets no further calls; colliders created or moved inside a call are met in
// the next step.

#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "platform/core/engine.h"
#include "platform/physics/broad_phase.h"
#include "platform/physics/chunked_list.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider2d.h"
#include "platform/physics/shapes.h"

namespace hex {

// A mask with every layer set: bit (1u << layer) selects layer 0..31.
inline constexpr uint32_t kAllLayers = 0xffffffffu;

// Where a ray met a collider.
struct RaycastHit {
    Collider* collider = nullptr;  // the collider met (its memory lasts the scene)
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // outward normal of the surface at the point
    float distance = 0.0f;   // from the ray's origin
};

// Trigger pairs and ray casts over the colliders of the engine's scene.
class Physics : public Service {
public:
    explicit Physics(Engine& engine);
    ~Physics() override;
    Physics(const Physics&) = delete;
    Physics& operator=(const Physics&) = delete;

    // One physics step with its trigger calls (the engine runs it every fixed step).
    void Step();

    // The nearest collider (triggers included) that a ray meets within maxDistance
    // on a layer of layerMask; `hit` (may be null) receives where. A ray that starts
    // inside a collider does not meet it.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                 uint32_t layerMask, RaycastHit* hit);
    // Every collider the ray meets, nearest first.
    std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                       float maxDistance = INFINITY,
                                       uint32_t layerMask = kAllLayers);

    // Edge of the broad phase's grid cells in world units (about a tile's size or a
    // little more); changing it re-bins every collider.
    void SetCellSize(float size) { grid_.SetCellSize(size); }
    // Colliders in the physics now (3D and 2D).
    size_t colliderCount() const { return liveCount_; }
    // Trigger pairs that overlap now.
    size_t pairCount() const { return pairs_.size(); }

private:
    friend class Collider;
    friend class Collider2D;
    friend class Rigidbody;
    friend class Rigidbody2D;

    static constexpr uint32_t kNone = GameObject::kNoEntry;

    // Where a 2D collider lies: the root whose plane it lies in and its corners there.
    struct PlanePlacement {
        const GameObject* plane;
        PlaneQuad quad;
    };
    // One collider in the physics, with its cached placement (168 bytes): what
    // checking a call reads comes first, then what placing it reads and writes.
    // Whether it is live is its mark's; what leaving reads is in its Tie.
    struct Proxy {
        bool is2D = false;
        bool layerLogged = false;  // its layer was reported out of range
        uint32_t movedStamp = 0;   // step in which it last met its neighbours
        GameObject* object = nullptr;
        Collider* collider3 = nullptr;  // both are left as they were once it leaves
        Collider2D* collider2 = nullptr;
        std::vector<uint32_t> partners;   // proxies it overlaps now
        const Component* body = nullptr;  // attached rigid body of the same kind
        // The body is looked up again only when bodies or the hierarchy changed.
        uint64_t bodyEpoch = ~0ull;
        uint64_t bodyHierarchy = ~0ull;
        Bounds bounds;
        union {
            WorldShape shape{};   // 3D placement
            PlanePlacement flat;  // 2D placement
        };
    };
    // By proxy, apart from the entries: what a collider's leaving reads and
    // writes, so that one without pairs leaves without its entry being read.
    struct Tie {
        uint32_t nextOnObject = kNone;  // next proxy of the same object
        uint32_t generation = 0;        // grows when the slot is freed
        bool paired = false;            // false when its partners are surely none
    };
    struct Pair {
        uint32_t seen = 0;  // last step in which the pair was found overlapping
    };
    // A call to make, valid while both proxies keep their generations.
    struct Contact {
        uint32_t a, b;
        uint32_t generationA, generationB;
        float distance2;
    };
    enum class Call { Enter, Stay, Exit };

    void Register(Collider& collider);
    void Register(Collider2D& collider);
    void Unregister(Collider& collider);
    void Unregister(Collider2D& collider);
    void BodyChanged(GameObject& root);
    void MarkDirty(uint32_t id);
    // Asks for the memory that placing entry `id` reads, in three stages, each
    // reached through what the one before loaded.
    void PrefetchEntry(uint32_t id, int stage) const;
    Bounds PlacedBounds(uint32_t id);

    uint32_t AddProxy(GameObject& object);
    void RemoveProxy(uint32_t id, GameObject& object, bool is2D);
    // Takes `id` out of `other`'s partners.
    void DropPartner(uint32_t other, uint32_t id);
    void Place(uint32_t id);
    void FlushOne(uint32_t id);
    void FlushPlacements();
    void OnTransformChanged(GameObject& object);
    void RegisterExisting(Scene& scene);

    void FindContacts(uint32_t id, std::vector<Contact>* enters);
    void Consider(uint32_t id, uint32_t other, std::vector<Contact>* enters);
    bool Eligible(const Proxy& a, const Proxy& b) const;
    bool Current(uint32_t id, uint32_t generation) const {
        return id < ties_.size() && (marks_[id] & kLive) && ties_[id].generation == generation;
    }
    void Deliver(const Contact& contact, Call call);
    bool DeliverTo(const Contact& contact, uint32_t self, uint32_t other, Call call);
    static uint64_t PairKey(uint32_t a, uint32_t b) {
        return a < b ? (static_cast<uint64_t>(a) << 32) | b : (static_cast<uint64_t>(b) << 32) | a;
    }

    Engine& engine_;
    int hook_ = 0;
    BroadPhase grid_;
    // In blocks: a growing list moves no entry (an entry is 176 bytes).
    ChunkedList<Proxy> proxies_;
    // By proxy: kLive while it is in the physics, with kDirty while its
    // transform changed since its placement, kMoved while it waits in moved_ to
    // meet its neighbours at the next step, and kQuiet with it when it was a
    // bodiless 3D collider without pairs at its placement (nothing can give it
    // a body or a pair before the step without placing it again). Apart from
    // the proxies, so that marking a moved collider reads one byte of a short
    // list, and a step passes over quiet movers without reading their entries.
    static constexpr uint8_t kLive = 1, kDirty = 2, kMoved = 4, kQuiet = 8;
    std::vector<uint8_t> marks_;
    std::vector<Tie> ties_;  // by proxy
    std::vector<uint32_t> freeIds_;
    std::vector<uint32_t> planeIds_;  // every live 2D proxy
    std::unordered_map<uint64_t, Pair> pairs_;
    std::vector<uint32_t> dirty_;
    std::vector<GameObject*> bodyWalk_;  // BodyChanged's walk, kept between calls
    std::vector<uint32_t> moved_;
    uint32_t stamp_ = 0;
    size_t liveCount_ = 0;
    uint64_t bodyEpoch_ = 0;  // grows when a body comes, goes or is switched
    // Scratch lists of a step, kept to avoid allocations.
    std::vector<uint32_t> movers_;
    std::vector<Contact> enters_, exits_, stays_;
};

}  // namespace hex
