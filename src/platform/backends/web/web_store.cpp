/*
 * Keeps saved values as one JSON record in localStorage, with entries_ as the copy in memory. The
 * constructor checks that storage is there, then reads and parses the record; a damaged one is
 * copied to another key and removed. A commit merges its batch into a copy of entries_, writes the
 * complete record and adopts the copy only when the write succeeded. Of the flags, available_ is
 * what writable() reports, failing_ keeps repeated refusals from being logged again, and blocked_
 * stops writing for good.
 */
#include "platform/backends/web/web_store.h"

#include <cmath>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/backends/web/web_storage.h"
#include "platform/core/log.h"

namespace hex {
namespace {

constexpr int kFormat = 1;

std::string UtcStamp() {
    const std::time_t now = std::time(nullptr);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::gmtime(&now));
    return stamp;
}

// Keeps a damaged record's text under a key of its own, never over another one.
std::string SetAside(const std::string& key, const std::string& text) {
    const std::string base = key + ".damaged-" + UtcStamp();
    // The plain name is tried first, then the suffixes -2 to -999, since the stamp only resolves
    // to one second. An empty result means that no copy was stored.
    for (int n = 1; n < 1000; ++n) {
        const std::string aside = n == 1 ? base : base + "-" + std::to_string(n);
        if (web::StorageGet(aside)) continue;
        if (!web::StorageSet(aside, text)) return {};
        return aside;
    }
    return {};
}

}  // namespace

std::string WebStoreRecord(const std::map<std::string, StoreValue>& entries) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : entries) {
        if (const auto* i = std::get_if<int32_t>(&value)) {
            out[key] = {{"int", *i}};
        } else if (const auto* f = std::get_if<float>(&value)) {
            // JSON has no infinities or NaN: those are kept as text.
            if (std::isfinite(*f)) {
                // Widening a float to double is exact, so narrowing it again on reading gives back
                // the same value.
                out[key] = {{"float", static_cast<double>(*f)}};
            } else {
                out[key] = {{"float", std::isnan(*f) ? "nan" : (*f > 0 ? "inf" : "-inf")}};
            }
        } else {
            out[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    return nlohmann::json{{"format", kFormat}, {"entries", out}}.dump();
}

bool ReadWebStoreRecord(const std::string& text, std::map<std::string, StoreValue>* entries,
                        std::string* why) {
    // With exceptions turned off, a syntax error yields a discarded value instead of a throw.
    const nlohmann::json record = nlohmann::json::parse(text, nullptr, false);
    if (record.is_discarded() || !record.is_object()) {
        *why = "it is not a JSON object";
        return false;
    }
    const auto format = record.find("format");
    if (format == record.end() || !format->is_number_integer() || format->get<int>() != kFormat) {
        *why = "it has no \"format\" of 1";
        return false;
    }
    const auto all = record.find("entries");
    if (all == record.end() || !all->is_object()) {
        *why = "it has no \"entries\" object";
        return false;
    }
    std::map<std::string, StoreValue> out;
    std::string firstBad;
    for (const auto& [key, value] : all->items()) {
        // One unusable entry is skipped rather than condemning the whole record; only the first
        // such key is remembered for the log line.
        if (!value.is_object() || value.size() != 1) {
            if (firstBad.empty()) firstBad = key;
            continue;
        }
        // The value is read as 64 bits so that the range check comes before narrowing: 3000000000
        // is a JSON integer but exceeds INT32_MAX, so the entry is skipped and not wrapped.
        if (const auto i = value.find("int"); i != value.end() && i->is_number_integer() &&
                                              i->get<int64_t>() >= INT32_MIN &&
                                              i->get<int64_t>() <= INT32_MAX) {
            out[key] = static_cast<int32_t>(i->get<int64_t>());
        } else if (const auto f = value.find("float"); f != value.end() && f->is_number()) {
            // Whole numbers are accepted too, so {"float":2} reads as 2.0.
            out[key] = static_cast<float>(f->get<double>());
        } else if (f != value.end() && f->is_string() &&
                   (*f == "nan" || *f == "inf" || *f == "-inf")) {
            const std::string word = f->get<std::string>();
            out[key] = word == "nan" ? NAN : (word == "inf" ? INFINITY : -INFINITY);
        } else if (const auto s = value.find("string"); s != value.end() && s->is_string()) {
            out[key] = s->get<std::string>();
        } else if (firstBad.empty()) {
            firstBad = key;
        }
    }
    if (!firstBad.empty()) {
        Log::Write("Save: entries whose value does not match their type are ignored (first: \"" +
                   firstBad + "\")");
    }
    *entries = std::move(out);
    return true;
}

WebStoreBackend::WebStoreBackend(std::string key) : key_(std::move(key)) {
    available_ = web::StorageAvailable();
    if (!available_) {
        Log::Write(
            "Save: this browser keeps no local storage for the page; progress lasts until it is "
            "closed");
        return;
    }
    web::RequestPersistentStorage();
    const std::optional<std::string> text = web::StorageGet(key_);
    if (!text) return;
    std::string why;
    if (ReadWebStoreRecord(*text, &entries_, &why)) return;
    entries_.clear();
    // The copy must be stored before the original is removed, so that the damaged text is under at
    // least one key throughout.
    setAsideKey_ = SetAside(key_, *text);
    if (setAsideKey_.empty()) {
        Log::Write("Save: " + Describe() + " is damaged (" + why +
                   ") and could not be kept aside; it is left as it is and nothing is saved");
        blocked_ = true;
        available_ = false;
        return;
    }
    web::StorageRemove(key_);
    Log::Write("Save: " + Describe() + " is damaged (" + why + "); kept as localStorage[" +
               setAsideKey_ + "], a new game begins");
}

std::map<std::string, StoreValue> WebStoreBackend::LoadAll() {
    return entries_;
}

bool WebStoreBackend::Commit(const std::map<std::string, StoreValue>& batch) {
    if (blocked_) return false;
    // Working on a copy leaves entries_ unchanged when the write is refused. The refused batch is
    // not kept here, so its values reach a later record only if the caller passes them again.
    std::map<std::string, StoreValue> next = entries_;
    for (const auto& [key, value] : batch) next[key] = value;
    if (!web::StorageSet(key_, WebStoreRecord(next))) {
        // A refusal alone does not make writable() false: with a full quota localStorage is still
        // present, so availability is asked again.
        available_ = web::StorageAvailable();
        if (!failing_)
            Log::Write("Save: the browser refused to store " + Describe() +
                       "; the game keeps trying");
        failing_ = true;
        return false;
    }
    if (failing_) Log::Write("Save: " + Describe() + " is written again");
    failing_ = false;
    available_ = true;
    entries_ = std::move(next);
    return true;
}

std::string WebStoreBackend::Describe() const {
    return "localStorage[" + key_ + "]";
}

}  // namespace hex
