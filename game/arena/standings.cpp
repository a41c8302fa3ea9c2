/*
 * Fills the final score table from the arena screen of the current session and marks the player's
 * own row. It is filled at creation if already visible and again whenever it is shown, so it holds
 * the scores of that moment and does not follow later changes. A second component marks the player
 * in a list kept in character order, without any ranking.
 */
#include "game/arena/standings.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/scene/world.h"
#include "engine/ui/widgets.h"
#include "game/arena/arena_screen.h"
#include "game/common/progress_record.h"
#include "game/player/play_session.h"

namespace glint {

namespace {

template <class T>
T* At(const std::vector<Handle<T>>& list, size_t i) {
    return i < list.size() ? list[i].get() : nullptr;
}

// The player's character: the stored skin, as play reads it.
int PlayerCharacter(World& world) { return ReadSkinNum(world.store()); }

}  // namespace

void FinalStandings::Bind(Binder<FinalStandings>& b) {
    b.field("Stripes", &FinalStandings::Stripes);
    b.field("Faces", &FinalStandings::Faces);
    b.field("Scores", &FinalStandings::Scores);
    b.field("Marks", &FinalStandings::Marks);
    b.field("Colors", &FinalStandings::Colors);
    b.field("FacePictures", &FinalStandings::FacePictures);
}

void FinalStandings::OnCreate() {
    if (gameObject().activeInHierarchy()) Fill();
}

void FinalStandings::OnShownChanged(bool shown) {
    if (shown) Fill();
}

// The order of the live ranking: the highest score first (no two scores are ever equal).
void FinalStandings::Fill() {
    const PlaySession* session = PlaySession::Instance(world());
    const auto* screen = session ? dynamic_cast<const ArenaScreen*>(session->screen()) : nullptr;
    if (!screen) return;
    std::array<int, 4> order = {0, 1, 2, 3};
    // Sorts character indices, not scores: scores 3, 9, 5, 1 give the order 1, 2, 0, 3, so the top
    // row belongs to character 1.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return screen->Score(a) > screen->Score(b); });
    const int player = PlayerCharacter(world());
    for (size_t rank = 0; rank < order.size(); ++rank) {
        const int who = order[rank];
        // Rows go by rank, colours and pictures by character; a list too short for either index
        // leaves that part of the row as it was.
        if (Widget* stripe = At(Stripes, rank); stripe && static_cast<size_t>(who) < Colors.size())
            stripe->color = Colors[static_cast<size_t>(who)];
        if (Image* face = At(Faces, rank); face && static_cast<size_t>(who) < FacePictures.size())
            face->picture = FacePictures[static_cast<size_t>(who)];
        // Ranking uses the unrounded score, so 7.4 stands above 7.2 though both rows read 7.
        if (TextLabel* score = At(Scores, rank))
            score->SetText(std::to_string(std::lround(screen->Score(who))));
        if (GameObject* mark = At(Marks, rank)) mark->SetActive(who == player);
    }
}

void PlayerRowMark::Bind(Binder<PlayerRowMark>& b) { b.field("Marks", &PlayerRowMark::Marks); }

// Here the index of a mark is the character itself. It is set once, so a skin stored later does
// not move the mark.
void PlayerRowMark::OnFirstFrame() {
    const int player = PlayerCharacter(world());
    for (size_t i = 0; i < Marks.size(); ++i)
        if (GameObject* mark = Marks[i].get()) mark->SetActive(static_cast<int>(i) == player);
}

}  // namespace glint
