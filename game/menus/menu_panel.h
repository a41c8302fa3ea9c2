#pragma once
// A panel that the menus' buttons open and close (the chooser's dummy offer). Show and Hide act
// on the panel's own object; what `hideWhileShown` lists (the back button beneath it) is hidden
// while the panel is open, so taps and keys such as escape reach the panel alone.
#include <vector>

#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"

namespace glint {

class MenuPanel : public Component {
public:
    static void Bind(Binder<MenuPanel>& b);

    std::vector<Handle<GameObject>> hideWhileShown;

    void Show();
    void Hide();
};

}  // namespace glint
