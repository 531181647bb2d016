/*
 * Turns script text into Command values and tests expect commands against a JSON dump. ParseScript
 * cuts the text at newlines and hands each piece to ParseLine, which splits it into words, takes
 * the branch for the verb and fills one Command, with ParseTarget reading the targets. Nothing
 * here carries a command out: CheckExpectation takes a parsed expect and a dump, finds the value
 * through LookUpPath and applies the operator. The parsers share no state, and faults travel back
 * as message text rather than as exceptions.
 */
#include "app/automation/script.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace hex::app {
namespace {

// The words are views into `line`, not copies. ParseLine depends on this: it subtracts data
// pointers to find where the rest of a line begins, so the text must outlive the result.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        // Without this stop, blanks at the end of a line would add an empty word, and "wait 1 "
        // would count two arguments.
        if (i >= line.size()) break;
        size_t j = i;
        while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
        out.push_back(line.substr(i, j - i));
        i = j;
    }
    return out;
}

// Accepts a word only when all of it is a number, so "1.5s" fails. from_chars also reads "inf" and
// "nan", which would slip through later range checks or spoil them, hence the isfinite test. *out
// is written only on success.
bool ParseDouble(std::string_view s, double* out) {
    double v = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
    *out = v;
    return true;
}

// Decimal whole numbers only: "3.0" fails because reading stops at the dot, and a value too big
// for long fails through `ec`. As in ParseDouble, *out keeps its old value on failure.
bool ParseLong(std::string_view s, long* out) {
    long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    *out = v;
    return true;
}

// Tries the prefixed forms first and reads whatever is left as X,Y. On failure *why is set and *t
// is left as it was; on success only the fields of that kind are written, so the others keep their
// defaults.
bool ParseTarget(std::string_view s, Target* t, std::string* why) {
    auto prefixed = [&](std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; };
    long n = 0;
    if (prefixed("slot:")) {
        // The bounds are tested on the long, before the cast to int, so the cast cannot change the
        // value.
        if (!ParseLong(s.substr(5), &n) || n < 0 || n > 10000) {
            *why = "slot:N needs a slot position from 0";
            return false;
        }
        t->kind = Target::Kind::Slot;
        t->id = static_cast<int>(n);
        return true;
    }
    if (prefixed("hex:")) {
        if (!ParseLong(s.substr(4), &n) || n < 1 || n > 100000000) {
            *why = "hex:ID needs a hexagon ID from 1";
            return false;
        }
        t->kind = Target::Kind::Hex;
        t->id = static_cast<int>(n);
        return true;
    }
    if (prefixed("item:")) {
        const std::string_view rest = s.substr(5);
        const size_t c1 = rest.find(':');
        // For "2:3:4" c1 is 1 and c2 is 3, giving e=2, k=3, m=4. For "2:3" c2 is npos, the step
        // runs to the end and m stays 1. A fourth part, as in "2:3:4:5", leaves "4:5" for the
        // count, which ParseLong rejects.
        const size_t c2 = c1 == std::string_view::npos ? c1 : rest.find(':', c1 + 1);
        long e = 0, k = 0, m = 1;
        const bool ok =
            c1 != std::string_view::npos && ParseLong(rest.substr(0, c1), &e) &&
            ParseLong(rest.substr(c1 + 1, c2 == std::string_view::npos ? std::string_view::npos
                                                                       : c2 - c1 - 1),
                      &k) &&
            (c2 == std::string_view::npos || ParseLong(rest.substr(c2 + 1), &m));
        if (!ok || e < 0 || e > 1000 || k < 0 || k > 100 || m < 1 || m > 100) {
            *why = "item:E:K[:M] needs an element ID, a chain step and an optional count from 1";
            return false;
        }
        t->kind = Target::Kind::Item;
        t->id = static_cast<int>(e);
        t->step = static_cast<int>(k);
        t->occurrence = static_cast<int>(m);
        return true;
    }
    if (prefixed("ui:")) {
        if (s.size() <= 3) {
            *why = "ui:NAME needs an object name";
            return false;
        }
        t->kind = Target::Kind::Ui;
        t->name = std::string(s.substr(3));
        return true;
    }
    // Splits at the first comma, so "540,960" gives 540 and 960, while "1,2,3" fails because "2,3"
    // is not a whole number word for ParseDouble.
    const size_t comma = s.find(',');
    double x = 0.0, y = 0.0;
    if (comma == std::string_view::npos || !ParseDouble(s.substr(0, comma), &x) ||
        !ParseDouble(s.substr(comma + 1), &y)) {
        *why = "a target is X,Y, slot:N, hex:ID, ui:NAME or item:E:K, not '" + std::string(s) + "'";
        return false;
    }
    // A point off the reference canvas would reach no part of the game.
    if (x < 0.0 || x > 1080.0 || y < 0.0 || y > 1920.0) {
        *why =
            "a point X,Y lies on the 1080 x 1920 canvas (X from 0 to 1080, Y from 0 to 1920), not "
            "'" +
            std::string(s) + "'";
        return false;
    }
    t->kind = Target::Kind::Point;
    t->x = static_cast<float>(x);
    t->y = static_cast<float>(y);
    return true;
}

