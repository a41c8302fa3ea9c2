#pragma once
// A sound source on a scene object: plays its clip through the world's audio back end.
#include <string>

#include "engine/scene/component.h"

namespace glint {

class AudioBackend;
class World;

// The world's sound output: the back end it was made with (WorldServices::audio), or silence.
AudioBackend& AudioOutput(World& world);

class AudioSource : public Component {
public:
    static void Bind(Binder<AudioSource>& b);
    void OnEnd() override;
    void Play();  // from the beginning
    void Stop();
    bool IsPlaying() const;

    std::string clip;
    bool loop = false;
    float volume = 1.0f;

private:
    int voice_ = 0;  // 0: no voice yet
};

// The master volume, 0.0 to 1.0, of every source.
void SetMasterVolume(World& world, float volume);
float MasterVolume(World& world);

}  // namespace glint
