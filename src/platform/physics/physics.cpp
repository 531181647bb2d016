// The physics service: colliders joining and leaving, cached placements, and the
// step that finds trigger pairs and makes their calls.

#include "platform/physics/physics.h"

#include <algorithm>
#include <string>

#include "platform/core/log.h"
#include "platform/core/prefetch.h"

namespace hex {

Physics::Physics(Engine& engine) : engine_(engine) {
    hook_ = engine.AddHook(Phase::FixedStep, [this] { Step(); });
    engine.scene().SetTransformListener([this](GameObject& object) { OnTransformChanged(object); });
    RegisterExisting(engine.scene());
}

Physics::~Physics() {
    engine_.RemoveHook(hook_);
    engine_.scene().SetTransformListener(nullptr);
    for (uint32_t id = 0; id < proxies_.size(); ++id) {
        if (!(marks_[id] & kLive)) continue;
        Proxy& p = proxies_[id];
        if (p.collider3) p.collider3->physics_ = nullptr;
        if (p.collider2) p.collider2->physics_ = nullptr;
        p.object->SetTransformWatched(false);
        p.object->SetPhysicsEntry(kNone);
    }
}

void Physics::RegisterExisting(Scene& scene) {
    // Colliders enabled before the service was installed join now.
    for (GameObject* root : scene.roots()) {
        for (Collider* c : root->GetComponentsInChildren<Collider>()) {
            if (c->isActiveAndEnabled()) Register(*c);
        }
        for (Collider2D* c : root->GetComponentsInChildren<Collider2D>()) {
            if (c->isActiveAndEnabled()) Register(*c);
        }
    }
}

// ---- Joining and leaving ----

uint32_t Physics::AddProxy(GameObject& object) {
    uint32_t id;
    if (!freeIds_.empty()) {
        id = freeIds_.back();
        freeIds_.pop_back();
        // A freed slot starts afresh but keeps its list's room (and its tie
        // its generation).
        Proxy& old = proxies_[id];
        std::vector<uint32_t> partners = std::move(old.partners);
        old = Proxy{};
        old.partners = std::move(partners);
    } else {
        id = static_cast<uint32_t>(proxies_.size());
        proxies_.emplace_back();  // fresh already
        marks_.push_back(0);
        ties_.emplace_back();
    }
    marks_[id] = kLive;
    Proxy& p = proxies_[id];
    p.object = &object;
    ties_[id].nextOnObject = object.physicsEntry();
    object.SetPhysicsEntry(id);
    object.SetTransformWatched(true);
    ++liveCount_;
    return id;
}

void Physics::Register(Collider& collider) {
    if (collider.physics_ == this) return;
    const uint32_t id = AddProxy(collider.gameObject());
    proxies_[id].collider3 = &collider;
    collider.physics_ = this;
    collider.proxy_ = id;
    MarkDirty(id);
}

void Physics::Register(Collider2D& collider) {
    if (collider.physics_ == this) return;
    const uint32_t id = AddProxy(collider.gameObject());
    Proxy& p = proxies_[id];
    p.collider2 = &collider;
    p.is2D = true;
    collider.physics_ = this;
    collider.proxy_ = id;
    planeIds_.push_back(id);
    MarkDirty(id);
}

void Physics::Unregister(Collider& collider) {
    if (collider.physics_ != this) return;
    collider.physics_ = nullptr;
    RemoveProxy(collider.proxy_, collider.gameObject(), false);
}

void Physics::Unregister(Collider2D& collider) {
    if (collider.physics_ != this) return;
    collider.physics_ = nullptr;
    RemoveProxy(collider.proxy_, collider.gameObject(), true);
}

void Physics::DropPartner(uint32_t other, uint32_t id) {
    std::vector<uint32_t>& theirs = proxies_[other].partners;
    auto at = std::find(theirs.begin(), theirs.end(), id);
    if (at != theirs.end()) {
        *at = theirs.back();
        theirs.pop_back();
    }
    if (theirs.empty()) ties_[other].paired = false;
}

void Physics::RemoveProxy(uint32_t id, GameObject& object, bool is2D) {
    Tie& tie = ties_[id];
    if (tie.paired) {
        // Its pairs end without exit calls: the collider is gone.
        Proxy& p = proxies_[id];
        for (uint32_t other : p.partners) {
            pairs_.erase(PairKey(id, other));
            DropPartner(other, id);
        }
        p.partners.clear();
        tie.paired = false;
    }
    if (is2D) {
        std::erase(planeIds_, id);
    } else {
        grid_.Remove(id);
    }
    const uint32_t first = object.physicsEntry();
    if (first != kNone) {
        if (first == id) {
            object.SetPhysicsEntry(tie.nextOnObject);
        } else {
            for (uint32_t q = first; q != kNone; q = ties_[q].nextOnObject) {
                if (ties_[q].nextOnObject == id) {
                    ties_[q].nextOnObject = tie.nextOnObject;
                    break;
                }
            }
        }
        if (object.physicsEntry() == kNone) object.SetTransformWatched(false);
    }
    ++tie.generation;
    marks_[id] = 0;
    freeIds_.push_back(id);
    --liveCount_;
}

void Physics::BodyChanged(GameObject& root) {
    ++bodyEpoch_;
    // The colliders below the body may now pair differently: they meet their
    // neighbours again (the body is looked up when they are placed).
    // The walk runs no hooks, so one kept list serves every call.
    std::vector<GameObject*>& stack = bodyWalk_;
    stack.clear();
    stack.push_back(&root);
    while (!stack.empty()) {
        GameObject* o = stack.back();
        stack.pop_back();
        for (uint32_t id = o->physicsEntry(); id != kNone; id = ties_[id].nextOnObject)
            MarkDirty(id);
        for (GameObject* child : o->transform().children()) stack.push_back(child);
    }
}

// ---- Placements ----

void Physics::Place(uint32_t id) {
    Proxy& p = proxies_[id];
    const uint64_t hierarchy = engine_.scene().hierarchyVersion();
    const bool lookUpBody = p.bodyEpoch != bodyEpoch_ || p.bodyHierarchy != hierarchy;
    p.bodyEpoch = bodyEpoch_;
    p.bodyHierarchy = hierarchy;
    if (p.is2D) {
        p.flat.quad = p.collider2->PlacedQuad(&p.flat.plane);
        p.bounds = QuadBounds(p.flat.quad);
        if (lookUpBody) p.body = p.collider2->attachedRigidbody();
    } else {
        p.collider3->Place(&p.shape, &p.bounds);
        if (lookUpBody) p.body = p.collider3->attachedRigidbody();
        const int layer = p.object->layer;
        if ((layer < 0 || layer > 31) && !p.layerLogged) {
            p.layerLogged = true;
            Log::Write("Physics: " + p.object->name + " is on layer " + std::to_string(layer) +
                       ", outside 0..31; ray casts pass through it");
        }
    }
}

void Physics::MarkDirty(uint32_t id) {
    const uint8_t mark = marks_[id];
    if ((mark & (kLive | kDirty)) != kLive) return;  // gone, or marked already
    marks_[id] = mark | kDirty;
    dirty_.push_back(id);
}

void Physics::OnTransformChanged(GameObject& object) {
    for (uint32_t id = object.physicsEntry(); id != kNone; id = ties_[id].nextOnObject)
        MarkDirty(id);
}

void Physics::FlushOne(uint32_t id) {
    const uint8_t mark = marks_[id];
    if ((mark & (kLive | kDirty)) != (kLive | kDirty)) return;
    Proxy& p = proxies_[id];
    Place(id);
    if (!p.is2D) {
        // The layer is read here: an object's layer is set before its colliders
        // join (or Collider::Refresh places them again).
        const int layer = p.object->layer;
        const uint32_t layerBit = layer >= 0 && layer <= 31 ? 1u << layer : 0u;
        grid_.Insert(id, p.bounds, layerBit, p.body != nullptr);
    }
    if (!(mark & kMoved)) moved_.push_back(id);
    const bool quiet = !p.is2D && !p.body && p.partners.empty();
    marks_[id] = kLive | kMoved | (quiet ? kQuiet : 0);
}

void Physics::FlushPlacements() {
    // Placing a collider reads its entry, its object's transform and collider,
    // and its parent's transform: each is asked for a few entries ahead, once
    // the one that leads to it has arrived.
    constexpr size_t kAhead = 12;
    for (size_t i = 0; i < dirty_.size(); ++i) {
        if (i + kAhead < dirty_.size()) PrefetchEntry(dirty_[i + kAhead], 0);
        if (i + kAhead * 2 / 3 < dirty_.size()) PrefetchEntry(dirty_[i + kAhead * 2 / 3], 1);
        if (i + kAhead / 3 < dirty_.size()) PrefetchEntry(dirty_[i + kAhead / 3], 2);
        FlushOne(dirty_[i]);
    }
    dirty_.clear();
}

void Physics::PrefetchEntry(uint32_t id, int stage) const {
    const Proxy& p = proxies_[id];
    if (stage == 0) {
        // Placing it writes its shape, at its end.
        PrefetchSpan(&p, sizeof(Proxy));
        grid_.Prefetch(id);
    } else if (!(marks_[id] & kLive) || p.is2D) {
        return;
    } else if (stage == 1) {
        p.object->transform().PrefetchAll();
        Prefetch(&p.object->layer);
        PrefetchSpan(p.collider3, sizeof(HexPrismCollider));  // the largest collider
    } else if (const Transform* parent = p.object->transform().parent()) {
        parent->PrefetchAll();
    }
}

Bounds Physics::PlacedBounds(uint32_t id) {
    FlushOne(id);
    return proxies_[id].bounds;
}

// ---- The step ----

void Physics::Step() {
    // Colliders that left since the last step leave their cells together.
    grid_.LetGo();
    FlushPlacements();
    if (++stamp_ == 0) {
        for (Proxy& p : proxies_) p.movedStamp = 0;
        for (auto& entry : pairs_) entry.second.seen = 0;
        stamp_ = 1;
    }
    movers_.clear();
    enters_.clear();
    exits_.clear();
    stays_.clear();
    // While no collider in the grid has a body, a quiet mover has nothing to
    // meet (it meets bodied neighbours only) and no pair to end, and no query
    // of this step finds it to read its stamp, so it is passed over.
    const bool noBodied = grid_.bodiedCount() == 0;
    for (uint32_t id : moved_) {
        const uint8_t mark = marks_[id];
        if (!(mark & kMoved)) continue;  // left, or listed twice
        marks_[id] = mark & ~(kMoved | kQuiet);
        if (noBodied && (mark & kQuiet)) continue;
        proxies_[id].movedStamp = stamp_;
        movers_.push_back(id);
    }
    moved_.clear();

    for (uint32_t id : movers_) FindContacts(id, &enters_);
    // A pair of a mover that was not found again has ended.
    for (uint32_t id : movers_) {
        std::vector<uint32_t>& partners = proxies_[id].partners;
        for (size_t i = 0; i < partners.size();) {
            const uint32_t other = partners[i];
            auto it = pairs_.find(PairKey(id, other));
            if (it != pairs_.end() && it->second.seen == stamp_) {
                ++i;
                continue;
            }
            if (it != pairs_.end()) pairs_.erase(it);
            const uint32_t a = std::min(id, other), b = std::max(id, other);
            exits_.push_back(Contact{a, b, ties_[a].generation, ties_[b].generation, 0.0f});
            partners[i] = partners.back();
            partners.pop_back();
            std::erase(proxies_[other].partners, id);
            if (proxies_[other].partners.empty()) ties_[other].paired = false;
        }
        if (partners.empty()) ties_[id].paired = false;
    }
    std::sort(enters_.begin(), enters_.end(), [](const Contact& x, const Contact& y) {
        if (x.distance2 != y.distance2) return x.distance2 < y.distance2;
        return PairKey(x.a, x.b) < PairKey(y.a, y.b);
    });
    stays_.reserve(pairs_.size());
    for (const auto& entry : pairs_) {
        const auto a = static_cast<uint32_t>(entry.first >> 32);
        const auto b = static_cast<uint32_t>(entry.first);
        stays_.push_back(Contact{a, b, ties_[a].generation, ties_[b].generation, 0.0f});
    }

    // The lists are complete before the first call: callbacks may change the
    // physics, and each call checks that both colliders are still the ones listed.
    for (const Contact& c : exits_) Deliver(c, Call::Exit);
    for (const Contact& c : enters_) Deliver(c, Call::Enter);
    for (const Contact& c : stays_) Deliver(c, Call::Stay);
}

void Physics::FindContacts(uint32_t id, std::vector<Contact>* enters) {
    if (proxies_[id].is2D) {
        for (uint32_t other : planeIds_) Consider(id, other, enters);
        return;
    }
    const Bounds box = proxies_[id].bounds;
    // Two colliders without a body never pair: a bodiless one meets bodied ones only.
    grid_.Query(
        box, [&](uint32_t other) { Consider(id, other, enters); }, proxies_[id].body == nullptr);
}

bool Physics::Eligible(const Proxy& a, const Proxy& b) const {
    if (a.is2D != b.is2D || a.object == b.object) return false;
    if (a.is2D && a.flat.plane != b.flat.plane) return false;
    // Colliders of one body are parts of one thing and never pair.
    if (!a.body && !b.body) return false;
    if (a.body && a.body == b.body) return false;
    const bool triggerA = a.is2D ? a.collider2->isTrigger : a.collider3->isTrigger;
    const bool triggerB = b.is2D ? b.collider2->isTrigger : b.collider3->isTrigger;
    return triggerA || triggerB;
}

void Physics::Consider(uint32_t id, uint32_t other, std::vector<Contact>* enters) {
    if (other == id) return;
    Proxy& p = proxies_[id];
    Proxy& o = proxies_[other];
    // When both moved, the pair is tested once, from the lower id.
    if (o.movedStamp == stamp_ && other < id) return;
    if (!(marks_[other] & kLive) || !Eligible(p, o) || !p.bounds.Intersects(o.bounds)) return;
    const bool overlap =
        p.is2D ? QuadsOverlap(p.flat.quad, o.flat.quad) : ShapesOverlap(p.shape, o.shape);
    if (!overlap) return;
    auto [it, inserted] = pairs_.try_emplace(PairKey(id, other), Pair{stamp_});
    if (!inserted) {
        it->second.seen = stamp_;
        return;
    }
    p.partners.push_back(other);
    o.partners.push_back(id);
    ties_[id].paired = true;
    ties_[other].paired = true;
    float distance2;
    if (p.is2D) {
        const glm::vec2 d = o.flat.quad.center() - p.flat.quad.center();
        distance2 = glm::dot(d, d);
    } else {
        const glm::vec3 d = o.shape.center - p.shape.center;
        distance2 = glm::dot(d, d);
    }
    enters->push_back(Contact{std::min(id, other), std::max(id, other),
                              ties_[std::min(id, other)].generation,
                              ties_[std::max(id, other)].generation, distance2});
}

void Physics::Deliver(const Contact& contact, Call call) {
    if (DeliverTo(contact, contact.a, contact.b, call))
        DeliverTo(contact, contact.b, contact.a, call);
}

bool Physics::DeliverTo(const Contact& contact, uint32_t self, uint32_t other, Call call) {
    GameObject* object = proxies_[self].object;
    // Components added by a call wait for the next step.
    const size_t count = object->components().size();
    for (size_t i = 0; i < count; ++i) {
        if (!Current(contact.a, contact.generationA) || !Current(contact.b, contact.generationB)) {
            return false;
        }
        Component* c = object->components()[i].get();
        if (!c->alive()) continue;
        // Read afresh: a call may register colliders and move the proxy list.
        const Proxy& o = proxies_[other];
        if (o.is2D) {
            Collider2D& partner = *o.collider2;
            switch (call) {
                case Call::Enter:
                    c->OnTriggerEnter2D(partner);
                    break;
                case Call::Stay:
                    c->OnTriggerStay2D(partner);
                    break;
                case Call::Exit:
                    c->OnTriggerExit2D(partner);
                    break;
            }
        } else {
            Collider& partner = *o.collider3;
            switch (call) {
                case Call::Enter:
                    c->OnTriggerEnter(partner);
                    break;
                case Call::Stay:
                    c->OnTriggerStay(partner);
                    break;
                case Call::Exit:
                    c->OnTriggerExit(partner);
                    break;
            }
        }
    }
    return Current(contact.a, contact.generationA) && Current(contact.b, contact.generationB);
}

}  // namespace hex
