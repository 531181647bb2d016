/*
 * Keeps the list of enabled sources and moves their play positions by one of two paths. Without a
 * device, a per-frame hook advances them by real time; with one, the device's thread calls Mix,
 * which advances them as it makes samples. Game-side changes to shared state take a Guard, while
 * Mix takes no lock itself and relies on the device to keep it out while a Guard is held.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace hex {
namespace {
constexpr size_t kMaxKeptPlays = 10000;
}  // namespace

Audio::Guard::Guard(const Audio* audio) : device_(audio ? audio->device_.get() : nullptr) {
    if (device_) device_->Lock();
}

Audio::Guard::~Guard() {
    if (device_) device_->Unlock();
}

Audio::~Audio() {
    device_.reset();
    // Sources can outlive the service; clearing their pointer keeps their destructors from calling
    // Unregister on a dead object.
    for (AudioSource* source : sources_) source->audio_ = nullptr;
    engine_->RemoveHook(hook_);
}

Audio::Audio(Engine& engine) : engine_(&engine) {
    SetMixer(engine.Find<AudioMixer>());
    // The pointer phase is the first one that runs exactly once per frame, before
    // any per-frame call or sequence of the game looks at a source.
    hook_ = engine.AddHook(Phase::Pointer, [this]() { AdvanceFrame(); });
}

void Audio::SetMixer(const AudioMixer* mixer) {
    Guard guard(this);
    masterGain_ = mixer ? mixer->sharedMasterGain() : nullptr;
}

void Audio::SetDevice(std::unique_ptr<AudioDevice> device) {
    // The old device is closed before the new one is stored, and Start comes last because Guard
    // finds the lock through device_ once the thread is pulling samples.
    device_.reset();
    device_ = std::move(device);
    if (device_) device_->Start();
}

void Audio::Register(AudioSource& source) {
    Guard guard(this);
    source.audio_ = this;
    source.slot_ = sources_.size();
    sources_.push_back(&source);
}

void Audio::Unregister(AudioSource& source) {
    Guard guard(this);
    if (source.audio_ != this) return;
    const size_t slot = source.slot_;
    // Removal in constant time: the last source moves into the freed slot and its slot_ is
    // updated. Removing A from A, B, C leaves C, B, so list order is not kept.
    if (slot < sources_.size() && sources_[slot] == &source) {
        sources_[slot] = sources_.back();
        sources_[slot]->slot_ = slot;
        sources_.pop_back();
    }
    source.audio_ = nullptr;
}

int64_t Audio::frame() const {
    return engine_ ? engine_->time().frameCount : 0;
}

void Audio::RecordPlay(const AudioSource& source) {
    if (plays_.size() >= kMaxKeptPlays) plays_.erase(plays_.begin());
    plays_.push_back(PlayRecord{frame(), source.gameObject().name, source.pitch()});
}

std::vector<PlayRecord> Audio::TakePlays() {
    std::vector<PlayRecord> out;
    out.swap(plays_);
    return out;
}

int Audio::playingCount() const {
    Guard guard(this);
    return static_cast<int>(std::count_if(sources_.begin(), sources_.end(),
                                          [](const AudioSource* s) { return s->playing_; }));
}

// Uses unscaled time, so the game's time scale does not change the sound. At 0.02 s, 44100 Hz and
// pitch 0.5 a source moves 441 samples. The clip needs no null check: Play refuses a missing clip
// and SetClip stops the source first.
void Audio::AdvanceFrame() {
    if (device_ || !engine_) return;  // a device moves the positions as it plays them
    const double seconds = engine_->time().unscaledDeltaTime;
    const int64_t now = engine_->time().frameCount;
    for (AudioSource* source : sources_) {
        // A source started earlier in this frame starts at this frame's time.
        if (!source->playing_ || source->playFrame_ == now) continue;
        source->Advance(seconds * source->clip_->frequency() * source->pitch_);
    }
}

void Audio::Mix(float* out, int frames, int channels, int rate) {
    if (!out || frames <= 0 || channels <= 0) return;
    std::fill(out, out + static_cast<size_t>(frames) * static_cast<size_t>(channels), 0.0f);
    if (rate <= 0) return;
    const float master = masterGain_ ? masterGain_->load(std::memory_order_relaxed) : 1.0f;
    for (AudioSource* source : sources_) {
        if (!source->playing_ || !source->clip_) continue;
        const std::vector<float>& data = source->clip_->data();
        const int count = static_cast<int>(data.size());
        // Clip samples per output frame: a 22050 Hz clip at pitch 1 into 44100 Hz steps by 0.5, so
        // every second output frame falls between two samples.
        const double step = static_cast<double>(source->pitch_) * source->clip_->frequency() / rate;
        const float gain = source->volume_ * master;
        for (int frame = 0; frame < frames; ++frame) {
            // Linear interpolation between the two samples around the position;
            // past the last sample a loop reads its first one again.
            const double pos = source->position_;
            const int i0 = std::clamp(static_cast<int>(std::floor(pos)), 0, count - 1);
            const int i1 = i0 + 1 < count ? i0 + 1 : (source->loop_ ? 0 : i0);
            const float t = static_cast<float>(pos - std::floor(pos));
            const float sample = gain * (data[i0] + (data[i1] - data[i0]) * t);
            float* dst = out + static_cast<size_t>(frame) * static_cast<size_t>(channels);
            for (int c = 0; c < channels; ++c) dst[c] += sample;
            // A source that ends mid-buffer adds nothing more; the rest keeps the zeros and the
            // other sources' sums.
            if (!source->Advance(step)) break;
        }
    }
    // Limited only after all sources are summed: two at 0.8 give 1.6, which becomes 1.0.
    for (float* p = out; p != out + static_cast<size_t>(frames) * channels; ++p) {
        *p = std::clamp(*p, -1.0f, 1.0f);
    }
}

}  // namespace hex
