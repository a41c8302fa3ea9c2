#pragma once
// The menu music: one object that survives scene loads. A menu scene that brings another one
// leaves the music playing on without a break; a play scene's screen removes it, and the next
// scene that brings one starts the music again from the beginning.
#include "engine/audio/audio_source.h"
#include "engine/scene/component.h"
#include "engine/scene/instances.h"

namespace glint {

class AudioManager : public Component {
public:
    static void Bind(Binder<AudioManager>& b);
    static AudioManager* Instance(const World& world) { return FindInstance<AudioManager>(world); }

    void OnCreate() override;
    void OnFirstFrame() override;

    // Destroys its own object and with it the music.
    void DestroyAudioManager();
    // What the play scenes' screens do at their creation: the music, if any, stops.
    static void DestroyLiveInstance(const World& world);

    Handle<AudioSource> AudioPlayer;  // the music, fetched on the first frame

private:
    // The registered music player, unless it is already on its way out.
    static AudioManager* Live(const World& world);
};

}  // namespace glint
