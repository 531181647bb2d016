/*
 * Carries out script commands against a running game by turning targets into screen points,
 * feeding pointer events and stepping frames. RunScript and RunInteractive parse text into
 * commands and pass them to Runner::Execute, which uses Resolve, Feed and Frames; the bot and the
 * campaign are started from there too. Feed runs no frame itself, so a step must follow for the
 * game to react. ReplayInput bypasses the Runner and feeds a recorded log straight to Input,
 * matching events to frames by the engine's frame count.
 */
#include "app/automation/runner.h"

#include <cmath>
#include <istream>
#include <ostream>

#include "app/automation/bot.h"
#include "app/automation/campaign.h"
#include "game/level/level_generator.h"
#include "game/level/level_info.h"
#include "game/merge/item_controller.h"
#include "game/merge/merge_game_play.h"
#include "game/merge/merge_position_controller.h"
#include "game/model/tile_information.h"
#include "platform/camera/camera.h"
#include "platform/input/input.h"
#include "platform/store/store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/rect_utility.h"

namespace hex::app {
namespace {

// Point targets are given in these units, whatever the real screen size.
constexpr float kReferenceWidth = 1080.0f;
constexpr float kReferenceHeight = 1920.0f;

// Rounds to the nearest frame, so a duration under half a frame becomes zero frames.
long FramesFor(double seconds) {
    return static_cast<long>(std::llround(seconds / GameHost::kHeadlessFrame));
}

// UI objects use the centre of their rectangle and need no camera; anything else is projected
// through the main camera. On false, *screen is left as it was.
bool ScreenOfObject(Engine& engine, GameObject& object, glm::vec2* screen) {
    if (const RectTransform* rect = object.GetComponent<RectTransform>()) {
        *screen = RectTransformUtility::ElementScreenCenter(*rect);
        return true;
    }
    const Camera* camera = Camera::MainOf(engine);
    if (!camera) return false;
    const glm::vec3 p = camera->WorldToScreenPoint(object.transform().position());
    if (p.z <= 0.0f) return false;  // behind the camera
    *screen = {p.x, p.y};
    return true;
}

// Searches only the direct children of each area, in list order, so if two areas held the same ID
// the earlier one would win. Areas that are no longer alive are skipped.
TileInformation* FindHexagon(int id) {
    LevelInfo* level = LevelInfo::instance.get();
    if (!level) return nullptr;
    for (const auto& area : level->areaList) {
        GameObject* a = area.if_alive();
        if (!a) continue;
        for (GameObject* child : a->transform().children()) {
            TileInformation* tile = child->GetComponent<TileInformation>();
            if (tile && tile->ID == id) return tile;
        }
    }
    return nullptr;
}

}  // namespace

Runner::Runner(GameHost& host, std::ostream& out, std::function<void()> stepFrame)
    : host_(host), out_(out), stepFrame_(std::move(stepFrame)) {}

void Runner::Frames(long frames) {
    for (long i = 0; i < frames; ++i) {
        // A step function given by the caller replaces host_.Frame() entirely, so it has to
        // advance the game itself.
        if (stepFrame_) {
            stepFrame_();
        } else {
            host_.Frame();
        }
    }
}

void Runner::Feed(Pointer kind, glm::vec2 screen) {
    Input& input = host_.engine().Get<Input>();
    switch (kind) {
        case Pointer::Down:
            input.FeedPointerDown(screen);
            break;
        case Pointer::Move:
            input.FeedPointerMove(screen);
            break;
        case Pointer::Up:
            input.FeedPointerUp(screen);
            break;
    }
    // Remembered because a Release command carries no target and lifts the pointer wherever it was
    // last fed.
    lastPointer_ = screen;
    if (recorder_) {
        static const char* const kNames[] = {"down", "move", "up"};
        // The event is stamped with the frame about to run: fed while frameCount is 11, it is
        // recorded as 12, and ReplayInput feeds it at the same point. The kNames array is indexed
        // by the enum's value, so its order must follow Pointer.
        recorder_->Record({host_.engine().time().frameCount + 1, kNames[static_cast<int>(kind)],
                           screen, Input::kMouse});
    }
}

// Turns a target into a screen position at the moment of the call. Objects may move afterwards, so
// resolve right before feeding. On false, *why holds the reason without the line number, which
// Execute adds.
bool Runner::Resolve(const Target& target, glm::vec2* screen, std::string* why) {
    Engine& engine = host_.engine();
    const Input& input = engine.Get<Input>();
    switch (target.kind) {
        case Target::Kind::Point:
            *screen = {target.x * static_cast<float>(input.screenWidth()) / kReferenceWidth,
                       target.y * static_cast<float>(input.screenHeight()) / kReferenceHeight};
            return true;
        case Target::Kind::Slot: {
            MergeGamePlay* merge = MergeGamePlay::instance.get();
            if (!merge || target.id >= static_cast<int>(merge->mergePosControllerList.size())) {
                *why = "there is no board position " + std::to_string(target.id);
                return false;
            }
            MergePositionController* slot =
                merge->mergePosControllerList[static_cast<size_t>(target.id)].if_alive();
            if (!slot) {
                *why = "board position " + std::to_string(target.id) + " is gone";
                return false;
            }
            ItemController* item = slot->currentItemController.if_alive();
            // An occupied position resolves to its item, which is what a press should hit; an
            // empty one resolves to the slot, so that a drag can end there.
            GameObject& object = item ? item->gameObject() : slot->gameObject();
            if (!ScreenOfObject(engine, object, screen)) {
                *why = "board position " + std::to_string(target.id) + " is not on the screen";
                return false;
            }
            return true;
        }
        case Target::Kind::Item: {
            MergeGamePlay* merge = MergeGamePlay::instance.get();
            int seen = 0;
            const size_t slots = merge ? merge->mergePosControllerList.size() : 0;
            for (size_t i = 0; i < slots; ++i) {
                MergePositionController* slot = merge->mergePosControllerList[i].if_alive();
                ItemController* item = slot ? slot->currentItemController.if_alive() : nullptr;
                if (!item || slot->currentElementID != target.id || item->ID != target.step)
                    continue;
                // Occurrences count from 1 in slot order. Matches off the screen are counted too,
                // so if the requested one can't be projected no later item takes its place and the
                // search fails.
                if (++seen == target.occurrence &&
                    ScreenOfObject(engine, item->gameObject(), screen))
                    return true;
            }
            *why = "no board item number " + std::to_string(target.occurrence) + " of element " +
                   std::to_string(target.id) + " at step " + std::to_string(target.step);
            return false;
        }
        case Target::Kind::Hex: {
            TileInformation* tile = FindHexagon(target.id);
            if (!tile) {
                *why = "there is no hexagon " + std::to_string(target.id);
                return false;
            }
            if (!ScreenOfObject(engine, tile->gameObject(), screen)) {
                *why = "hexagon " + std::to_string(target.id) + " is not on the screen";
                return false;
            }
            return true;
        }
        case Target::Kind::Ui: {
            GameObject* object = engine.scene().Find(target.name);
            if (!object) {
                *why = "there is no object named " + target.name;
                return false;
            }
            if (!ScreenOfObject(engine, *object, screen)) {
                *why = target.name + " is not on the screen";
                return false;
            }
            return true;
        }
    }
    return false;
}

bool Runner::Execute(const Command& c, std::string* error) {
    // Reset for each command: 1 stands for an ordinary failure, and noTarget raises it to 2 when a
    // target couldn't be resolved. The Run functions return this value as their status.
    failureStatus_ = 1;
    const auto fail = [&](const std::string& why) {
        *error = "line " + std::to_string(c.line) + ": " + why;
        return false;
    };
    const auto noTarget = [&](const std::string& why) {
        failureStatus_ = 2;
        return fail(why);
    };
    Store& store = host_.engine().Get<Store>();
    glm::vec2 a{0.0f}, b{0.0f};
    std::string why;
    switch (c.kind) {
        case Command::Kind::Wait:
            Frames(FramesFor(c.seconds));
            return true;
        case Command::Kind::Frames:
            Frames(c.frames);
            return true;
        case Command::Kind::Press:
        case Command::Kind::Move:
        case Command::Kind::Tap:
            if (!Resolve(c.from, &a, &why)) return noTarget(why);
            if (c.kind == Command::Kind::Move) {
                Feed(Pointer::Move, a);
                Frames(1);
                return true;
            }
            // Down and up are each followed by a frame, so the game sees the press and the release
            // in separate frames. Press stops after the first and leaves the pointer held.
            Feed(Pointer::Down, a);
            Frames(1);
            if (c.kind == Command::Kind::Tap) {
                Feed(Pointer::Up, a);
                Frames(1);
            }
            return true;
        case Command::Kind::Release:
            Feed(Pointer::Up, lastPointer_);
            Frames(1);
            return true;
        case Command::Kind::Drag: {
            // Both ends are resolved before the pointer goes down, so a bad destination doesn't
            // leave a press hanging.
            if (!Resolve(c.from, &a, &why) || !Resolve(c.to, &b, &why)) return noTarget(why);
            Feed(Pointer::Down, a);
            Frames(1);
            // At least one move is made even for a zero duration, since FramesFor can return 0.
            const long steps = std::max(1L, FramesFor(c.seconds));
            // Starting at 1 skips the point already pressed and ends on the target: with 4 steps t
            // is 0.25, 0.5, 0.75 and 1, so the pointer is at b before it is released.
            for (long i = 1; i <= steps; ++i) {
                const float t = static_cast<float>(i) / static_cast<float>(steps);
                Feed(Pointer::Move, a + (b - a) * t);
                Frames(1);
            }
            Feed(Pointer::Up, b);
            Frames(1);
            return true;
        }
        case Command::Kind::SetInt:
            store.SetInt(c.key, c.intValue);
            return true;
        case Command::Kind::SetFloat:
            store.SetFloat(c.key, c.floatValue);
            return true;
        case Command::Kind::SetString:
            store.SetString(c.key, c.text);
            return true;
        case Command::Kind::Reload:
            host_.Flush();
            host_.Reload();
            return true;
        case Command::Kind::Dump:
            // Indent -1 keeps the object on one line, so a driver can read it with a single line
            // read. Invalid UTF-8 in a string is replaced, where the default handler would throw.
            // The endl flushes the stream so the reader isn't kept waiting.
            out_ << dumper_.Dump(host_.engine(), true)
                        .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)
                 << std::endl;
            return true;
        case Command::Kind::Bot: {
            Bot bot(*this, host_, out_);
            const bool played = bot.Play(c.levels, &why);
            failureStatus_ = 1;  // the bot's own taps may have missed a target on the way
            if (!played) return fail(why);
            return true;
        }
        case Command::Kind::Campaign: {
            CampaignReport report;
            const bool played = PlayCampaign(*this, host_, &report, &why);
            // Set again because commands run during the campaign may have changed it. The report
            // is printed even after a failure, showing the levels recorded up to then.
            failureStatus_ = 1;
            PrintCampaignReport(report, out_);
            out_.flush();
            if (!played) return fail(why);
            return true;
        }
        case Command::Kind::Expect: {
            // Reads without taking the events, so several expectations can test the same ones and
            // the next Dump command still reports them.
            const nlohmann::json state = dumper_.Dump(host_.engine(), false);
            if (!CheckExpectation(c, state, error)) return false;
            return true;
        }
    }
    return true;
}

