#pragma once
// While a tree of objects is copied, every reference copied along with its
// components is remembered; afterwards the ones that point into the original
// tree are pointed at the matching objects and components of the copy.

#include <memory>
#include <unordered_map>
#include <unordered_set>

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

    void Map(const void* original, void* copy, std::shared_ptr<ObjectLife> life);
    // Rewrites the remembered references and stops remembering.
    void Fixup();

private:
    friend class RefBase;
    struct Target {
        void* ptr;
        std::shared_ptr<ObjectLife> life;
    };
    std::unordered_map<const void*, Target> map_;
    std::unordered_set<RefBase*> tracked_;
    CloneContext* previous_;
};

}  // namespace hex
