#pragma once
// The automation runner's script language: one command per line.
//
//   wait SECONDS | frames N
//   press TARGET | move TARGET | release | tap TARGET | drag TARGET TARGET [SECONDS]
//   set-int KEY VALUE | set-float KEY VALUE | set-string KEY VALUE | reload
//   dump | expect PATH OP VALUE
//   bot LEVELS (a player bot plays that many levels; see app/bot.h)
//   # a comment
//
// TARGET is X,Y in reference-canvas pixels (origin bottom left), slot:N, hex:ID,
// ui:NAME, or item:E:K[:M] (the M-th board slot, in board order, whose item is
// step K of element E; M is 1 unless given). PATH names a value of the dump (store.level,
// board[3].item, texts.elementCompletedTxt); OP is one of == != < <= > >= contains !contains; VALUE
// is JSON (a bare word is a string).

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hex::app {

struct Target {
    enum class Kind { Point, Slot, Hex, Ui, Item };
    Kind kind = Kind::Point;
    float x = 0.0f;
    float y = 0.0f;
    int id = 0;          // slot position, hexagon ID, or element ID of an item
    int step = 0;        // chain step of an item
    int occurrence = 1;  // which matching item, from 1
    std::string name;    // UI object name
};

struct Command {
    enum class Kind {
        Wait,
        Frames,
        Press,
        Move,
        Release,
        Tap,
        Drag,
        SetInt,
        SetFloat,
        SetString,
        Reload,
        Dump,
        Expect,
        Bot,
        Campaign
    };
    Kind kind = Kind::Dump;
    int line = 0;
    double seconds = 0.0;  // wait, drag
    long frames = 0;
    long levels = 0;  // bot
    Target from;      // press, move, tap, drag
    Target to;        // drag
    std::string key;  // set-*
    int intValue = 0;
    float floatValue = 0.0f;
    std::string text;  // set-string value; expect path
    std::string op;    // expect
    nlohmann::json expected;
};

// Parses one line. A blank or comment line gives no command and no error; a bad
// line gives the error text "line N: ..." and no command.
struct ParsedLine {
    std::optional<Command> command;
    std::string error;
};
ParsedLine ParseLine(std::string_view line, int lineNumber);

// Parses a whole script; stops at the first bad line (its error in *error).
std::vector<Command> ParseScript(std::string_view text, std::string* error);

// Applies an expect command's operator to a value of the dump; the reason when false.
bool CheckExpectation(const Command& expect, const nlohmann::json& dump, std::string* why);

// Looks a dotted path with [n] indices up in a JSON value; null when absent.
const nlohmann::json* LookUpPath(const nlohmann::json& root, std::string_view path);

}  // namespace hex::app
