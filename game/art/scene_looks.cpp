// The looks of the game's scenes, made from each scene's own data when it is first drawn: its
// name picks a theme (every ten classic levels another, each arena mode its own, the menus'),
// its blocks' names and shapes pick the surface each wears (floor, rim wall, obstacle, inner
// wall, platform, ramp, rail or pillar), and its blocks' footprint decides where the props go:
// outside the rim, on the land round the arena, on the corners of the rim walls, in tufts at
// the foot of the rim where nobody's path runs, and far off on the horizon. No scene file says
// anything of its look, so a level made anew looks right without a change here.
#include "game/art/scene_looks.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/mesh_library.h"
#include "engine/render/render_components.h"
#include "engine/render/scene_look.h"
#include "engine/scene/world.h"
#include "game/art/art.h"

namespace glint {

namespace {

constexpr float kPi = 3.14159265358979323846f;

Vec3 Colour(uint32_t rgb) {
    return Vec3(static_cast<float>((rgb >> 16) & 255), static_cast<float>((rgb >> 8) & 255),
                static_cast<float>(rgb & 255)) /
           255.0f;
}

SurfaceStyle Surface(SurfacePattern pattern, uint32_t color, uint32_t accent, uint32_t trim,
                     float scale, float variation = 0.08f, float blockColor = 0.0f,
                     float trimHeight = 0.12f) {
    SurfaceStyle s;
    s.pattern = pattern;
    s.color = Colour(color);
    s.accent = Colour(accent);
    s.trim = Colour(trim);
    s.scale = scale;
    s.variation = variation;
    s.blockColor = blockColor;
    s.trimHeight = trimHeight;
    return s;
}

using P = SurfacePattern;

// A prop that a theme scatters round its arenas, with how often it comes up and its size.
struct Scatter {
    const char* mesh;
    float weight;
    float minScale, maxScale;
    uint32_t tint = 0xffffff;
};

struct Theme {
    const char* name;
    uint32_t skyTop, skyHorizon;
    float clouds;
    Vec3 sun;  // towards the sun
    uint32_t sunColor, skyFill, groundFill;
    float hazeStart, hazeReach;
    float shadow;
    // Floor, rim wall, obstacle, inner wall, platform, ramp, rail or pillar, land.
    SurfaceStyle surfaces[8];
    std::vector<Scatter> scatter;
    const char* cornerProp;  // on the corners of the rim ("" for none), in the rim's trim
    const char* footProp;    // tufts at the foot of the rim ("" for none)
    uint32_t footTint;
    uint32_t hills;  // the far hills' colour (0: none)
};

// The ten themes of the classic levels, one for each ten levels, then the arenas' five (one a
// mode) and the menus'.
const std::vector<Theme>& Themes() {
    // clang-format off
    static const std::vector<Theme> themes = {
        {"meadow", 0x4f9fe6, 0xd6ecf8, 0.55f, {-0.5f, 0.85f, -0.55f}, 0xfff1d6, 0x9fb8d6, 0x7c8a66, 30.0f, 170.0f, 0.42f,
         {Surface(P::Grass,  0x8fd16a, 0x74bd55, 0xd9c7a0, 1.0f, 0.09f),
          Surface(P::Stones, 0xe9dcc0, 0xb9a98a, 0xf7f0df, 0.42f, 0.07f),
          Surface(P::Bricks, 0xe0876f, 0xf3e3cf, 0xf7f0df, 0.3f, 0.1f, 0.25f),
          Surface(P::Stones, 0xd9cdb4, 0xa9997c, 0xf2ead8, 0.38f, 0.08f),
          Surface(P::Planks, 0xd2a26c, 0x8c6239, 0xb5834f, 0.45f, 0.12f),
          Surface(P::Planks, 0xc99660, 0x8c6239, 0xb5834f, 0.4f, 0.12f),
          Surface(P::Plain,  0xf2ead8, 0xb9a98a, 0xffffff, 1.0f, 0.05f),
          Surface(P::Grass,  0x7cc25a, 0x64aa48, 0x64aa48, 1.0f, 0.12f)},
         {{"prop_tree", 5, 0.9f, 1.5f}, {"prop_bush_flowers", 3, 0.8f, 1.3f}, {"prop_bush", 3, 0.9f, 1.4f},
          {"prop_rock", 1.5f, 0.6f, 1.4f}, {"prop_pine", 2, 1.0f, 1.6f}},
         "prop_post_tint", "prop_flowers", 0xffffff, 0x8fb6a8},
        {"beach", 0x3fa7e0, 0xd8f3f5, 0.35f, {-0.55f, 0.9f, -0.45f}, 0xfff4dc, 0xa6c8dc, 0x9a8f70, 35.0f, 180.0f, 0.4f,
         {Surface(P::Grass,  0xf1dca6, 0xe6cb8b, 0xe6cb8b, 1.0f, 0.06f),
          Surface(P::Plain,  0xfbf7ee, 0xd8d0c0, 0x4aa3c9, 1.0f, 0.04f, 0.0f, 0.16f),
          Surface(P::Planks, 0x55b8c2, 0x2f7f8a, 0xf2f2ea, 0.3f, 0.1f, 0.2f),
          Surface(P::Plain,  0xf6efe0, 0xd8d0c0, 0xf7a072, 1.0f, 0.05f, 0.0f, 0.14f),
          Surface(P::Planks, 0xdcb485, 0x9c7850, 0xf2f2ea, 0.42f, 0.14f),
          Surface(P::Planks, 0xd4a977, 0x9c7850, 0xf2f2ea, 0.38f, 0.14f),
          Surface(P::Plain,  0xf2f2ea, 0xc9c0ae, 0xffffff, 1.0f, 0.04f),
          Surface(P::Grass,  0xeed39a, 0xe2c182, 0xe2c182, 1.0f, 0.08f)},
         {{"prop_palm", 5, 0.9f, 1.4f}, {"prop_rock", 2, 0.5f, 1.2f}, {"prop_bush", 1, 0.7f, 1.1f}},
         "prop_post_tint", "", 0xffffff, 0x7cc7d9},
        {"autumn", 0x5d9bd6, 0xf2dcc0, 0.45f, {-0.6f, 0.7f, -0.4f}, 0xffe2b8, 0xa9b3c6, 0x8a7460, 28.0f, 150.0f, 0.45f,
         {Surface(P::Stones, 0xc9b8a0, 0x8f7d66, 0xa88f72, 0.55f, 0.1f),
          Surface(P::Bricks, 0xb5654a, 0xe9d8c4, 0xe9d8c4, 0.26f, 0.1f),
          Surface(P::Planks, 0xa8743f, 0x6b4426, 0xe9d8c4, 0.32f, 0.12f, 0.15f),
          Surface(P::Bricks, 0xc7826a, 0xe9d8c4, 0xe9d8c4, 0.26f, 0.1f),
          Surface(P::Planks, 0xc28a52, 0x7a5230, 0x8f6440, 0.45f, 0.12f),
          Surface(P::Planks, 0xb98049, 0x7a5230, 0x8f6440, 0.4f, 0.12f),
          Surface(P::Plain,  0x8f6440, 0x6b4426, 0xe9d8c4, 1.0f, 0.05f),
          Surface(P::Grass,  0xb9a04f, 0xd9822b, 0xd9822b, 1.0f, 0.14f)},
         {{"prop_tree_autumn", 6, 0.9f, 1.6f}, {"prop_pine", 3, 1.0f, 1.7f}, {"prop_bush", 2, 0.8f, 1.2f},
          {"prop_mushroom", 1, 0.6f, 1.0f}, {"prop_rock", 1, 0.6f, 1.3f}},
         "prop_post_tint", "prop_tuft_tint", 0xd9a03a, 0xb0866a},
        {"desert", 0x6db3e3, 0xf6e1bd, 0.15f, {-0.4f, 0.95f, -0.5f}, 0xfff0d0, 0xb6c2cf, 0xa88a68, 35.0f, 190.0f, 0.48f,
         {Surface(P::Tiles,  0xe8c690, 0xc99e66, 0xd9b07a, 1.5f, 0.07f),
          Surface(P::Bricks, 0xd99a66, 0xf0d2a8, 0xf3dcb9, 0.3f, 0.08f),
          Surface(P::Stones, 0xc8643f, 0xa34d2e, 0xe8b88a, 0.45f, 0.1f, 0.15f),
          Surface(P::Bricks, 0xe0a878, 0xf0d2a8, 0xf3dcb9, 0.3f, 0.08f),
          Surface(P::Tiles,  0xd7b07a, 0xb08552, 0xc48f5a, 1.0f, 0.08f),
          Surface(P::Planks, 0xc69462, 0x8c6239, 0xc48f5a, 0.4f, 0.1f),
          Surface(P::Plain,  0xf3dcb9, 0xc99e66, 0xffffff, 1.0f, 0.05f),
          Surface(P::Grass,  0xe6c28c, 0xd9a876, 0xd9a876, 1.0f, 0.1f)},
         {{"prop_cactus", 5, 0.9f, 1.6f}, {"prop_rock_red", 4, 0.7f, 1.8f}, {"prop_rock", 1, 0.6f, 1.2f}},
         "prop_post_tint", "", 0xffffff, 0xd9906a},
        {"snow", 0x7fb1df, 0xeef5fb, 0.6f, {-0.45f, 0.75f, -0.6f}, 0xfff6ea, 0xbccde3, 0x9aa6b8, 22.0f, 130.0f, 0.35f,
         {Surface(P::Grass,  0xf4f8fc, 0xdfe9f4, 0xc8d8ea, 1.0f, 0.08f),
          Surface(P::Bricks, 0xcfe3f2, 0xa9c6de, 0xffffff, 0.3f, 0.06f),
          Surface(P::Stones, 0x8fb8d9, 0x6f98bb, 0xffffff, 0.4f, 0.08f, 0.2f),
          Surface(P::Bricks, 0xdbe9f5, 0xa9c6de, 0xffffff, 0.3f, 0.06f),
          Surface(P::Planks, 0xa97c55, 0x6f4d30, 0xffffff, 0.42f, 0.1f),
          Surface(P::Planks, 0xa37651, 0x6f4d30, 0xffffff, 0.38f, 0.1f),
          Surface(P::Plain,  0xffffff, 0xc8d8ea, 0xffffff, 1.0f, 0.03f),
          Surface(P::Grass,  0xf2f6fb, 0xdde7f2, 0xdde7f2, 1.0f, 0.08f)},
         {{"prop_pine_snow", 7, 1.0f, 1.8f}, {"prop_snowman", 1, 0.8f, 1.1f},
          {"prop_crystal_tint", 1.5f, 0.7f, 1.4f, 0xb9e2ff}, {"prop_rock", 1, 0.6f, 1.2f}},
         "prop_post_tint", "", 0xffffff, 0xc9d8ea},
        {"ruins", 0x5a9fcf, 0xdcebe6, 0.45f, {-0.5f, 0.8f, -0.5f}, 0xfff0d8, 0x9fb6c4, 0x7a8470, 28.0f, 160.0f, 0.45f,
         {Surface(P::Stones, 0xb9b6a8, 0x8a877a, 0x9e9b8e, 0.65f, 0.12f),
          Surface(P::Bricks, 0x9fae92, 0x6f7d64, 0xd9d4c2, 0.34f, 0.1f),
          Surface(P::Stones, 0xcfc7b0, 0x9e9680, 0xe9e2d0, 0.42f, 0.1f, 0.2f),
          Surface(P::Bricks, 0xb8b49e, 0x85826f, 0xd9d4c2, 0.34f, 0.1f),
          Surface(P::Tiles,  0xd9d2bc, 0xa8a08a, 0xbdb59e, 0.9f, 0.08f),
          Surface(P::Stones, 0xd0c8b0, 0xa8a08a, 0xbdb59e, 0.4f, 0.08f),
          Surface(P::Plain,  0xe9e2d0, 0xa8a08a, 0xffffff, 1.0f, 0.05f),
          Surface(P::Grass,  0x6fa650, 0x5a8f42, 0x5a8f42, 1.0f, 0.12f)},
         {{"prop_column", 3, 0.8f, 1.3f}, {"prop_pine", 4, 1.0f, 1.7f}, {"prop_bush", 3, 0.8f, 1.3f},
          {"prop_rock", 2, 0.6f, 1.5f}},
         "prop_post_tint", "prop_tuft_tint", 0x9fd17a, 0x8aa79a},
        {"candy", 0xa98be0, 0xffe0ee, 0.5f, {-0.5f, 0.9f, -0.5f}, 0xfff0f5, 0xc9b8e6, 0xb99ab0, 32.0f, 170.0f, 0.38f,
         {Surface(P::Tiles,  0xffd6e5, 0xffffff, 0xffb3cc, 1.2f, 0.12f),
          Surface(P::Plain,  0x9be3d2, 0x6fc9b4, 0xffffff, 1.0f, 0.04f, 0.0f, 0.2f),
          Surface(P::Tiles,  0xffc857, 0xff8fab, 0xffffff, 0.5f, 0.1f, 0.55f),
          Surface(P::Plain,  0xc3b1ff, 0x9e86f0, 0xffffff, 1.0f, 0.04f, 0.0f, 0.18f),
          Surface(P::Tiles,  0xfff1a8, 0xffffff, 0xff9ec4, 0.8f, 0.08f),
          Surface(P::Planks, 0xffb86b, 0xe08a3c, 0xff9ec4, 0.38f, 0.08f),
          Surface(P::Plain,  0xffffff, 0xff9ec4, 0xff9ec4, 1.0f, 0.03f),
          Surface(P::Grass,  0xaee6a8, 0xffd1e3, 0xffd1e3, 1.0f, 0.06f)},
         {{"prop_lollipop", 4, 0.8f, 1.4f}, {"prop_mushroom", 3, 0.8f, 1.5f}, {"prop_tree_blossom", 4, 0.9f, 1.5f},
          {"prop_bush_flowers", 2, 0.8f, 1.2f}},
         "prop_post_tint", "prop_flowers", 0xffffff, 0xd9b8e6},
        {"volcano", 0x3d2b4a, 0xf2915a, 0.25f, {-0.6f, 0.6f, -0.4f}, 0xffb070, 0x8a6a80, 0x6a3a30, 22.0f, 140.0f, 0.5f,
         {Surface(P::Stones, 0x5a5560, 0x2e2a33, 0x45404a, 0.6f, 0.12f),
          Surface(P::Bricks, 0x4a4550, 0x2a262e, 0xff8a3d, 0.32f, 0.08f, 0.0f, 0.1f),
          Surface(P::Stones, 0x6e4a46, 0x3a2826, 0xff8a3d, 0.42f, 0.1f, 0.15f),
          Surface(P::Bricks, 0x5a5058, 0x2a262e, 0xff8a3d, 0.32f, 0.08f, 0.0f, 0.1f),
          Surface(P::Tiles,  0x6a6470, 0x3a3540, 0xff8a3d, 1.0f, 0.1f),
          Surface(P::Stones, 0x625c68, 0x3a3540, 0xff8a3d, 0.4f, 0.1f),
          Surface(P::Plain,  0x3a3540, 0x2a262e, 0xff8a3d, 1.0f, 0.05f),
          Surface(P::Grass,  0x3f3a44, 0xc2502a, 0xc2502a, 1.0f, 0.1f)},
         {{"prop_rock_dark", 6, 0.8f, 2.0f}, {"prop_crystal_tint", 3, 0.8f, 1.6f, 0xff7a3a}},
         "prop_post_tint", "", 0xffffff, 0x5a3a48},
        {"night", 0x14204a, 0x4a5f9e, 0.3f, {-0.4f, 0.8f, -0.6f}, 0xb8c8ff, 0x6a78b0, 0x3a4060, 25.0f, 150.0f, 0.4f,
         {Surface(P::Tiles,  0x8b93c9, 0x5a6096, 0x6f76ad, 1.0f, 0.08f),
          Surface(P::Stones, 0x7a6fa8, 0x4f4680, 0xd8d0ff, 0.4f, 0.08f),
          Surface(P::Bricks, 0x5fa8a0, 0x3a7a74, 0xd8d0ff, 0.3f, 0.08f, 0.25f),
          Surface(P::Stones, 0x8a7fb8, 0x5a5090, 0xd8d0ff, 0.4f, 0.08f),
          Surface(P::Planks, 0x9a7fb0, 0x5f4a78, 0xd8d0ff, 0.42f, 0.1f),
          Surface(P::Planks, 0x9077a8, 0x5f4a78, 0xd8d0ff, 0.38f, 0.1f),
          Surface(P::Plain,  0xd8d0ff, 0x8a7fb8, 0xffffff, 1.0f, 0.04f),
          Surface(P::Grass,  0x3f6a6a, 0x4f7f6a, 0x4f7f6a, 1.0f, 0.1f)},
         {{"prop_tree_night", 5, 0.9f, 1.6f}, {"prop_lantern", 2, 1.0f, 1.3f},
          {"prop_crystal_tint", 2, 0.8f, 1.5f, 0xc59bff}, {"prop_bush_flowers", 2, 0.8f, 1.2f}},
         "prop_lantern", "prop_flowers", 0xffffff, 0x2a3566},
        {"sky palace", 0x4d9ff0, 0xf2f7ff, 0.7f, {-0.5f, 0.9f, -0.5f}, 0xfff6e0, 0xb9cdea, 0xc9c2b0, 35.0f, 190.0f, 0.38f,
         {Surface(P::Tiles,  0xf7f4ee, 0xe2c36b, 0xe8dcc0, 1.4f, 0.05f),
          Surface(P::Plain,  0xffffff, 0xe2dccf, 0xe8c25a, 1.0f, 0.03f, 0.0f, 0.16f),
          Surface(P::Stones, 0x9cc3f0, 0x7aa3d6, 0xe8c25a, 0.42f, 0.08f, 0.2f),
          Surface(P::Plain,  0xf4f0e6, 0xe2dccf, 0xe8c25a, 1.0f, 0.03f, 0.0f, 0.16f),
          Surface(P::Tiles,  0xeae4f7, 0xc9b8e6, 0xe8c25a, 1.0f, 0.06f),
          Surface(P::Tiles,  0xe6dff5, 0xc9b8e6, 0xe8c25a, 0.8f, 0.06f),
          Surface(P::Plain,  0xf7f2e6, 0xe2dccf, 0xe8c25a, 1.0f, 0.03f),
          Surface(P::Grass,  0xf4f8ff, 0xd9e6f7, 0xd9e6f7, 1.0f, 0.1f)},
         {{"prop_column", 4, 0.9f, 1.4f}, {"prop_crystal_tint", 2, 0.8f, 1.5f, 0xffe08a},
          {"prop_tree_blossom", 3, 0.9f, 1.4f}},
         "prop_post_tint", "", 0xffffff, 0xffffff},
        // ---- The arenas: collect diamonds, one diamond, catch, diamond rain, jumpy diamonds.
        {"stadium", 0x3f93e0, 0xd2e9f8, 0.5f, {-0.5f, 0.85f, -0.5f}, 0xfff2dc, 0xa6bcd6, 0x7c8a70, 30.0f, 170.0f, 0.42f,
         {Surface(P::Tiles,  0x6cc7a0, 0x58b08c, 0x58b08c, 2.0f, 0.04f),
          Surface(P::Plain,  0x3a6fd8, 0x2a55aa, 0xffffff, 1.0f, 0.03f, 0.0f, 0.22f),
          Surface(P::Plain,  0xff9f43, 0xd97a25, 0xffffff, 1.0f, 0.04f, 0.45f, 0.16f),
          Surface(P::Plain,  0xf7f7f2, 0xd8d8d0, 0x3a6fd8, 1.0f, 0.03f, 0.0f, 0.2f),
          Surface(P::Tiles,  0xf2f2ea, 0xd0d0c8, 0x3a6fd8, 1.0f, 0.04f),
          Surface(P::Tiles,  0xe8e8e0, 0xd0d0c8, 0x3a6fd8, 0.8f, 0.04f),
          Surface(P::Plain,  0xffffff, 0xd0d0c8, 0x3a6fd8, 1.0f, 0.03f),
          Surface(P::Grass,  0x76c25e, 0x62ad4c, 0x62ad4c, 1.0f, 0.1f)},
         {{"prop_tree", 4, 1.0f, 1.6f}, {"prop_bush", 3, 0.9f, 1.3f}, {"prop_lantern", 1, 1.4f, 1.8f}},
         "prop_post_tint", "", 0xffffff, 0x8fb6a8},
        {"jungle temple", 0x4aa0c8, 0xe0f0d8, 0.45f, {-0.55f, 0.8f, -0.45f}, 0xfff0d0, 0x9fc0b8, 0x6f7a58, 25.0f, 150.0f, 0.45f,
         {Surface(P::Stones, 0xc2b48a, 0x8f8260, 0xa89a72, 0.6f, 0.12f),
          Surface(P::Bricks, 0x8f9c6a, 0x5f6b44, 0xd9cca0, 0.32f, 0.1f),
          Surface(P::Stones, 0xb8a070, 0x7f6c48, 0xd9cca0, 0.42f, 0.1f, 0.3f),
          Surface(P::Bricks, 0xa5a67a, 0x6b6c4a, 0xd9cca0, 0.32f, 0.1f),
          Surface(P::Tiles,  0xd2c49a, 0x9e9070, 0xa89a72, 0.9f, 0.08f),
          Surface(P::Stones, 0xc8ba90, 0x9e9070, 0xa89a72, 0.4f, 0.08f),
          Surface(P::Plain,  0xd9cca0, 0x8f8260, 0xffffff, 1.0f, 0.05f),
          Surface(P::Grass,  0x5ea244, 0x4a8a36, 0x4a8a36, 1.0f, 0.12f)},
         {{"prop_palm", 4, 0.9f, 1.5f}, {"prop_tree", 3, 1.0f, 1.7f}, {"prop_bush", 4, 0.9f, 1.4f},
          {"prop_column", 1, 0.8f, 1.2f}},
         "prop_post_tint", "prop_tuft_tint", 0x8fd16a, 0x6f9a80},
        {"boardwalk", 0x3aa0e8, 0xd8f0f8, 0.4f, {-0.5f, 0.9f, -0.5f}, 0xfff4dc, 0xa6c8dc, 0x9a8f70, 32.0f, 180.0f, 0.4f,
         {Surface(P::Planks, 0xd8b084, 0x9c7850, 0xb48a5e, 0.5f, 0.12f),
          Surface(P::Plain,  0xf7f4ec, 0xd8d0c0, 0xe05d5d, 1.0f, 0.04f, 0.0f, 0.2f),
          Surface(P::Planks, 0x4fa3c8, 0x2f6f8a, 0xf7f4ec, 0.3f, 0.1f, 0.2f),
          Surface(P::Plain,  0xf0ebe0, 0xd8d0c0, 0x4fa3c8, 1.0f, 0.04f, 0.0f, 0.18f),
          Surface(P::Planks, 0xc9a070, 0x8c6a44, 0xf7f4ec, 0.42f, 0.12f),
          Surface(P::Planks, 0xc29868, 0x8c6a44, 0xf7f4ec, 0.38f, 0.12f),
          Surface(P::Plain,  0xf7f4ec, 0xc9c0ae, 0xffffff, 1.0f, 0.04f),
          Surface(P::Grass,  0xecd49c, 0xe0c186, 0xe0c186, 1.0f, 0.08f)},
         {{"prop_palm", 5, 0.9f, 1.4f}, {"prop_rock", 2, 0.5f, 1.1f}, {"prop_lantern", 1, 1.2f, 1.5f}},
         "prop_post_tint", "", 0xffffff, 0x7cc7d9},
        {"highland", 0x5f7f9f, 0xd8dee6, 1.0f, {-0.45f, 0.8f, -0.55f}, 0xf0eee8, 0xa8b4c4, 0x7a7f78, 24.0f, 140.0f, 0.35f,
         {Surface(P::Stones, 0xb0b4b0, 0x7f847f, 0x969b96, 0.6f, 0.1f),
          Surface(P::Bricks, 0x8f9aa6, 0x646d78, 0xdfe4ea, 0.32f, 0.08f),
          Surface(P::Stones, 0x6f8fa8, 0x4a6a84, 0xdfe4ea, 0.42f, 0.1f, 0.3f),
          Surface(P::Bricks, 0x9fa8b2, 0x6f7880, 0xdfe4ea, 0.32f, 0.08f),
          Surface(P::Planks, 0x9a7f66, 0x64503e, 0xdfe4ea, 0.42f, 0.1f),
          Surface(P::Planks, 0x947a62, 0x64503e, 0xdfe4ea, 0.38f, 0.1f),
          Surface(P::Plain,  0xdfe4ea, 0x8f9aa6, 0xffffff, 1.0f, 0.04f),
          Surface(P::Grass,  0x7a9a62, 0x8aa870, 0x8aa870, 1.0f, 0.12f)},
         {{"prop_pine", 6, 1.0f, 1.8f}, {"prop_rock", 4, 0.7f, 1.8f}, {"prop_bush", 1, 0.8f, 1.1f}},
         "prop_post_tint", "prop_tuft_tint", 0xa6c48a, 0x8a98a8},
        {"crystal garden", 0x4a3a8a, 0xf0c8e0, 0.35f, {-0.5f, 0.75f, -0.5f}, 0xffe8f0, 0xa898d0, 0x7a6a90, 28.0f, 160.0f, 0.4f,
         {Surface(P::Tiles,  0xc9bff0, 0x9f92d6, 0xa89ee0, 1.2f, 0.08f),
          Surface(P::Stones, 0x8a7fc0, 0x5f5496, 0xf0e6ff, 0.4f, 0.08f),
          Surface(P::Plain,  0x5fd3c9, 0x3aa8a0, 0xf0e6ff, 1.0f, 0.04f, 0.5f, 0.16f),
          Surface(P::Stones, 0x9a90cc, 0x6a60a0, 0xf0e6ff, 0.4f, 0.08f),
          Surface(P::Tiles,  0xe6dcff, 0xb8aef0, 0xf0e6ff, 0.9f, 0.06f),
          Surface(P::Tiles,  0xdcd2f8, 0xb8aef0, 0xf0e6ff, 0.8f, 0.06f),
          Surface(P::Plain,  0xf0e6ff, 0x9a90cc, 0xffffff, 1.0f, 0.03f),
          Surface(P::Grass,  0x7f9ac0, 0xb08fd0, 0xb08fd0, 1.0f, 0.1f)},
         {{"prop_crystal_tint", 4, 0.9f, 1.8f, 0xd9a8ff}, {"prop_crystal_tint", 2, 0.8f, 1.5f, 0x8ff0e8},
          {"prop_tree_blossom", 3, 0.9f, 1.5f}, {"prop_mushroom", 1, 0.7f, 1.1f}},
         "prop_post_tint", "prop_flowers", 0xffffff, 0x8a78b8},
        // ---- The menus: the main menu's stage on a lawn, the skins' stands.
        {"menu", 0x4f9fe6, 0xd9eef9, 0.3f, {-0.35f, 0.85f, -0.7f}, 0xfff1d6, 0xa9bdd8, 0x8a9070, 40.0f, 190.0f, 0.4f,
         {Surface(P::Planks, 0xf3cf8a, 0xc99a55, 0xe0ae62, 0.42f, 0.1f),
          Surface(P::Stones, 0xe9dcc0, 0xb9a98a, 0xf7f0df, 0.42f, 0.07f),
          Surface(P::Plain,  0xe9dcc0, 0xb9a98a, 0xf7f0df, 1.0f, 0.05f),
          Surface(P::Plain,  0xe9dcc0, 0xb9a98a, 0xf7f0df, 1.0f, 0.05f),
          Surface(P::Planks, 0xf3cf8a, 0xc99a55, 0xe0ae62, 0.42f, 0.1f),
          Surface(P::Planks, 0xe7b96e, 0xb9894a, 0xd9a258, 0.42f, 0.1f),
          Surface(P::Tiles,  0xf4f0ff, 0xd9d2f0, 0xffffff, 0.5f, 0.05f),
          // The lawn: not walked on, so its top wears the trim colour and the plain program,
          // which does no pattern's work, draws it as any other would.
          Surface(P::Plain,  0x86cc62, 0x70b64f, 0x70b64f, 1.0f, 0.12f)},
         {{"prop_tree", 5, 1.0f, 1.6f}, {"prop_bush_flowers", 4, 0.9f, 1.4f}, {"prop_pine", 2, 1.0f, 1.7f},
          {"prop_bush", 2, 0.9f, 1.3f}},
         "", "prop_flowers", 0xffffff, 0x8fb6a8},
    };
    // clang-format on
    return themes;
}

enum Role { kFloor = 0, kRim, kObstacle, kInner, kPlatform, kRamp, kRail, kLand };
constexpr int kArenaThemes = 10;  // the arenas' themes follow the levels' ten

bool StartsWith(const std::string& s, const char* prefix) { return s.rfind(prefix, 0) == 0; }

// A block of the scene in world space.
struct Piece {
    const Block* block;
    std::string name;
    Vec3 lo, hi;  // world bounds
    bool walkable;
    bool turned;
};

// What a block is, by its name as the level generator, the arena tool and the menus name them,
// else by its shape.
int RoleOf(const Piece& p, Vec2 lo, Vec2 hi, float floorTop) {
    const std::string& n = p.name;
    if (StartsWith(n, "Floor")) return kFloor;
    if (StartsWith(n, "Wall North") || StartsWith(n, "Wall South") || StartsWith(n, "Wall East") ||
        StartsWith(n, "Wall West"))
        return kRim;
    if (n.find("Rail") != std::string::npos || StartsWith(n, "Pillar")) return kRail;
    if (StartsWith(n, "Ramp")) return kRamp;
    if (StartsWith(n, "Platform") || StartsWith(n, "Stage") || StartsWith(n, "Skin Stand"))
        return StartsWith(n, "Stage Step") ? kRamp : kPlatform;
    if (StartsWith(n, "Lawn")) return kLand;
    if (StartsWith(n, "Obstacle") || StartsWith(n, "Tower")) return kObstacle;
    if (StartsWith(n, "Wall") || StartsWith(n, "Passage")) return kInner;
    // By shape: walkable pieces are floors, raised ones platforms, turned ones ramps; solid ones
    // on the outer edge are the rim, thin tall ones pillars, the rest obstacles.
    if (p.walkable) return p.turned ? kRamp : (p.hi.y > floorTop + 0.2f ? kPlatform : kFloor);
    const float edge = 0.6f;
    if (p.lo.x < lo.x + edge || p.hi.x > hi.x - edge || p.lo.z < lo.y + edge ||
        p.hi.z > hi.y - edge)
        return kRim;
    const Vec3 size = p.hi - p.lo;
    if (std::max(size.x, size.z) < 1.2f && size.y > 1.5f) return kRail;
    return kObstacle;
}

// A small random number generator of its own, seeded by the scene's name: a scene's props stand
// in the same places on every run and every machine.
class Draw {
public:
    explicit Draw(const std::string& seed) {
        for (char c : seed) state_ = (state_ ^ static_cast<uint8_t>(c)) * 1099511628211ull;
    }
    float Next() {  // 0..1
        state_ ^= state_ >> 33;
        state_ *= 0xff51afd7ed558ccdull;
        state_ ^= state_ >> 33;
        state_ += 0x9e3779b97f4a7c15ull;
        return static_cast<float>((state_ >> 40) & 0xffffff) / 16777215.0f;
    }
    float Range(float a, float b) { return a + (b - a) * Next(); }

private:
    uint64_t state_ = 1469598103934665603ull;
};

const Scatter& Pick(const std::vector<Scatter>& list, float r) {
    float total = 0.0f;
    for (const Scatter& s : list) total += s.weight;
    float at = r * total;
    for (const Scatter& s : list) {
        if (at < s.weight) return s;
        at -= s.weight;
    }
    return list.back();
}

Vec4 Tint(uint32_t rgb) { return Vec4(Colour(rgb), 1.0f); }

}  // namespace

int ThemeOfScene(const std::string& scene) {
    if (StartsWith(scene, "Level ")) {
        const int n = std::atoi(scene.c_str() + 6);
        if (n >= 1) return std::min((n - 1) / 10, 9);
    }
    const char* stems[] = {"Collect Diamonds", "One Diamond", "Catch", "Diamond Rain",
                           "Jumpy Diamonds"};
    for (int i = 0; i < 5; ++i)
        if (StartsWith(scene, stems[i])) return kArenaThemes + i;
    if (scene == "Main Menu" || scene == "Skins") return kArenaThemes + 5;
    return 0;
}

const char* ThemeName(int theme) {
    const auto& themes = Themes();
    return themes[static_cast<size_t>(std::clamp(theme, 0, static_cast<int>(themes.size()) - 1))]
        .name;
}

SceneLook MakeSceneLook(World& world) {
    SceneLook look;
    // 1. The scene's blocks, in world space.
    std::vector<Piece> pieces;
    for (auto& o : world.objects()) {
        if (o->destroyPending() || !o->activeInHierarchy()) continue;
        const Block* b = o->GetComponent<Block>();
        if (!b) continue;
        const glm::mat4 m = o->transform().LocalToWorld() * glm::scale(glm::mat4(1.0f), b->size);
        Piece p{b, o->name(), Vec3(INFINITY), Vec3(-INFINITY), b->walkable, false};
        for (int c = 0; c < 8; ++c) {
            const Vec3 q(m * Vec4((c & 1) ? 0.5f : -0.5f, (c & 2) ? 0.5f : -0.5f,
                                  (c & 4) ? 0.5f : -0.5f, 1.0f));
            p.lo = glm::min(p.lo, q);
            p.hi = glm::max(p.hi, q);
        }
        const Vec3 e = o->transform().eulerAngles();
        p.turned = std::fabs(std::remainder(e.x, 360.0f)) > 0.5f ||
                   std::fabs(std::remainder(e.z, 360.0f)) > 0.5f;
        if (std::isfinite(p.lo.x + p.hi.x + p.lo.y + p.hi.y + p.lo.z + p.hi.z))
            pieces.push_back(std::move(p));
    }
    if (pieces.empty()) return look;  // nothing of the world to dress: the plain look

    // 2. The theme and its light.
    const Theme& t = Themes()[static_cast<size_t>(ThemeOfScene(world.activeSceneName()))];
    look.styled = true;
    look.skyTop = Colour(t.skyTop);
    look.skyHorizon = Colour(t.skyHorizon);
    look.sunDirection = glm::normalize(t.sun);
    look.sunColor = Colour(t.sunColor) * 0.62f;
    look.skyFill = Colour(t.skyFill) * 0.85f;
    look.groundFill = Colour(t.groundFill) * 0.75f;
    look.hazeStart = t.hazeStart;
    look.hazeReach = t.hazeReach;
    look.shadowStrength = t.shadow;
    look.contactShade = 0.45f;
    look.surfaces.assign(std::begin(t.surfaces), std::end(t.surfaces));
    // Grass floors are mown in stripes; the land round them is left wild.
    if (look.surfaces[kFloor].pattern == SurfacePattern::Grass)
        look.surfaces[kFloor].stripes = 0.05f;

    // 3. The arena's footprint, its floor's height and each block's role.
    Vec2 lo(INFINITY), hi(-INFINITY);
    float floorTop = INFINITY, landTop = INFINITY;
    for (const Piece& p : pieces) {
        if (StartsWith(p.name, "Lawn")) {
            landTop = std::min(landTop, p.hi.y);
            continue;
        }
        lo = glm::min(lo, Vec2(p.lo.x, p.lo.z));
        hi = glm::max(hi, Vec2(p.hi.x, p.hi.z));
        if (p.walkable && !p.turned) floorTop = std::min(floorTop, p.hi.y);
    }
    if (!std::isfinite(lo.x)) {
        for (const Piece& p : pieces) {
            lo = glm::min(lo, Vec2(p.lo.x, p.lo.z));
            hi = glm::max(hi, Vec2(p.hi.x, p.hi.z));
        }
    }
    if (!std::isfinite(floorTop)) floorTop = 0.0f;
    auto roles = std::make_shared<std::unordered_map<const Block*, int>>();
    for (const Piece& p : pieces) (*roles)[p.block] = RoleOf(p, lo, hi, floorTop);
    look.surfaceOf = [roles](const Block& b) {
        const auto it = roles->find(&b);
        return it == roles->end() ? (b.walkable ? kFloor : kObstacle) : it->second;
    };
    look.ground = true;
    look.groundHeight = std::isfinite(landTop) ? landTop - 0.02f : floorTop - 0.08f;
    look.groundSurface = kLand;

    // 4. Props. Skins' stands stand in their own little views: nothing round them.
    if (world.activeSceneName() == "Skins") {
        look.ground = false;
        return look;
    }
    Draw draw(world.activeSceneName());
    const bool menu = std::isfinite(landTop);
    // A point the props must keep clear of: inside the arena, or (the menu) in front of the
    // stage, between it and the camera.
    auto clear = [&](Vec2 q, float margin) {
        if (q.x > lo.x - margin && q.x < hi.x + margin && q.y > lo.y - margin &&
            q.y < hi.y + margin)
            return false;
        if (menu && q.y < hi.y + 4.0f + 0.15f * std::fabs(q.x) && std::fabs(q.x) < 14.0f)
            return false;
        return true;
    };
    const Vec2 middle = (lo + hi) * 0.5f;
    // Props stand on the land (on the menu's lawn, which lies a little above it).
    const float ground = std::isfinite(landTop) ? landTop : look.groundHeight;
    // How far a prop reaches out from where it stands.
    auto reachOf = [](const char* mesh, float scale) {
        const int index = FindMesh(mesh);
        return index > 0 ? MeshAt(index).mesh.radius * scale : scale;
    };
    // Round the arena: a jittered grid, thick near the rim and thinning out with distance.
    constexpr float kCell = 3.8f;
    const float reach = menu ? 22.0f : 15.0f;
    for (float z = lo.y - reach; z < hi.y + reach; z += kCell)
        for (float x = lo.x - reach; x < hi.x + reach; x += kCell) {
            // Each draw a statement of its own: a call's arguments have no set order, and the
            // compilers differ (these keep the order the desktop's compiler took, z first).
            const float jitterZ = draw.Range(0.0f, kCell);
            const Vec2 q(x + draw.Range(0.0f, kCell), z + jitterZ);
            const float roll = draw.Next(), kind = draw.Next(), size = draw.Next(),
                        turn = draw.Next();
            const Vec2 out = glm::max(glm::max(lo - q, q - hi), Vec2(0.0f));
            const float away = std::max(out.x, out.y);
            const float chance = menu ? 0.32f : std::clamp(0.55f - away * 0.04f, 0.06f, 0.55f);
            if (roll > chance) continue;
            const Scatter& s = Pick(t.scatter, kind);
            const float grow = 1.0f + std::min(away, 20.0f) * 0.02f;
            const float k = (s.minScale + (s.maxScale - s.minScale) * size) * grow;
            // Nothing hangs over the rim.
            if (!clear(q, 0.8f + reachOf(s.mesh, k))) continue;
            look.props.push_back(
                {s.mesh, Vec3(q.x, ground, q.y), turn * 360.0f, Vec3(k), Tint(s.tint)});
        }
    // Clouds high up, as many as the theme's sky has.
    const int clouds = static_cast<int>(std::lround(t.clouds * 14.0f));
    for (int i = 0; i < clouds; ++i) {
        const float a = draw.Range(0.0f, 2.0f * kPi);
        const Vec2 q = middle + Vec2(std::sin(a), std::cos(a)) * draw.Range(90.0f, 170.0f);
        const float k = draw.Range(9.0f, 17.0f);
        look.props.push_back({"prop_cloud" + std::to_string(i % 2) + "_tint",
                              Vec3(q.x, ground + draw.Range(32.0f, 60.0f), q.y),
                              draw.Range(0.0f, 360.0f), Vec3(k, k * draw.Range(0.7f, 1.0f), k),
                              Vec4(1.0f)});
    }
    // Far hills all round, in the theme's far colour (the haze melts them into the sky).
    if (t.hills) {
        const float radius = 150.0f;
        const int hills = 14;
        for (int i = 0; i < hills; ++i) {
            const float a = 2.0f * kPi * (static_cast<float>(i) + draw.Range(-0.3f, 0.3f)) / hills;
            const Vec2 q = middle + Vec2(std::sin(a), std::cos(a)) * (radius + draw.Range(-20, 25));
            const float depth = draw.Range(40, 70), height = draw.Range(22, 48);
            const Vec3 size(draw.Range(55, 90), height, depth);
            look.props.push_back({"prop_hill" + std::to_string(i % 3) + "_tint",
                                  Vec3(q.x, ground - 1.0f, q.y), a * 180.0f / kPi + 90.0f, size,
                                  Tint(t.hills)});
        }
    }
    if (menu) {
        // Flowers on the lawn in front of the stage, clear of the middle (drawn from their own
        // sequence, so that they stand where they do whatever the props behind take).
        Draw petals(world.activeSceneName() + " flowers");
        for (int i = 0; i < 14; ++i) {
            const float z = petals.Range(lo.y - 5.5f, lo.y - 0.8f);
            const Vec3 q(petals.Range(-7.5f, 7.5f), ground, z);
            if (std::fabs(q.x) < 1.2f) continue;
            look.props.push_back({"prop_flowers", q, petals.Range(0.0f, 360.0f),
                                  Vec3(petals.Range(1.6f, 2.4f)), Vec4(1.0f)});
        }
        return look;
    }

    // On the rim: a post (or lantern) on each corner and along long walls, in the rim's trim.
    for (const Piece& p : pieces) {
        if ((*roles)[p.block] != kRim || !*t.cornerProp) continue;
        const bool alongX = p.hi.x - p.lo.x > p.hi.z - p.lo.z;
        const float length = alongX ? p.hi.x - p.lo.x : p.hi.z - p.lo.z;
        const float thick = alongX ? p.hi.z - p.lo.z : p.hi.x - p.lo.x;
        const int gaps = std::max(1, static_cast<int>(std::round(length / 10.0f)));
        for (int i = 0; i <= gaps; ++i) {
            const float f = (static_cast<float>(i) / gaps) * (length - thick) + thick * 0.5f;
            const Vec3 at = alongX ? Vec3(p.lo.x + f, p.hi.y, (p.lo.z + p.hi.z) * 0.5f)
                                   : Vec3((p.lo.x + p.hi.x) * 0.5f, p.hi.y, p.lo.z + f);
            const bool lantern = std::string(t.cornerProp) == "prop_lantern";
            const float k = lantern ? 0.9f : thick * 1.05f;
            look.props.push_back({t.cornerProp, at, 0.0f, Vec3(k, lantern ? 0.8f : 0.8f, k),
                                  lantern ? Vec4(1.0f) : Vec4(t.surfaces[kRim].trim, 1.0f)});
        }
    }
    // At the foot of the rim, where the floor is open: tufts a little way out from the wall.
    if (*t.footProp) {
        auto open = [&](Vec3 q) {
            for (const Piece& p : pieces) {
                const int role = (*roles)[p.block];
                if (role == kFloor || role == kLand) continue;
                if (q.x > p.lo.x - 0.5f && q.x < p.hi.x + 0.5f && q.z > p.lo.z - 0.5f &&
                    q.z < p.hi.z + 0.5f && p.hi.y > floorTop + 0.05f && role != kRim)
                    return false;
            }
            return true;
        };
        for (const Piece& p : pieces) {
            if ((*roles)[p.block] != kRim) continue;
            const bool alongX = p.hi.x - p.lo.x > p.hi.z - p.lo.z;
            // The inner face, towards the middle of the arena.
            const Vec3 c = (p.lo + p.hi) * 0.5f;
            const float face = alongX ? (c.z < middle.y ? p.hi.z + 0.22f : p.lo.z - 0.22f)
                                      : (c.x < middle.x ? p.hi.x + 0.22f : p.lo.x - 0.22f);
            const float from = alongX ? p.lo.x + 1.5f : p.lo.z + 1.5f;
            const float to = alongX ? p.hi.x - 1.5f : p.hi.z - 1.5f;
            for (float s = from + draw.Range(0.0f, 2.0f); s < to; s += draw.Range(2.2f, 4.5f)) {
                const Vec3 q = alongX ? Vec3(s, floorTop, face) : Vec3(face, floorTop, s);
                if (!open(q)) continue;
                look.props.push_back({t.footProp, q, draw.Range(0.0f, 360.0f),
                                      Vec3(draw.Range(1.4f, 2.0f)), Tint(t.footTint)});
            }
        }
    }
    return look;
}

void RegisterSceneLooks() { SetSceneLookMaker(MakeSceneLook); }

}  // namespace glint
