/*
 * Records calls until Open, then passes them to the real output. Before that, waiting_ answers
 * what is playing, and loops_ holds what is needed to start the looping voices again.
 */
#include "engine/audio/deferred_audio.h"

#include <algorithm>

namespace glint {

void DeferredAudio::Open() {
    if (opened_) return;
    opened_ = true;
    real_ = open_ ? open_() : nullptr;
    if (!real_) real_ = std::make_unique<SilentAudio>();
    // Volume and pause go first, so that the loops below start under them.
    real_->SetMasterVolume(waiting_.MasterVolume());
    real_->SetPaused(paused_);
    for (const Loop& l : loops_)
        if (waiting_.IsPlaying(l.voice)) real_->Play(l.voice, l.clip, true, l.volume);
    loops_.clear();
}

void DeferredAudio::Play(int voice, const std::string& clip, bool loop, float volume) {
    if (real_) return real_->Play(voice, clip, loop, volume);
    waiting_.Play(voice, clip, loop, volume);
    // A voice holds one sound: playing it again as a one-shot also drops its recorded loop, which
    // Open would otherwise bring back.
    std::erase_if(loops_, [&](const Loop& l) { return l.voice == voice; });
    if (loop) loops_.push_back({voice, clip, volume});
}

void DeferredAudio::Stop(int voice) {
    if (real_) return real_->Stop(voice);
    waiting_.Stop(voice);
    std::erase_if(loops_, [&](const Loop& l) { return l.voice == voice; });
}

bool DeferredAudio::IsPlaying(int voice) const {
    return real_ ? real_->IsPlaying(voice) : waiting_.IsPlaying(voice);
}

void DeferredAudio::SetMasterVolume(float volume) {
    if (real_) return real_->SetMasterVolume(volume);
    waiting_.SetMasterVolume(volume);
}

float DeferredAudio::MasterVolume() const {
    return real_ ? real_->MasterVolume() : waiting_.MasterVolume();
}

void DeferredAudio::SetPaused(bool paused) {
    // Remembered here for Open, because waiting_ ignores the pause.
    paused_ = paused;
    if (real_) real_->SetPaused(paused);
}

}  // namespace glint
