#pragma once
// A paged container: of its `pages` (objects holding widgets, usually its children) one is shown
// at a time. The player turns pages by dragging a finger or the held mouse across the view (a
// drag that starts on a button inside it cancels that button's press), by the mouse wheel over
// it, or through buttons and keys bound to NextPage / PreviousPage. Paging needs no clipping:
// the pages lie on top of each other and only one is shown.
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/widgets.h"

namespace glint {

class PageView : public Widget {
public:
    static void Bind(Binder<PageView>& b);
    PageView() { color = Vec4(0.0f); }

    std::vector<Handle<GameObject>> pages;
    int page = 0;  // the page shown first, 0-based
    // Optional: buttons that turn the pages (made not interactable at either end), and one
    // marker per page, tinted to show where the player is.
    Handle<Button> previousButton;
    Handle<Button> nextButton;
    std::vector<Handle<Widget>> markers;
    Vec4 markerColor{1.0f, 1.0f, 1.0f, 0.35f};
    Vec4 currentMarkerColor{1.0f, 1.0f, 1.0f, 1.0f};
    // How far, in layout units, a drag must travel to turn a page.
    float swipeDistance = 60.0f;
    // Seconds a newly shown page takes to slide into place (0: no slide).
    float slideSeconds = 0.18f;

    void OnCreate() override;
    void OnFrame() override;

    void NextPage();
    void PreviousPage();
    // Shows page `index` (clamped to the pages there are).
    void ShowPage(int index);
    int PageCount() const { return static_cast<int>(pages.size()); }
    int CurrentPage() const { return page; }

    // Input, from the input router. A drag that ended `travel` layout units from where it began:
    // leftward or upward turns to the next page, rightward or downward to the previous one.
    void EndDrag(Vec2 travel);
    // The wheel turned by `steps` notches (positive: away from the user). Each whole notch turns
    // one page: away from the user goes back, toward the user forward, as a list scrolls.
    void Wheel(float steps);

private:
    void Apply(int direction);
    void PlaceSlidingPage();
    std::vector<Vec2> restPositions_;  // each page widget's own position, where slides end
    float wheel_ = 0.0f;
    float slide_ = 0.0f;  // seconds of slide left
    float slideFrom_ = 0.0f;
};

}  // namespace glint