// A value as message text. Strings from a script or the store need not be
// UTF-8; they are shown with replacement characters instead of throwing.
std::string Shown(const nlohmann::json& value) {
    // The indent of -1 keeps the value on one line, even when it is an array or object.
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string Fail(int lineNumber, const std::string& why) {
    return "line " + std::to_string(lineNumber) + ": " + why;
}

}  // namespace

// Each branch fills `c` and reports trouble only by setting `why`. The command is moved into the
// result at the very end, so a half-filled one never leaves this function.
ParsedLine ParseLine(std::string_view raw, int lineNumber) {
    ParsedLine result;
    std::string_view line = raw;
    // ParseScript cuts at '\n' alone, so a CRLF line arrives with its '\r'. Left in place, it
    // would make "release\r" an unknown command and become part of a set-string value.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto words = Words(line);
    // Words yields no empty word, so words[0][0] exists. A '#' counts as a comment only at the
    // start of the first word; after "tap 5,5" it is one more argument and fails the count.
    if (words.empty() || words[0][0] == '#') return result;

    Command c;
    c.line = lineNumber;
    const std::string_view verb = words[0];
    const size_t argc = words.size() - 1;
    std::string why;
    // Sets `why` and returns false on a wrong count, so the && at the call sites stops before it
    // indexes a word that is not there, and the usage text is not overwritten.
    auto need = [&](size_t lo, size_t hi, const char* usage) {
        if (argc < lo || argc > hi) {
            why = std::string("usage: ") + usage;
            return false;
        }
        return true;
    };

    if (verb == "wait") {
        c.kind = Command::Kind::Wait;
        if (need(1, 1, "wait SECONDS") &&
            !(ParseDouble(words[1], &c.seconds) && c.seconds >= 0 && c.seconds <= 1e6)) {
            why = "wait needs seconds from 0 to 1000000";
        }
    } else if (verb == "frames") {
        c.kind = Command::Kind::Frames;
        if (need(1, 1, "frames N") &&
            !(ParseLong(words[1], &c.frames) && c.frames >= 0 && c.frames <= 100000000)) {
            why = "frames needs a whole number from 0 to 100000000";
        }
    } else if (verb == "press" || verb == "move" || verb == "tap") {
        c.kind = verb == "press"  ? Command::Kind::Press
                 : verb == "move" ? Command::Kind::Move
                                  : Command::Kind::Tap;
        // The result can be dropped because ParseTarget writes its own message to `why`, which is
        // tested below.
        if (need(1, 1, "press|move|tap TARGET")) ParseTarget(words[1], &c.from, &why);
    } else if (verb == "release") {
        c.kind = Command::Kind::Release;
        need(0, 0, "release");
    } else if (verb == "drag") {
        c.kind = Command::Kind::Drag;
        // The default must be set before the chain below: with two targets the chain ends at argc
        // == 3, words[3] is never read and 0.3 stands.
        c.seconds = 0.3;
        if (need(2, 3, "drag TARGET TARGET [SECONDS]") && ParseTarget(words[1], &c.from, &why) &&
            ParseTarget(words[2], &c.to, &why) && argc == 3 &&
            !(ParseDouble(words[3], &c.seconds) && c.seconds > 0 && c.seconds <= 3600)) {
            why = "drag needs seconds above 0 and at most 3600";
        }
    } else if (verb == "set-int" || verb == "set-float") {
        const bool isInt = verb == "set-int";
        c.kind = isInt ? Command::Kind::SetInt : Command::Kind::SetFloat;
        if (need(2, 2, isInt ? "set-int KEY VALUE" : "set-float KEY VALUE")) {
            c.key = std::string(words[1]);
            long n = 0;
            double d = 0.0;
            if (isInt) {
                // Where long has 64 bits, these limits catch 3000000000; where it has 32,
                // ParseLong already fails on it. The assignment below runs even after a failure,
                // but the command is then dropped.
                if (!ParseLong(words[2], &n) || n < std::numeric_limits<int>::min() ||
                    n > std::numeric_limits<int>::max()) {
                    why = "set-int needs a 32-bit whole number";
                }
                c.intValue = static_cast<int>(n);
            } else {
                // A finite double can still be beyond float: 1e39 parses but exceeds the float
                // maximum of about 3.4e38.
                if (!ParseDouble(words[2], &d) || std::abs(d) > std::numeric_limits<float>::max()) {
                    why = "set-float needs a number";
                }
                c.floatValue = static_cast<float>(d);
            }
        }
    } else if (verb == "set-string") {
        c.kind = Command::Kind::SetString;
        // A key alone is enough and gives an empty value. There is no upper limit, since the value
        // may hold several words.
        if (argc < 1) {
            why = "usage: set-string KEY VALUE";
        } else {
            c.key = std::string(words[1]);
            // The value is the rest of the line after the key, as written.
            const size_t at = static_cast<size_t>(words[1].data() - line.data()) + words[1].size();
            // In "set-string name  a b" the key starts at 11 and has 4 characters, so `at` is 15
            // and the value becomes "a b". Blanks inside and after the value are kept.
            std::string_view rest = line.substr(at);
            while (!rest.empty() && (rest.front() == ' ' || rest.front() == '\t'))
                rest.remove_prefix(1);
            c.text = std::string(rest);
        }
    } else if (verb == "reload" || verb == "dump") {
        c.kind = verb == "reload" ? Command::Kind::Reload : Command::Kind::Dump;
        need(0, 0, verb == "reload" ? "reload" : "dump");
    } else if (verb == "expect") {
        c.kind = Command::Kind::Expect;
        if (argc < 3) {
            why = "usage: expect PATH OP VALUE";
        } else {
            c.text = std::string(words[1]);
            c.op = std::string(words[2]);
            // CheckExpectation relies on this list: its last comparison treats whatever is not <,
            // <= or > as >=. A new operator needs a case there as well.
            static const char* kOps[] = {"==", "!=", "<", "<=", ">", ">=", "contains", "!contains"};
            bool known = false;
            for (const char* op : kOps) known = known || c.op == op;
            if (!known) why = "expect: unknown operator '" + c.op + "'";
            const size_t at = static_cast<size_t>(words[2].data() - line.data()) + words[2].size();
            std::string_view value = line.substr(at);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            // With exceptions off, text that is not JSON comes back discarded and is taken as a
            // plain string. So 5 is a number, "5" in quotes is a string, and a bare gold or two
            // words is a string too, including any blanks after it.
            c.expected = nlohmann::json::parse(value, nullptr, false);
            if (c.expected.is_discarded()) c.expected = std::string(value);
        }
    } else if (verb == "bot") {
        c.kind = Command::Kind::Bot;
        if (need(1, 1, "bot LEVELS") &&
            !(ParseLong(words[1], &c.levels) && c.levels >= 1 && c.levels <= 1000000)) {
            why = "bot needs a number of levels from 1 to 1000000";
        }
    } else if (verb == "campaign") {
        c.kind = Command::Kind::Campaign;
        need(0, 0, "campaign");
    } else {
        why = "unknown command '" + std::string(verb) + "'";
    }
    if (!why.empty()) {
        result.error = Fail(lineNumber, why);
        return result;
    }
    result.command = std::move(c);
    return result;
}

