#!/usr/bin/env python3
"""Writes the four menu scenes: assets/scenes/Main Menu.json, Level Choose.json, Shop.json and
Skins.json.

The chooser holds a hundred level buttons with their lock overlays, which nobody should write by
hand, and the four screens share one look (header, cards, buttons, colours); this script is
where that look is kept. Run it after changing a menu and commit the scenes it writes:

    python3 tools/menu_scenes.py            # writes the scenes
    python3 tools/menu_scenes.py --check    # fails when a committed scene differs

Layout is in units of the 1280 x 720 reference screen (assets/README.md). Everything is laid
out for landscape; a PortraitLayout component says where an object goes on an upright phone.
"""
import argparse
import json
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
ASSETS = ROOT / "assets"

LEVELS = 100
# How much larger the menus' contents are drawn on an upright screen, where the 1280-unit-wide
# reference is squeezed into the short side.
UPRIGHT = 1.5
LEVEL_COLUMNS, LEVEL_ROWS = 5, 4
LEVELS_PER_PAGE = LEVEL_COLUMNS * LEVEL_ROWS
# Shop prices in coins, bound as the argument of each purchase button.
PRICES = {"Speed": 30, "Jump": 40, "Map": 20, "MG": 50}
# Experience levels at which the modes of the mode list and skins 1 to 3 open.
MODE_UNLOCK_LEVEL = [1, 2, 5, 10, 15]
SKIN_UNLOCK_LEVEL = [None, 2, 5, 10]

# Colours.
INK = "#23304a"
CARD = "#ffffffee"
HEADER = "#1d2b5399"
SHADE = "#1d2b53b8"
LOCKED = "#8d97bb"
GREEN = "#3ccf6e"
PINK = "#ff5a7a"
ORANGE = "#ff9f43"
VIOLET = "#7b6cff"
BLUE = "#3a86ff"
YELLOW = "#ffc933"


# ---- Building blocks --------------------------------------------------------------------------


def obj(name, components=(), children=(), **keys):
    o = {"name": name}
    o.update(keys)
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def place(anchor=(0.5, 0.5), anchor_max=None, pivot=None, pos=(0, 0), size=(100, 100)):
    """Layout fields: equal anchors give a fixed size; different anchors stretch."""

    def r(v):
        return [round(x, 4) for x in v]

    anchor, pos, size = r(anchor), r(pos), r(size)
    anchor_max = r(anchor_max) if anchor_max is not None else None
    pivot = r(pivot) if pivot is not None else None
    return {
        "anchorMin": list(anchor),
        "anchorMax": list(anchor_max if anchor_max is not None else anchor),
        "pivot": list(pivot if pivot is not None else anchor),
        "position": list(pos),
        "size": list(size),
    }


def fill(margin=0):
    """Stretches over the whole parent, less a margin on every side."""
    return place((0, 0), (1, 1), (0.5, 0.5), (0, 0), (-2 * margin, -2 * margin))


def panel(layout, color, radius=0, raycast=False):
    c = {"type": "Panel", **layout, "color": color, "raycastTarget": raycast}
    if radius:
        c["cornerRadius"] = radius
    return c


def image(layout, picture="", color="#ffffff", **extra):
    c = {"type": "Image", **layout, "color": color, "raycastTarget": False}
    if picture:
        c["picture"] = picture
    c.update(extra)
    return c


def label(layout, text, size=32, color="#ffffff", bold=False, align="center"):
    c = {"type": "TextLabel", **layout, "text": text, "fontSize": size, "color": color}
    if bold:
        c["bold"] = True
    if align != "center":
        c["align"] = align
    return c


def bind(target, component, operation, arg=None):
    b = {"target": target, "component": component, "operation": operation}
    if arg is not None:
        b["arg"] = arg
    return b


def button(layout, color, on_click, picture="", text="", font=34, radius=26, interactable=True):
    c = {"type": "Button", **layout, "color": color, "cornerRadius": radius, "onClick": on_click}
    if picture:
        c["picture"] = picture
    if text:
        c["label"] = text
        c["fontSize"] = font
    if not interactable:
        c["interactable"] = False
    return c


