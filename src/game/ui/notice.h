#pragma once
// A message for the player at the top of the screen, over everything and in
// the way of nothing: it goes away by itself after a while, or at the first
// press anywhere (the press still does what it does). Used when the game could
// not keep something the player would want to know about, such as a saved
// game that could not be read.

#include "platform/core/engine.h"

namespace hex {

class NoticeTimer : public Component {
public:
    NoticeTimer() = default;
    explicit NoticeTimer(float seconds) : seconds_(seconds) {}

    void Update() override;

private:
    float seconds_ = 8.0f;  // real seconds the notice stays
    float shown_ = 0.0f;
};

// Shows its banner while the store cannot write (a full disk, a folder made
// read-only during play) and hides it once a write gets through again.
class SaveWatch : public Component {
public:
    SaveWatch() = default;
    explicit SaveWatch(Ref<GameObject> banner) : banner_(std::move(banner)) {}

    void Update() override;

private:
    Ref<GameObject> banner_;
};

}  // namespace hex