// On a bad line the commands before it are still returned, so a caller must look at *error to tell
// a whole script from a cut one. *error is not cleared on success and should start empty.
std::vector<Command> ParseScript(std::string_view text, std::string* error) {
    std::vector<Command> out;
    int lineNumber = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        // Blank and comment lines count too, so the number in a message matches the text.
        ++lineNumber;
        ParsedLine parsed = ParseLine(text.substr(start, end - start), lineNumber);
        if (!parsed.error.empty()) {
            if (error) *error = parsed.error;
            return out;
        }
        if (parsed.command) out.push_back(std::move(*parsed.command));
        // The piece that reaches the end of the text is the last. After a final '\n' that piece is
        // empty, and ParseLine gives nothing for it.
        if (end == text.size()) break;
        start = end + 1;
    }
    return out;
}

// The result points into `root` and lasts only as long as that value stays unchanged. An empty
// path gives the root itself. In "board[3].item", no longer run being a key, the walk takes
// "board", then index 3, then "item".
const nlohmann::json* LookUpPath(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* at = &root;
    size_t i = 0;
    while (i < path.size()) {
        if (path[i] == '.') {
            ++i;
            continue;
        }
        if (path[i] == '[') {
            const size_t close = path.find(']', i);
            long index = 0;
            if (close == std::string_view::npos ||
                !ParseLong(path.substr(i + 1, close - i - 1), &index))
                return nullptr;
            // An index applies to arrays only; one that is negative or past the end counts as
            // absent.
            if (!at->is_array() || index < 0 || static_cast<size_t>(index) >= at->size())
                return nullptr;
            at = &(*at)[static_cast<size_t>(index)];
            i = close + 1;
            continue;
        }
        // A key may itself hold brackets and dots ("areaTxtList[0]",
        // "upgradeElementButtonList[0].levelTMPRO" among the texts): the
        // longest run of the path, up to a dot or its end, that names a key wins.
        bool matched = false;
        for (size_t end = path.size(); end > i && at->is_object();) {
            const std::string name(path.substr(i, end - i));
            if (at->contains(name)) {
                at = &(*at)[name];
                i = end;
                matched = true;
                break;
            }
            // Shortens the candidate to the dot before it: "a.b.c" is tried whole, then "a.b",
            // then "a". Each `end` is smaller than the last, so the loop finishes.
            const size_t dot = path.rfind('.', end - 1);
            if (dot == std::string_view::npos || dot <= i) break;
            end = dot;
        }
        if (matched) continue;
        // No run up to a dot was a key, so the name is cut at the first '[' as well, which splits
        // "board[3]" into a key and an index. path[i] is neither '.' nor '[' here, so `j` moves on
        // by at least one.
        size_t j = i;
        while (j < path.size() && path[j] != '.' && path[j] != '[') ++j;
        const std::string key(path.substr(i, j - i));
        if (!at->is_object() || !at->contains(key)) return nullptr;
        at = &(*at)[key];
        i = j;
    }
    return at;
}

