#pragma once
// A process-wide multicast event of handlers that take nothing and return
// nothing. A subscriber is known by a key (usually itself) so it can leave.

#include <functional>
#include <vector>

namespace hex {

class ClickAction {
public:
    // Adds a handler under `key`.
    void Add(const void* key, std::function<void()> handler) {
        handlers_.push_back({key, std::move(handler)});
    }
    // Removes the handlers added under `key`.
    void Remove(const void* key) {
        std::erase_if(handlers_, [key](const Entry& e) { return e.key == key; });
    }
    // Calls every handler once, in subscription order; nothing when there are none.
    void Raise() {
        const std::vector<Entry> snapshot = handlers_;  // a handler may subscribe or leave
        for (const Entry& e : snapshot) e.handler();
    }
    // The number of handlers.
    size_t size() const { return handlers_.size(); }
    // Removes every handler.
    void Clear() { handlers_.clear(); }

private:
    struct Entry {
        const void* key;
        std::function<void()> handler;
    };
    std::vector<Entry> handlers_;
};

}  // namespace hex
