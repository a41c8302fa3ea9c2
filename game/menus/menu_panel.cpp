/*
 * Showing the panel switches its own object on and the listed objects off, and hiding it does the
 * reverse.
 */
#include "game/menus/menu_panel.h"

#include "engine/scene/game_object.h"

namespace glint {

void MenuPanel::Bind(Binder<MenuPanel>& b) {
    b.field("hideWhileShown", &MenuPanel::hideWhileShown);
    b.operation("Show", &MenuPanel::Show);
    b.operation("Hide", &MenuPanel::Hide);
}

void MenuPanel::Show() {
    gameObject().SetActive(true);
    for (auto& o : hideWhileShown)
        if (o) o->SetActive(false);
}

// Listed objects all become active, even one that was already inactive before Show.
void MenuPanel::Hide() {
    gameObject().SetActive(false);
    for (auto& o : hideWhileShown)
        if (o) o->SetActive(true);
}

}  // namespace glint
