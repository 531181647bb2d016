#pragma once
// While a tree of objects is copied, every reference copied along with its
// components is remembered; afterwards the ones that point into the original
// tree are pointed at the matching objects and components of the copy.

#include <memory>
#include <vector>

#include "platform/core/ref.h"

namespace hex {

class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    // The context of the copy in progress on this thread, or null.
    static CloneContext* Active();

    // The copy's liveness record, asked for only when a reference is pointed at it.
    using LifeOf = const std::shared_ptr<ObjectLife>& (*)(const void* copy);
    void Map(const void* original, void* copy, LifeOf lifeOf);
    // True when a reference was copied that may need to be pointed into the copy.
    bool tracking() const { return !tracked_.empty(); }
    // Rewrites the remembered references and stops remembering.
    void Fixup();

private:
    friend class RefBase;
    struct Target {
        const void* original;
        void* ptr;
        LifeOf lifeOf;
    };
    void Untrack(RefBase* ref);
    struct Spare;
    static Spare& Spares();

    // Most copies are a few objects, made by the thousand (a map's hexagon
    // looks), so both lists are plain vectors: the copies in the order made,
    // sorted once for the fix-up, and the references in the order tracked.
    std::vector<Target> map_;
    std::vector<RefBase*> tracked_;
    CloneContext* previous_;
};

}  // namespace hex