// A path that leads nowhere is compared as null. So == null, != 5 and !contains hold for an absent
// value, while the ordering operators fail; only the message tells absent from null.
bool CheckExpectation(const Command& expect, const nlohmann::json& dump, std::string* why) {
    static const nlohmann::json kNull;
    const nlohmann::json* found = LookUpPath(dump, expect.text);
    const nlohmann::json& actual = found ? *found : kNull;
    const nlohmann::json& want = expect.expected;
    bool ok = false;
    const std::string& op = expect.op;
    if (op == "contains" || op == "!contains") {
        bool has = false;
        if (actual.is_array()) {
            // Array elements are compared whole: ["gold"] contains "gold" but not "go". Strings
            // are searched for a substring and objects for a key. With other types `has` stays
            // false, so !contains holds.
            for (const auto& e : actual) has = has || e == want;
        } else if (actual.is_string() && want.is_string()) {
            has = actual.get<std::string>().find(want.get<std::string>()) != std::string::npos;
        } else if (actual.is_object() && want.is_string()) {
            has = actual.contains(want.get<std::string>());
        }
        ok = op == "contains" ? has : !has;
    } else if (op == "==") {
        // JSON equality looks at the type: 3 equals 3.0, but the number 5 does not equal the
        // string "5".
        ok = actual == want;
    } else if (op == "!=") {
        ok = actual != want;
    } else if (actual.is_number() && want.is_number()) {
        // Ordering is defined for two numbers only; with anything else `ok` stays false. Both go
        // through double, so integers beyond 2^53 may lose their last digits.
        const double a = actual.get<double>(), b = want.get<double>();
        ok = op == "<" ? a < b : op == "<=" ? a <= b : op == ">" ? a > b : a >= b;
    }
    if (!ok && why) {
        *why = "line " + std::to_string(expect.line) + ": expected " + expect.text + " " + op +
               " " + Shown(want) + ", found " + (found ? Shown(actual) : std::string("nothing"));
    }
    return ok;
}

}  // namespace hex::app
