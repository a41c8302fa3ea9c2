#pragma once
// Who stands where, as the player sees it: the final standings on an arena match's completion
// panel (FinalStandings: the four characters in rank order with their colours, faces and
// diamonds, the player's row marked), and the mark on the player's own row of the live ranking
// (PlayerRowMark). Both take the player to be the character of the stored skin, read as play
// reads it (a skin number outside 0 to 3 is skin 0).
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/scene/component.h"
#include "engine/scene/field_codecs.h"

namespace glint {

class Image;
class TextLabel;
class Widget;

class FinalStandings : public Component {
public:
    static void Bind(Binder<FinalStandings>& b);

    // Rank 0 (first place) to 3, each row's parts.
    std::vector<Handle<Widget>> Stripes;    // painted in the colour of the character there
    std::vector<Handle<Image>> Faces;       // showing its face
    std::vector<Handle<TextLabel>> Scores;  // its diamonds
    std::vector<Handle<GameObject>> Marks;  // shown on the player's row only
    // By character index 0 to 3.
    std::vector<Vec4> Colors;
    std::vector<std::string> FacePictures;

    // The rows fill in whenever the panel comes up, from the screen's final scores.
    void OnCreate() override;
    void OnShownChanged(bool shown) override;
    void Fill();
};

class PlayerRowMark : public Component {
public:
    static void Bind(Binder<PlayerRowMark>& b);

    std::vector<Handle<GameObject>> Marks;  // by character index: the mark on that row

    void OnFirstFrame() override;
};

}  // namespace glint
