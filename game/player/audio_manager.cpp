#include "game/player/audio_manager.h"

#include "engine/scene/world.h"

namespace glint {

void AudioManager::Bind(Binder<AudioManager>& b) {
    b.operation("DestroyAudioManager", &AudioManager::DestroyAudioManager);
}

AudioManager* AudioManager::Live(const World& world) {
    AudioManager* m = Instance(world);
    return m && !m->gameObject().destroyPending() ? m : nullptr;
}

void AudioManager::OnCreate() {
    if (AudioManager* live = Live(world()); live && live != this) {
        world().Destroy(&gameObject());
        return;
    }
    // The one before (on its way out with a play scene) gives way.
    ClaimInstance(this);
    world().KeepAcrossLoads(&gameObject());
}

void AudioManager::OnFirstFrame() {
    // A duplicate that removed itself at creation has not gone yet when its first frame comes.
    if (Instance(world()) != this) return;
    AudioPlayer = gameObject().GetComponent<AudioSource>();
    if (AudioPlayer) AudioPlayer->Play();
}

void AudioManager::DestroyAudioManager() { world().Destroy(&gameObject()); }

void AudioManager::DestroyLiveInstance(const World& world) {
    if (AudioManager* m = Live(world)) m->DestroyAudioManager();
}

}  // namespace glint
