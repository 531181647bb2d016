/*
 * Gives C++ the browser's localStorage through small EM_JS functions that catch JavaScript
 * exceptions and report a failed read or write as a null pointer or 0. The hex::web functions wrap
 * them, passing keys and values in as C strings and turning a heap copy back into a std::string.
 * No state is kept here.
 */
#include "platform/backends/web/web_storage.h"

#include <emscripten.h>

#include <cstdlib>

namespace {

// clang-format off
EM_JS(int, hex_storage_available, (), {
    try {
        // Merely touching localStorage can throw when the page is denied storage, so the check
        // sits inside the try.
        return typeof localStorage !== 'undefined' && localStorage !== null ? 1 : 0;
    } catch (e) {
        return 0;
    }
});

// A copy of the text in the module's memory (freed by the caller), or 0 when absent.
EM_JS(char*, hex_storage_get, (const char* key), {
    let text = null;
    try {
        text = localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        text = null;
    }
    if (text === null) return 0;
    const size = lengthBytesUTF8(text) + 1;
    const out = _malloc(size);
    stringToUTF8(text, out, size);
    return out;
});

EM_JS(int, hex_storage_set, (const char* key, const char* value), {
    try {
        // A full quota shows up as an exception from setItem, which the catch turns into 0.
        localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, hex_storage_remove, (const char* key), {
    try {
        localStorage.removeItem(UTF8ToString(key));
    } catch (e) {
    }
});

EM_JS(void, hex_storage_persist, (), {
    try {
        if (typeof navigator !== 'undefined' && navigator.storage && navigator.storage.persist) {
            // The browser answers later through a promise, whose rejection the surrounding try
            // cannot catch; the empty second handler takes it.
            navigator.storage.persist().then(function(kept) {
                console.log('hexland: storage ' + (kept ? 'is kept' : 'may be cleared by the browser'));
            }, function() {});
        }
    } catch (e) {
    }
});
// clang-format on

}  // namespace

namespace hex::web {

bool StorageAvailable() {
    return hex_storage_available() != 0;
}

std::optional<std::string> StorageGet(const std::string& key) {
    char* text = hex_storage_get(key.c_str());
    if (!text) return std::nullopt;
    std::string out(text);
    std::free(text);
    return out;
}

bool StorageSet(const std::string& key, const std::string& value) {
    return hex_storage_set(key.c_str(), value.c_str()) != 0;
}

void StorageRemove(const std::string& key) {
    hex_storage_remove(key.c_str());
}

void RequestPersistentStorage() {
    hex_storage_persist();
}

}  // namespace hex::web
