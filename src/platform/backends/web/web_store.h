#pragma once
// The store's back end in a web browser: the whole save as one record in the
// page's localStorage, under one key. localStorage is written synchronously,
// so a commit is kept once the call returns and survives a reload, a closed
// tab and a browser restart; since every commit replaces the one record, a
// frame's writes land whole or not at all.
//
// The record is JSON: {"format":1,"entries":{KEY:{"int":N}|{"float":X}|{"string":S}}}.
// A record that cannot be read as such is damaged: its text is kept under
// "<key>.damaged-<UTC time>" (never over another record), one log line names
// both keys, and the store starts empty. A browser that refuses its storage
// (a private window with it turned off, a full quota) gets one log line; the
// game plays on with its values in memory and each later commit tries again.

#include <map>
#include <string>

#include "platform/store/store.h"

namespace hex {

class WebStoreBackend : public StoreBackend {
public:
    // Reads the record under `key` (and asks the browser to keep the site's data).
    explicit WebStoreBackend(std::string key);

    std::map<std::string, StoreValue> LoadAll() override;
    // Writes every entry, with the batch merged in, as the one record.
    bool Commit(const std::map<std::string, StoreValue>& batch) override;
    // "localStorage[<key>]".
    std::string Describe() const override;

    // Whether the browser lets the page store anything.
    bool writable() const { return available_; }
    // The key a damaged record was kept under at open; empty when none was.
    const std::string& setAsideKey() const { return setAsideKey_; }

private:
    std::string key_;
    std::string setAsideKey_;
    std::map<std::string, StoreValue> entries_;
    bool available_ = false;
    bool failing_ = false;
    bool blocked_ = false;  // a damaged record could not be kept aside: it is never overwritten
};

// The record's text for these entries, and the entries of a record's text
// (false, with the reason, when it is damaged). Shared with the tests.
std::string WebStoreRecord(const std::map<std::string, StoreValue>& entries);
bool ReadWebStoreRecord(const std::string& text, std::map<std::string, StoreValue>* entries,
                        std::string* why);

}  // namespace hex
