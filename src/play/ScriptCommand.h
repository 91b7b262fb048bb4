// One line of a play script, parsed. Scripts drive the game in fixed 1/60 s
// frames, one command a line; "#" at the start of a word begins a comment
// (so "@step#1" is a path, not a comment):
//
//   wait SECONDS                 advance time
//   tap P | down P | move P | up P   a touch at P: "X Y" in window points
//                                (origin bottom-left) or @PATH (see NodePath),
//                                a path optionally followed by an offset +DX,DY
//   move P1 P2 SECONDS           the finger stays down: a move each frame along the line
//   drag P1 P2 SECONDS           down at P1, a move each frame, up at P2
//   back                         the back key
//   host EVENT [ARG] [after SECONDS] [from-thread]
//                                a host callback ("splash-close", `app-list "a,b"`, ...),
//                                SECONDS of game time later, or from a thread of its own
//   shot FILE                    a PNG of the frame
//   dump FILE                    JSON: time, scene, store, host_calls, host_callbacks, tree
//
// Design note: the parser only reads; a path is looked up when its command
// runs, since the node it names may not exist before then.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/Types.h"
#include "play/NodePath.h"

enum class ScriptOp { Wait, Tap, Down, Move, MoveAlong, Up, Drag, Back, Host, Shot, Dump };

// A touch position: a window point or a node path. A path's offset is in the
// game's 768 x 1024 design points: it grows with the pictures, so "the finger
// 88 right of the hair" means the same spot on every window shape.
struct ScriptPoint {
    std::optional<NodePath> path;  // set for @PATH
    engine::Vec2 offset;           // with a path: +DX,DY in design points
    engine::Vec2 point;            // otherwise
    std::string text;              // as written, for messages
};

struct ScriptCommand {
    ScriptOp op = ScriptOp::Wait;
    int line = 0;          // 1-based line in its script; 0 for a command given alone
    float seconds = 0.f;   // wait, move along, drag
    ScriptPoint from;      // tap, down, move, up, drag
    ScriptPoint to;        // move along, drag
    std::string event;     // host: the script word
    std::string argument;  // host: its argument, "" when none
    float after = 0.f;     // host: delivered this much game time later; the script goes on meanwhile
    bool fromThread = false;  // host: delivered from a thread of its own while the frames go on
    std::string file;      // shot, dump
};

// What a script or line turned into; on failure, the line and why.
struct ScriptParseResult {
    bool ok = true;
    std::vector<ScriptCommand> commands;
    int errorLine = 0;
    std::string error;  // "line 4: wait needs SECONDS"
};

class ScriptParser {
public:
    // One line. A blank or comment line gives ok with no command.
    static ScriptParseResult parseLine(const std::string& line, int lineNumber = 0);
    // A whole script; stops at the first bad line.
    static ScriptParseResult parse(const std::string& text);
    // The words of a line: blanks split, "double quotes" group, # at a word's start ends the line.
    // False when a quote is left open.
    static bool splitWords(const std::string& line, std::vector<std::string>& words);
};