def keys(*names):
    return {"type": "KeyShortcut", "keys": list(names)}


def portrait(scale=None, **fields):
    """Where the object goes on an upright screen; `scale` enlarges what is inside it."""
    c = {"type": "PortraitLayout"}
    for k, v in fields.items():
        c[k] = [round(x, 4) for x in v]
    if scale is not None:
        c["scale"] = scale
    return c


def screen_root(name, children):
    """A transparent full-screen widget that holds a screen's widgets."""
    return obj(name, [panel(fill(), "#00000000")], children)


def header(title, back_target, back_component, back_operation, extra=()):
    """The bar along the top: the back button (escape too), the title, and what `extra` adds."""
    return obj(
        "Header",
        [panel(place((0, 0), (1, 0), (0.5, 0), (0, 0), (0, 116)), HEADER),
         portrait(UPRIGHT, size=(0, 116 * UPRIGHT))],
        [
            obj(
                "BackButton",
                [
                    button(
                        place((0, 0.5), pivot=(0, 0.5), pos=(24, 0), size=(92, 92)),
                        ORANGE,
                        [bind(back_target, back_component, back_operation)],
                        picture="back",
                        radius=28,
                    ),
                    keys("escape"),
                ],
            ),
            obj("Title", [label(place((0.5, 0.5), size=(640, 90)), title, 60, bold=True)]),
            *extra,
        ],
    )


def music():
    return obj("Menu Music", template="Menu Music")


def scene(about, clear, objects):
    return {"about": about, "navigation": False, "clearColor": clear, "objects": objects}


def floor_block(name, position, size, color):
    return obj(name, [{"type": "Block", "size": size, "color": color, "walkable": True}],
               position=position)


def unique_keys(pairs):
    """A JSON object's pairs as a dict, refusing a key given twice: the game refuses such a file,
    so reading it here as if the last value won would hide the fault."""
    seen = set()
    for key, _ in pairs:
        if key in seen:
            raise ValueError(f"the key {key!r} appears twice in one object")
        seen.add(key)
    return dict(pairs)


def read_shared(name):
    path = ASSETS / "shared" / f"{name}.json"
    try:
        return json.loads(path.read_text(), object_pairs_hook=unique_keys)
    except ValueError as e:
        sys.exit(f"{path}: {e}")


# ---- Main Menu --------------------------------------------------------------------------------


