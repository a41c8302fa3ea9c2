/*
 * Gives the engine's component types the string names under which the registry knows them, then
 * installs the JSON reader and asks for a NavBridge in worlds before they load scenes. A name or
 * reader must be in place before a scene that relies on it is read.
 */
#include "engine/engine.h"

#include "engine/ads/house_ads.h"
#include "engine/anim/animator.h"
#include "engine/audio/audio_source.h"
#include "engine/data/scene_loader.h"
#include "engine/nav/nav_agent.h"
#include "engine/physics/trigger_volume.h"
#include "engine/render/render_components.h"
#include "engine/scene/binding.h"
#include "engine/scene/world.h"
#include "engine/ui/layout.h"
#include "engine/ui/page_view.h"
#include "engine/ui/portrait_layout.h"
#include "engine/ui/widgets.h"

namespace glint {

void RegisterEngineComponents() {
    ComponentRegistry& r = Registry();
    r.Register<Animator>("Animator");
    r.Register<AudioSource>("AudioSource");
    r.Register<NavAgent>("NavAgent");
    r.Register<TriggerVolume>("TriggerVolume");
    r.Register<MeshRenderer>("MeshRenderer");
    r.Register<Block>("Block");
    r.Register<Camera>("Camera");
    r.Register<Panel>("Panel");
    r.Register<Image>("Image");
    r.Register<TextLabel>("TextLabel");
    r.Register<Button>("Button");
    r.Register<KeyShortcut>("KeyShortcut");
    r.Register<PortraitLayout>("PortraitLayout");
    r.Register<TouchSized>("TouchSized");
    r.Register<Overlay>("Overlay");
    r.Register<ads::HouseAdOverlay>("HouseAdOverlay");
    r.Register<PageView>("PageView");
    SetSceneReader(&JsonScenes());
    // The static's initialiser runs once per process, so a repeated call registers the names and
    // reader again but does not ask for a second NavBridge.
    static const bool once = [] {
        World::MakeBeforeScenes<NavBridge>();
        return true;
    }();
    (void)once;
}

}  // namespace glint
