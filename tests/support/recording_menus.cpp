/*
 * Notes each overridden menu call in one shared list and then asks the world for a scene. The
 * doubles differ only in the names they record; Record does the work for all of them.
 */
#include "support/recording_menus.h"

#include "engine/scene/field_codecs.h"
#include "engine/scene/world.h"

namespace glint::test {

namespace {

void Record(Component& screen, const char* call, const std::string& next) {
    MenuCalls().push_back(call);
    World& world = screen.world();
    // An empty `next` falls back to the name of the running scene, which reloads it.
    world.LoadScene(next.empty() ? world.activeSceneName() : next);
}

}  // namespace

std::vector<std::string>& MenuCalls() {
    // Shared by all worlds in the process, so calls from an earlier test remain until the list is
    // cleared.
    static std::vector<std::string> calls;
    return calls;
}

void RecordingChooser::Bind(Binder<RecordingChooser>& b) {
    b.field("next", &RecordingChooser::next);
}
void RecordingChooser::DummyRewardSuccess() { Record(*this, "Chooser.DummyRewardSuccess", next); }

void RecordingShop::Bind(Binder<RecordingShop>& b) { b.field("next", &RecordingShop::next); }
void RecordingShop::RewardPWRUPSuccess() { Record(*this, "Shop.RewardPWRUPSuccess", next); }
void RecordingShop::FailedRewardedPWRUP() { Record(*this, "Shop.FailedRewardedPWRUP", next); }

void RecordingSkins::Bind(Binder<RecordingSkins>& b) { b.field("next", &RecordingSkins::next); }
void RecordingSkins::RewardSkinSuccess() { Record(*this, "Skins.RewardSkinSuccess", next); }
void RecordingSkins::FailedRewardedSkin() { Record(*this, "Skins.FailedRewardedSkin", next); }

}  // namespace glint::test