def main_menu():
    characters = []
    xs = [-2.7, -0.9, 0.9, 2.7]
    for k, x in enumerate(xs):
        characters.append(
            obj(
                f"Menu Character {k}",
                [
                    {"type": "Animator",
                     "states": ["Idle", "Running", "Jumping", "Winning", "Losing"],
                     "defaultState": "Idle"},
                    {"type": "MeshRenderer", "mesh": f"character{k}"},
                ],
                position=[x, 0, 0.6 if k in (0, 3) else 0],
                rotation=[0, 180 + (12 if k < 2 else -12), 0],
            ))
    xp_panel = obj(
        "EXP Panel",
        [panel(place((0, 0), pos=(24, 24), size=(470, 128)), HEADER, radius=30),
         portrait(UPRIGHT, size=(470 * UPRIGHT, 128 * UPRIGHT))],
        [
            obj("EXP Star", [image(place((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(100, 100)),
                                   "star")]),
            obj("EXPLevelText", [label(place((0, 0), pivot=(0, 0), pos=(124, 12), size=(330, 54)),
                                       "Level 1", 44, bold=True, align="left")]),
            obj(
                "Progress Track",
                [panel(place((0, 0), pivot=(0, 0), pos=(124, 72), size=(324, 40)), "#0b1330aa",
                       radius=20)],
                [
                    obj("ProgressBar", [image(fill(4), "", GREEN, fill="horizontal",
                                              fillAmount=0.0, cornerRadius=16)]),
                    obj("ProgressText", [label(fill(), "0 / 10", 28, bold=True)]),
                ],
            ),
        ],
    )
    canvas = screen_root(
        "Canvas",
        [
            obj("Title", [label(place((0.5, 0), pivot=(0.5, 0), pos=(0, 22), size=(520, 130)),
                                "Glint", 112, "#ffd23f", bold=True),
                          portrait(UPRIGHT, position=(0, 250), size=(780, 195))]),
            xp_panel,
            obj("MuteBTN", [
                button(place((1, 0), pos=(-24, 24), size=(112, 112)), HEADER,
                       [bind("Canvas", "MainMenuManager", "MuteButton")], picture="sound_on",
                       radius=32),
                portrait(UPRIGHT, size=(112 * UPRIGHT, 112 * UPRIGHT)),
            ]),
            obj("ShopButton", [
                button(place((0.5, 1), pos=(-350, -36), size=(270, 116)), ORANGE,
                       [bind("Canvas", "MainMenuManager", "ShopBTN")], "shop", "Shop", 42),
                portrait(UPRIGHT, position=(-300, -40), size=(270 * UPRIGHT, 116 * UPRIGHT)),
            ]),
            obj("StartButton", [
                button(place((0.5, 1), pos=(0, -30), size=(380, 136)), GREEN,
                       [bind("Canvas", "MainMenuManager", "StartBTN")], "play", "Play", 58,
                       radius=34),
                portrait(UPRIGHT, position=(0, -250), size=(380 * UPRIGHT, 136 * UPRIGHT)),
                keys("enter", "space"),
            ]),
            obj("SkinsButton", [
                button(place((0.5, 1), pos=(350, -36), size=(270, 116)), VIOLET,
                       [bind("Canvas", "MainMenuManager", "SkinsBTN")], "skins", "Skins", 42),
                portrait(UPRIGHT, position=(300, -40), size=(270 * UPRIGHT, 116 * UPRIGHT)),
            ]),
        ],
    )
    canvas["components"] += [
        {"type": "MainMenuManager", "MuteBTN": "MuteBTN", "MuteVisuals": ["sound_off", "sound_on"],
         "EXPLevelText": "EXPLevelText", "ProgressText": "ProgressText",
         "ProgressBar": "ProgressBar"},
        {"type": "DanceMainMenuScript",
         "Characters": [f"Menu Character {k}" for k in range(4)]},
    ]
    return scene(
        "The main menu and first screen: the four characters dance on a stage; the experience "
        "level and its progress, the sound switch, and the way to the chooser, shop and skins. "
        "Written by tools/menu_scenes.py.",
        "#7ec8f5",
        [
            obj("Main Camera",
                [{"type": "Camera", "fieldOfView": 40, "clearColor": "#7ec8f5"},
                 portrait(localPosition=(0, 1.5, -17.5), localRotation=(2, 0, 0))],
                position=[0, 1.6, -7.6], rotation=[6, 0, 0]),
            floor_block("Stage", [0, -0.2, 0.4], [7.6, 0.4, 3.2], "#ffe29a"),
            floor_block("Stage Step", [0, -0.45, -1.4], [8.4, 0.4, 1.2], "#f6c26b"),
            obj("Lawn", [{"type": "Block", "size": [80, 1, 60], "color": "#8fd694"}],
                position=[0, -1.2, 20]),
            *characters,
            canvas,
            music(),
        ],
    )


# ---- Level Choose -----------------------------------------------------------------------------


def level_button(n, column, row):
    cell = place((column / LEVEL_COLUMNS, row / LEVEL_ROWS),
                 ((column + 1) / LEVEL_COLUMNS, (row + 1) / LEVEL_ROWS), (0.5, 0.5), (0, 0),
                 (-18, -18))
    # Opaque, and a little taller than the face, so it hides the number and the lip below.
    lock = obj(
        f"Lock {n}",
        [panel(place((0, 0), (1, 1), (0.5, 0), (0, 0), (0, 6)), LOCKED, radius=24)],
        [obj(f"Lock Picture {n}", [image(place((0.5, 0.5), pos=(0, -9), size=(54, 54)), "lock")]),
         obj(f"Lock Number {n}", [label(place((0.5, 1), pos=(0, -2), size=(100, 28)), str(n), 22,
                                        "#ffffffd0", bold=True)])],
    )
    return obj(
        f"Level {n} Button",
        [button(cell, YELLOW, [bind("Chooser", "LevelChooseManager", "Button", n)], text=str(n),
                font=46, radius=24)],
        [lock],
    )


def level_pages():
    pages = []
    for p in range(LEVELS // LEVELS_PER_PAGE):
        buttons = []
        for i in range(LEVELS_PER_PAGE):
            n = p * LEVELS_PER_PAGE + i + 1
            buttons.append(level_button(n, i % LEVEL_COLUMNS, i // LEVEL_COLUMNS))
        pages.append(obj(f"Level Page {p + 1}", [panel(fill(), "#00000000")], buttons,
                         shown=(p == 0)))
    return pages


def levels_card():
    page_count = LEVELS // LEVELS_PER_PAGE
    dots = [
        obj(f"Page Dot {p + 1}",
            [panel(place((0.5, 0.5), pos=((p - (page_count - 1) / 2) * 34, 0), size=(20, 20)),
                   "#7b8bb8", radius=10)])
        for p in range(page_count)
    ]
    pager = obj(
        "Level Pager",
        [panel(place((0, 1), (1, 1), (0.5, 1), (0, -14), (-32, 76)), "#00000000")],
        [
            obj("PreviousPage", [
                button(place((0, 0.5), pivot=(0, 0.5), size=(100, 72)), BLUE,
                       [bind("Level Pages", "PageView", "PreviousPage")], "arrow_left",
                       radius=22),
                keys("left"),
            ]),
            *dots,
            obj("NextPage", [
                button(place((1, 0.5), pivot=(1, 0.5), size=(100, 72)), BLUE,
                       [bind("Level Pages", "PageView", "NextPage")], "arrow_right", radius=22),
                keys("right"),
            ]),
        ],
    )
    pages = level_pages()
    view = obj(
        "Level Pages",
        [{"type": "PageView", **place((0, 0), (1, 1), (0.5, 0), (0, 76), (-28, -176)),
          "pages": [p["name"] for p in pages], "previousButton": "PreviousPage",
          "nextButton": "NextPage", "markers": [d["name"] for d in dots],
          "markerColor": "#c3cbe3", "currentMarkerColor": BLUE}],
        pages,
    )
    return section(
        "Levels", "Classic Levels", place((0, 0), (0.58, 1), (0, 0), (24, 136), (-36, -160)),
        portrait(1.6, anchorMin=(0, 0), anchorMax=(1, 0.56), pivot=(0, 0), position=(24, 200),
                 size=(-48, -212)),
        [view, pager])


def section(name, heading, layout, upright, children):
    """One of the chooser's two white cards, with its heading."""
    return obj(
        f"{name} Card",
        [panel(layout, CARD, radius=34), upright],
        [obj(f"{name} Heading", [label(place((0, 0), (1, 0), (0.5, 0), (0, 10), (-40, 60)),
                                       heading, 42, INK, bold=True)]),
         *children],
    )


MODE_COLOURS = [BLUE, GREEN, "#00a6d6", PINK, "#9b5de5"]
MODE_PICTURES = ["mode_collect", "mode_catch", "mode_rain", "mode_one", "mode_jumpy"]


def modes_card(names):
    rows = len(names) + 1
    entries = []

    def row(r):
        return place((0, r / rows), (1, (r + 1) / rows), (0.5, 0.5), (0, 0), (0, -14))

    offer = [bind("Chooser", "LevelChooseManager", "RecieveModeIndex", None),
             bind("Dummy Offer", "MenuPanel", "Show")]
    for i, name in enumerate(names):
        click = [dict(offer[0], arg=i), offer[1]]
        # The covering layer: opaque, with the mode's name dimmed and the level that opens it.
        layer = obj(
            f"Mode Layer {i}",
            [panel(place((0, 0), (1, 1), (0.5, 0), (0, 0), (0, 6)), LOCKED, radius=26)],
            [
                obj(f"Mode Layer Lock {i}",
                    [image(place((0, 0.5), pivot=(0, 0.5), pos=(14, 0), size=(64, 64)),
                           "lock")]),
                obj(f"Mode Layer Name {i}",
                    [label(place((0, 0), (1, 1), (0, 0.5), (88, 0), (-88, 0)), name, 30,
                           "#ffffffb0", bold=True, align="left")]),
                obj(f"Mode Layer Level {i}",
                    [panel(place((1, 0.5), pivot=(1, 0.5), pos=(-12, 0), size=(96, 42)), INK,
                           radius=21)],
                    [obj(f"Mode Layer Level Text {i}",
                         [label(fill(), f"Lv {MODE_UNLOCK_LEVEL[i]}", 24, "#ffd23f",
                                bold=True)])]),
            ],
        )
        entries.append(obj(
            f"Mode {name}",
            [button(row(i), MODE_COLOURS[i], click, MODE_PICTURES[i], name, 36,
                    interactable=False)],
            [layer],
        ))
    random_click = [dict(offer[0], arg=len(names)), offer[1]]
    entries.append(obj("Mode Random", [button(row(len(names)), YELLOW, random_click, "dice",
                                              "Random Mode", 36)]))
    return section(
        "Modes", "Arena Modes", place((0.58, 0), (1, 1), (0, 0), (12, 136), (-36, -160)),
        portrait(1.6, anchorMin=(0, 0.56), anchorMax=(1, 1), pivot=(0, 0), position=(24, 12),
                 size=(-48, -36)),
        [obj("Mode List", [panel(place((0, 0), (1, 1), (0.5, 0), (0, 80), (-36, -96)),
                                 "#00000000")], entries)])


def dummy_offer():
    card = obj(
        "Dummy Card",
        [panel(place((0.5, 0.5), size=(700, 470)), "#ffffff", radius=40, raycast=True),
         portrait(1.6, size=(700 * 1.6, 470 * 1.6))],
        [
            obj("Dummy Title", [label(place((0.5, 0), pivot=(0.5, 0), pos=(0, 22), size=(600, 70)),
                                      "Bring a Friend?", 50, INK, bold=True)]),
            obj("Dummy Picture", [image(place((0.5, 0), pivot=(0.5, 0), pos=(0, 96),
                                              size=(130, 130)), "dummy")]),
            obj("Dummy Text", [label(place((0.5, 0), pivot=(0.5, 0), pos=(0, 232),
                                           size=(640, 84)),
                                     "Watch a short video and a friendly dummy\n"
                                     "joins your match to collect diamonds with you.", 28,
                                     "#4a5578")]),
            obj("DummyYes", [button(place((0.5, 1), pos=(-160, -28), size=(300, 96)), GREEN,
                                    [bind("Chooser", "LevelChooseManager", "ChooseYesForDummy")],
                                    "video_ad", "Yes!", 40)]),
            obj("DummyNo", [button(place((0.5, 1), pos=(160, -28), size=(300, 96)), "#aab4cc",
                                   [bind("Chooser", "LevelChooseManager", "ChooseNoForDummy")],
                                   text="No, thanks", font=36)]),
            obj("DummyClose", [
                button(place((1, 0), pos=(24, -24), size=(76, 76)), PINK,
                       [bind("Dummy Offer", "MenuPanel", "Hide")], "close", radius=38),
                keys("escape"),
            ]),
        ],
    )
    return obj(
        "Dummy Offer",
        [panel(fill(), "#0b1330b8", raycast=True),
         {"type": "MenuPanel", "hideWhileShown": ["BackButton"]}],
        [card],
        shown=False,
    )


def level_choose():
    names = read_shared("Mode Display Names")
    stems = read_shared("Mode Stems")
    assert len(names) == len(stems) == 5
    canvas = screen_root(
        "Canvas",
        [header("Play", "Chooser", "LevelChooseManager", "BackButton"), levels_card(),
         modes_card(names), dummy_offer()],
    )
    locks = [f"Lock {n}" for n in range(1, LEVELS + 1)]
    chooser = obj("Chooser", [
        {"type": "LevelChooseManager", "Locks": locks,
         "Layers": [f"Mode Layer {i}" for i in range(5)],
         "ModesButtons": [f"Mode {n}" for n in names], "ModesNames": {"shared": "Mode Stems"},
         "LevelPages": "Level Pages"},
        {"type": "INTERDummy"},
    ])
    return scene(
        "The level and mode chooser: the hundred classic levels on pages of twenty (drag, wheel, "
        "the arrow buttons or the left and right keys turn them), the five arena modes and the "
        "random pick, and the dummy offer before a match. Written by tools/menu_scenes.py.",
        "#6c7cf0",
        [chooser, canvas, music()],
    )


# ---- Shop -------------------------------------------------------------------------------------

SHOP_ITEMS = [
    # identifier, title, picture, description, text field, purchase operation
    ("Speed", "Speed Boost", "speed", "Run twice as fast\nfor five seconds", "SpeedText",
     "SpeedButton"),
    ("Jump", "Super Jump", "jump", "Leap up high while\nthe clock stands still", "JumpText",
     "JumpButton"),
    ("Map", "Map", "map", "See the whole level\nfrom above", "MapText", "MapButton"),
    ("MG", "Auto-Guide", "guide", "Walks you to the\nnext diamond", "MGText", "MGButton"),
]

# Card places: a row of four in landscape, two by two upright.
LANDSCAPE_CARD_X = [-450, -150, 150, 450]
CARD_SIZE = (280, 530)
CARD_UPRIGHT = 1.75
PORTRAIT_CARD = [(-269, -396), (269, -396), (-269, 570), (269, 570)]


def shop_card(i, item):
    ident, title, picture, about, text_field, operation = item
    price = PRICES[ident]
    return obj(
        f"{ident} Card",
        [panel(place((0.5, 0.5), pos=(LANDSCAPE_CARD_X[i], 50), size=CARD_SIZE), CARD,
               radius=34),
         portrait(CARD_UPRIGHT, position=PORTRAIT_CARD[i],
                  size=(CARD_SIZE[0] * CARD_UPRIGHT, CARD_SIZE[1] * CARD_UPRIGHT))],
        [
            obj(f"{ident} Title", [label(place((0, 0), (1, 0), (0.5, 0), (0, 14), (-20, 48)),
                                         title, 36, INK, bold=True)]),
            obj(f"{ident} Icon", [image(place((0.5, 0), pivot=(0.5, 0), pos=(0, 68),
                                              size=(132, 132)), picture)]),
            obj(f"{ident} About", [label(place((0, 0), (1, 0), (0.5, 0), (0, 206), (-16, 64)),
                                         about, 23, "#5a6688")]),
            obj(
                f"{ident} Owned",
                [panel(place((0.5, 1), pos=(0, -186), size=(200, 54)), "#e8ecf7", radius=27)],
                [
                    obj(f"{ident} Owned Caption",
                        [label(place((0, 0.5), pivot=(0, 0.5), pos=(18, 0), size=(110, 44)),
                               "Owned", 26, "#5a6688", align="left")]),
                    obj(text_field,
                        [label(place((1, 0.5), pivot=(1, 0.5), pos=(-18, 0), size=(70, 44)),
                               "0", 34, INK, bold=True, align="right")]),
                ],
            ),
            obj(f"Buy {ident}", [button(place((0.5, 1), pos=(0, -100), size=(230, 72)), GREEN,
                                        [bind("Shop", "ShopScript", operation, price)], "coin",
                                        str(price), 38)]),
            obj(f"Free {ident}", [button(place((0.5, 1), pos=(0, -18), size=(230, 72)), PINK,
                                         [bind("Shop", "ShopScript", "AdButtonTap", ident)],
                                         "video_ad", "Free", 34)]),
        ],
    )


def shop():
    coins = obj(
        "Coins Pill",
        [panel(place((1, 0.5), pivot=(1, 0.5), pos=(-24, 0), size=(230, 84)), "#0b1330aa",
               radius=42)],
        [
            obj("Coins Icon", [image(place((0, 0.5), pivot=(0, 0.5), pos=(8, 0), size=(70, 70)),
                                     "coin")]),
            obj("CoinsText", [label(place((1, 0.5), pivot=(1, 0.5), pos=(-22, 0), size=(130, 64)),
                                    "0", 44, "#ffd23f", bold=True, align="right")]),
        ],
    )
    canvas = screen_root(
        "Canvas",
        [header("Shop", "Shop", "ShopScript", "BackBTN", [coins]),
         *[shop_card(i, item) for i, item in enumerate(SHOP_ITEMS)]],
    )
    controller = obj("Shop", [
        {"type": "ShopScript", "SpeedText": "SpeedText", "JumpText": "JumpText",
         "MapText": "MapText", "MGText": "MGText", "CoinsText": "CoinsText"},
        {"type": "RewardedAdPowerUp"},
    ])
    return scene(
        "The shop: the coins owned, and a card for each power-up with its count, a purchase at "
        "the price bound on its button and a free one for a rewarded video. Written by "
        "tools/menu_scenes.py.",
        "#5fb8f0",
        [controller, canvas, music()],
    )


# ---- Skins ------------------------------------------------------------------------------------

SKIN_NAMES = ["Sunny", "Dapper", "Foxy", "Robo"]
SKIN_BACKDROPS = ["#ffe7a3", "#cfe0ff", "#ffd0c2", "#d9f2e4"]
SKIN_CAMERA = {
    # camera height, distance and field of view: the taller characters stand further back
    0: (0.95, 4.2, 34), 1: (1.2, 4.9, 36), 2: (1.05, 4.6, 35), 3: (1.1, 4.8, 35)}


def skin_card(k):
    n = k + 1
    controls = [
        obj(f"CH{n}Use", [button(place((0.5, 1), pos=(0, -24), size=(230, 80)), GREEN,
                                 [bind("Skins", "SkinsScript", "ButtonTap", k)], "video_ad",
                                 "Use", 38)], shown=False),
        obj(f"CH{n}Tick", [panel(place((0.5, 1), pos=(0, -24), size=(230, 80)), "#e2f8ea",
                                 radius=40)],
            [obj(f"CH{n}Tick Picture", [image(place((0, 0.5), pivot=(0, 0.5), pos=(12, 0),
                                                    size=(62, 62)), "tick")]),
             obj(f"CH{n}Tick Text", [label(place((0, 0), (1, 1), (0.5, 0.5), (30, 0), (-76, 0)),
                                           "In Use", 34, "#1f8a4a", bold=True)])],
            shown=False),
    ]
    if k > 0:
        controls.append(obj(
            f"LockedButton{n}",
            [button(place((0.5, 1), pos=(0, -24), size=(230, 80)), ORANGE,
                    [bind("Skins", "SkinsScript", "ButtonTap", k)], "lock", "Try", 38)],
            [obj(f"LockedButton{n} Caption",
                 [label(place((0.5, 0), pivot=(0.5, 1), pos=(0, -6), size=(260, 40)),
                        f"Unlocks at Level {SKIN_UNLOCK_LEVEL[k]}", 24, "#5a6688")])],
            shown=False,
        ))
    view = obj(f"Skin View {k}", [
        image(place((0, 0), (1, 1), (0.5, 0), (0, 66), (-24, -66 - 178)), color="#ffffff")])
    return obj(
        f"Skin Card {k}",
        [panel(place((0.5, 0.5), pos=(LANDSCAPE_CARD_X[k], 50), size=CARD_SIZE), CARD,
               radius=34),
         portrait(CARD_UPRIGHT, position=PORTRAIT_CARD[k],
                  size=(CARD_SIZE[0] * CARD_UPRIGHT, CARD_SIZE[1] * CARD_UPRIGHT))],
        [obj(f"Skin Name {k}", [label(place((0, 0), (1, 0), (0.5, 0), (0, 12), (-20, 50)),
                                      SKIN_NAMES[k], 40, INK, bold=True)]),
         view, *controls],
    )


def skin_stage(k):
    """Skin k stands alone far from the others, seen by its own camera into its card."""
    x = 100.0 * k
    height, distance, fov = SKIN_CAMERA[k]
    return [
        obj(f"Skin Stand {k}", [{"type": "Block", "size": [1.8, 0.3, 1.8],
                                 "color": SKIN_BACKDROPS[k], "walkable": True}],
            position=[x, -0.15, 0]),
        obj(f"Skin Character {k}", [
            {"type": "Animator", "states": ["Idle", "Running", "Jumping", "Winning", "Losing"],
             "defaultState": "Idle"},
            {"type": "MeshRenderer", "mesh": f"character{k}"}],
            position=[x, 0, 0], rotation=[0, 200, 0]),
        obj(f"Skin Camera {k}", [{"type": "Camera", "fieldOfView": fov, "depth": 1 + k,
                                  "clearColor": SKIN_BACKDROPS[k], "display": f"Skin View {k}"}],
            position=[x, height, -distance], rotation=[6, 0, 0]),
    ]


def skins():
    canvas = screen_root("Canvas", [header("Skins", "Skins", "SkinsScript", "BackBTN"),
                                    *[skin_card(k) for k in range(4)]])
    fields = {}
    for n in range(1, 5):
        fields[f"CH{n}Use"] = f"CH{n}Use"
    for n in range(1, 5):
        fields[f"CH{n}Tick"] = f"CH{n}Tick"
    for n in range(2, 5):
        fields[f"LockedButton{n}"] = f"LockedButton{n}"
    controller = obj("Skins", [{"type": "SkinsScript", **fields}, {"type": "RewardedAdUnlockSkin"}])
    stages = [o for k in range(4) for o in skin_stage(k)]
    return scene(
        "The skins screen: the four characters, each in its own card, with the mark of the one "
        "in use, the use buttons of the unlocked ones and the locked ones' try buttons, all of "
        "which switch the skin after a rewarded video. Written by tools/menu_scenes.py.",
        "#9a7cf0",
        [controller, *stages, canvas, music()],
    )


# ---- Writing ----------------------------------------------------------------------------------


def to_json(value, indent=0):
    """JSON with two-space indents, keeping lists of plain values on one line."""
    pad = "  " * indent
    if isinstance(value, dict):
        if not value:
            return "{}"
        items = [f'{pad}  {json.dumps(k)}: {to_json(v, indent + 1)}' for k, v in value.items()]
        return "{\n" + ",\n".join(items) + "\n" + pad + "}"
    if isinstance(value, list):
        if all(not isinstance(v, (dict, list)) for v in value):
            return json.dumps(value)
        items = [pad + "  " + to_json(v, indent + 1) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + pad + "]"
    return json.dumps(value)


SCENES = {"Main Menu": main_menu, "Level Choose": level_choose, "Shop": shop, "Skins": skins}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="fail when a committed scene differs from what this script writes")
    args = parser.parse_args()
    stale = []
    for name, build in SCENES.items():
        path = ASSETS / "scenes" / f"{name}.json"
        text = to_json(build()) + "\n"
        if args.check:
            if not path.exists() or path.read_text() != text:
                stale.append(name)
        else:
            path.write_text(text)
    if stale:
        print("stale menu scenes (run tools/menu_scenes.py): " + ", ".join(stale),
              file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
