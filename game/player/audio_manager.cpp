#include "game/player/audio_manager.h"

#include "engine/scene/world.h"

namespace glint {

void AudioManager::Bind(Binder<AudioManager>& b) {
    b.operation("DestroyAudioManager", &AudioManager::DestroyAudioManager);
}

AudioManager* AudioManager::Live() {
    AudioManager* m = Instance.get();
    return m && !m->gameObject().destroyPending() ? m : nullptr;
}

void AudioManager::OnCreate() {
    if (AudioManager* live = Live(); live && live != this) {
        world().Destroy(&gameObject());
        return;
    }
    Instance = this;
    world().KeepAcrossLoads(&gameObject());
}

void AudioManager::OnFirstFrame() {
    // A duplicate that removed itself at creation has not gone yet when its first frame comes.
    if (Instance.get() != this) return;
    AudioPlayer = gameObject().GetComponent<AudioSource>();
    if (AudioPlayer) AudioPlayer->Play();
}

void AudioManager::DestroyAudioManager() { world().Destroy(&gameObject()); }

void AudioManager::DestroyLiveInstance() {
    if (AudioManager* m = Live()) m->DestroyAudioManager();
}

}  // namespace glint
