/*
 * Turns pages for a container that keeps one page object active at a time. Drags, wheel notches
 * and bound operations all end in ShowPage, which clamps the index and hands a real change to
 * Apply; Apply switches the pages, tints the markers, sets the buttons and starts the slide.
 * OnFrame then counts the slide down. The resting positions are indexed like the pages, so
 * OnCreate must record them before the first Apply.
 */
#include "engine/ui/page_view.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/world.h"

namespace glint {

namespace {
// How far, in layout units, a new page starts from its place when it slides in.
constexpr float kSlideOffset = 80.0f;

Widget* PageWidget(const Handle<GameObject>& page) {
    GameObject* o = page.get();
    return o ? o->GetComponent<Widget>() : nullptr;
}
}  // namespace

void PageView::Bind(Binder<PageView>& b) {
    b.inherit<Widget>();
    b.field("pages", &PageView::pages);
    b.field("page", &PageView::page);
    b.field("previousButton", &PageView::previousButton);
    b.field("nextButton", &PageView::nextButton);
    b.field("markers", &PageView::markers);
    b.field("markerColor", &PageView::markerColor);
    b.field("currentMarkerColor", &PageView::currentMarkerColor);
    b.field("swipeDistance", &PageView::swipeDistance);
    b.field("slideSeconds", &PageView::slideSeconds);
    b.operation("NextPage", &PageView::NextPage);
    b.operation("PreviousPage", &PageView::PreviousPage);
    b.operation("ShowPage", &PageView::ShowPage);
}

void PageView::OnCreate() {
    Widget::OnCreate();  // into the list of shown widgets, for drawing and pointers
    // One entry per page, with a zero placeholder where a page has no widget, so that both lists
    // keep the same indices.
    restPositions_.clear();
    for (auto& p : pages) {
        Widget* w = PageWidget(p);
        restPositions_.push_back(w ? w->position : Vec2(0.0f));
    }
    // Direction 0 shows the first page in place, without a slide.
    Apply(0);
}

void PageView::NextPage() { ShowPage(page + 1); }

void PageView::PreviousPage() { ShowPage(page - 1); }

void PageView::ShowPage(int index) {
    // With no pages this is 0, which keeps the clamp's range valid.
    const int last = std::max(0, PageCount() - 1);
    index = std::clamp(index, 0, last);
    if (index == page) return;
    const int direction = index > page ? 1 : -1;
    page = index;
    Apply(direction);
}

void PageView::Apply(int direction) {
    page = std::clamp(page, 0, std::max(0, PageCount() - 1));
    for (int i = 0; i < PageCount(); ++i) {
        GameObject* o = pages[static_cast<size_t>(i)].get();
        if (!o) continue;
        o->SetActive(i == page);
        // Puts back a page that a quick second turn caught in the middle of its slide.
        if (Widget* w = PageWidget(pages[static_cast<size_t>(i)]))
            w->position = restPositions_[static_cast<size_t>(i)];
    }
    for (size_t i = 0; i < markers.size(); ++i)
        if (Widget* m = markers[i].get())
            m->color = static_cast<int>(i) == page ? currentMarkerColor : markerColor;
    if (previousButton) previousButton->interactable = page > 0;
    if (nextButton) nextButton->interactable = page < PageCount() - 1;
    // The new page slides in from the side the player moved towards.
    slide_ = direction != 0 && slideSeconds > 0.0f ? slideSeconds : 0.0f;
    slideFrom_ = static_cast<float>(direction) * kSlideOffset;
    // Placed at once, so the page is never drawn at rest before its slide begins.
    PlaceSlidingPage();
}

void PageView::OnFrame() {
    if (slide_ <= 0.0f) return;
    slide_ = std::max(0.0f, slide_ - world().unscaledDeltaTime());
    PlaceSlidingPage();
}

void PageView::PlaceSlidingPage() {
    if (page >= PageCount() || slideSeconds <= 0.0f) return;
    Widget* w = PageWidget(pages[static_cast<size_t>(page)]);
    if (!w) return;
    // Ease out: fast at first, settling into place.
    const float left = slide_ / slideSeconds;
    // Offset from the resting position, so nothing accumulates: with half the time left, a next
    // page stands 80 * 0.5 * 0.5 = 20 units to the right.
    w->position = restPositions_[static_cast<size_t>(page)] + Vec2(slideFrom_ * left * left, 0.0f);
}

void PageView::EndDrag(Vec2 travel) {
    const bool across = std::fabs(travel.x) >= std::fabs(travel.y);
    const float along = across ? travel.x : travel.y;
    // Only the longer axis counts: a travel of (-70, 30) gives -70 and turns forward. The negated
    // test also rejects NaN.
    if (!(std::fabs(along) >= swipeDistance)) return;
    if (along < 0.0f)
        NextPage();
    else
        PreviousPage();
}

void PageView::Wheel(float steps) {
    // An infinite step would never leave the loops below.
    if (!std::isfinite(steps)) return;
    // A turn the other way starts afresh; fractions (touchpads) add up to whole notches.
    if ((steps > 0.0f) != (wheel_ > 0.0f)) wheel_ = 0.0f;
    wheel_ += steps;
    // Steps of 0.5 and 0.6 make 1.1: one page turns and 0.1 is kept.
    while (wheel_ >= 1.0f) {
        wheel_ -= 1.0f;
        PreviousPage();
    }
    while (wheel_ <= -1.0f) {
        wheel_ += 1.0f;
        NextPage();
    }
}

}  // namespace glint
