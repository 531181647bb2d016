#include "game/model/element.h"

namespace hex {

int Element::FullNumberOfItems() const {
    if (itemsList.empty()) return 0;
    // 2^30 is the largest power of two an int holds; no authored chain comes near it.
    const size_t steps = itemsList.size() - 1;
    return steps >= 31 ? (1 << 30) : (1 << steps);
}

}  // namespace hex
