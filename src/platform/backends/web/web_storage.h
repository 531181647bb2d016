#pragma once
// The page's localStorage, as the browser back ends use it.

#include <optional>
#include <string>

namespace hex::web {

// Whether localStorage can be used at all.
bool StorageAvailable();
// The text under `key`, or none when absent (or unreadable).
std::optional<std::string> StorageGet(const std::string& key);
// Stores `value` under `key`; false when the browser refused it (full quota).
bool StorageSet(const std::string& key, const std::string& value);
// Removes `key`.
void StorageRemove(const std::string& key);
// Asks the browser to keep the site's data under storage pressure (where it can).
void RequestPersistentStorage();

}  // namespace hex::web
