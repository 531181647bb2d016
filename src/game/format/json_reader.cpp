/*
 * Reads a whole file into memory and parses it, turning a failure into one line with the path and,
 * for a parse fault, the line and column. A number out of range carries no position, so the text
 * is then parsed a second time by a handler that only notes where it stopped. ReadJsonDocument
 * first asks the thread's current ParsedJsonFiles guard for a document and reads the file only
 * when none is held.
 */
#include "game/format/json_reader.h"

#include <fstream>

namespace hex {
namespace {

using nlohmann::json;

// "line L, column C" of a parser's byte offset.
std::string LineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, column = 1;
    for (size_t i = 0; i + 1 < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// Finds where the parser stopped for a fault it reports without a place (a
// number too large for a double).
class FaultLocator : public json::json_sax_t {
public:
    size_t byte = 0;
    // Returning true lets the parse go on, so every value before the fault is passed over.
    bool null() override { return true; }
    bool boolean(bool) override { return true; }
    bool number_integer(json::number_integer_t) override { return true; }
    bool number_unsigned(json::number_unsigned_t) override { return true; }
    bool number_float(json::number_float_t, const json::string_t&) override { return true; }
    bool string(json::string_t&) override { return true; }
    bool binary(json::binary_t&) override { return true; }
    bool start_object(std::size_t) override { return true; }
    bool key(json::string_t&) override { return true; }
    bool end_object() override { return true; }
    bool start_array(std::size_t) override { return true; }
    bool end_array() override { return true; }
    bool parse_error(std::size_t position, const std::string& token,
                     const json::exception&) override {
        // The parser stops at the end of the number; the message points at its start.
        byte = position >= token.size() ? position - token.size() + 1 : position;
        return false;
    }
};

bool ReadJsonText(const std::string& path, json* out, std::string* error) {
    // Binary mode keeps line endings untranslated, so the parser's offsets match the file's bytes.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = path + ": cannot be read (missing or not readable)";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    try {
        *out = json::parse(text);
    } catch (const json::parse_error& e) {
        *error = path + ": " + LineAndColumn(text, e.byte) + ": expected valid JSON";
        return false;
    } catch (const json::exception&) {
        // A number beyond the range of a double: the parser names no place.
        FaultLocator locator;
        json::sax_parse(text, &locator);
        *error = path + ": " + LineAndColumn(text, locator.byte) +
                 ": expected valid JSON with numbers of at most 1e308 in size";
        return false;
    }
    return true;
}

}  // namespace

std::string JsonQuoted(const std::string& text) {
    // Bytes that are not valid UTF-8 become replacement characters; the default handler would
    // throw while a fault is being reported.
    return json(text).dump(-1, ' ', false, json::error_handler_t::replace);
}

bool ReadJsonFile(const std::string& path, json* out, std::string* error) {
    return ReadJsonText(path, out, error);
}

namespace {
thread_local ParsedJsonFiles* parsedFiles = nullptr;
}  // namespace

// Guards nest by remembering the one they displace, so they must end in reverse order, on the
// thread that made them.
ParsedJsonFiles::ParsedJsonFiles(Finder find) : find_(std::move(find)), previous_(parsedFiles) {
    parsedFiles = this;
}

ParsedJsonFiles::~ParsedJsonFiles() {
    parsedFiles = previous_;
}

// A held document is returned directly and leaves *storage untouched, so callers must read through
// the returned pointer.
const json* ReadJsonDocument(const std::string& path, json* storage, std::string* error) {
    if (parsedFiles) {
        if (const json* held = parsedFiles->Find(path)) return held;
    }
    return ReadJsonText(path, storage, error) ? storage : nullptr;
}

}  // namespace hex