// Parses the whole text first, so a syntax error on the last line returns 2 before any command has
// run. Execution stops at the first command that fails.
int RunScript(GameHost& host, const std::string& text, std::ostream& out, std::ostream& err,
              InputRecorder* recorder, std::function<void()> stepFrame) {
    std::string error;
    const std::vector<Command> commands = ParseScript(text, &error);
    if (!error.empty()) {
        err << error << std::endl;
        return 2;
    }
    Runner runner(host, out, std::move(stepFrame));
    runner.SetRecorder(recorder);
    for (const Command& c : commands) {
        if (!runner.Execute(c, &error)) {
            err << error << std::endl;
            return runner.failureStatus();
        }
    }
    return 0;
}

// Parses and runs line by line, so the commands ahead of a malformed line have already taken
// effect when it ends the session with 2. A command that fails is reported and the session
// continues, returning the highest status seen: failures of 1, 2 and 1 give 2.
int RunInteractive(GameHost& host, std::istream& in, std::ostream& out, std::ostream& err,
                   InputRecorder* recorder, std::function<void()> stepFrame) {
    Runner runner(host, out, std::move(stepFrame));
    runner.SetRecorder(recorder);
    std::string line;
    int lineNumber = 0;
    int status = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        ParsedLine parsed = ParseLine(line, lineNumber);
        if (!parsed.error.empty()) {
            err << parsed.error << std::endl;
            return 2;
        }
        if (!parsed.command) continue;
        std::string error;
        if (!runner.Execute(*parsed.command, &error)) {
            err << error << std::endl;
            // An interactive driver reads the message and goes on.
            status = std::max(status, runner.failureStatus());
        }
    }
    return status;
}

void ReplayInput(GameHost& host, const InputLog& log, std::function<void()> stepFrame) {
    Engine& engine = host.engine();
    Input& input = engine.Get<Input>();
    size_t next = 0;
    // Runs on until the end frame is reached and the events are used up, so frames after the last
    // input are replayed too.
    while (engine.time().frameCount < log.end || next < log.events.size()) {
        // Feeds everything due before the coming frame: at frameCount 11, events stamped 12 go in
        // now. The comparison is <= so that an event whose frame has already passed is fed at
        // once; with equality it would block the queue and the loop would never finish.
        while (next < log.events.size() && log.events[next].frame <= engine.time().frameCount + 1) {
            const InputEvent& e = log.events[next++];
            if (e.kind == "down") {
                input.FeedPointerDown(e.position, e.id);
            } else if (e.kind == "move") {
                input.FeedPointerMove(e.position, e.id);
            } else {
                input.FeedPointerUp(e.position, e.id);
            }
        }
        if (stepFrame) {
            stepFrame();
        } else {
            host.Frame();
        }
    }
}

}  // namespace hex::app
