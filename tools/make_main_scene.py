#!/usr/bin/env python3
"""Writes the menu scene, Assets/Scenes/Main_Scene.scene.json, and the templates it is built
from (Assets/Templates/Menu/*.template.json and the sound settings panel,
Assets/Templates/Sound_UI.template.json).

The menu repeats itself a lot (forty level buttons, one shop card per catalogue entry), so it
is written here instead of by hand: change the layout in this file and run it. The files are
committed; the game never runs this. Positions are reference pixels of the 1080 x 1920
portrait canvas."""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ASSETS = os.path.join(ROOT, "Assets")

LEVELS = 40                 # the game's levels (the level list is not at hand in the menu)
LEVEL_COLUMNS, LEVEL_ROWS = 3, 4
PAGE_WIDTH = 1000

GOLD = [0.949, 0.757, 0.306, 1]
INK = [0.16, 0.11, 0.03, 1]        # text on gold
WHITE = [1, 1, 1, 1]
PALE = [0.78, 0.82, 0.9, 1]
CLEAR = [1, 1, 1, 0]

# Catalogue order (Data/Main.weapons.json, Data/Main.characters.json): row i shows entry i.
WEAPON_NAMES = ["PISTOL", "SMG", "SHOTGUN", "ASSAULT RIFLE", "SNIPER", "MACHINE GUN", "LONGPEEK", "IRONHAIL"]
CHARACTER_NAMES = ["ROOKIE", "SCOUT", "HEAVY", "ELITE", "VETERAN", "MARSHAL"]


# ---- building blocks ----------------------------------------------------------------------

def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


STRETCH = dict(anchor_min=(0, 0), anchor_max=(1, 1), size=(0, 0))
# A full-screen panel stays a phone's width on a tablet, centred, instead of spreading out.
COLUMN = {"type": "MaxWidthFitter", "maxWidth": 1080, "sidePadding": 0}


def obj(name, rt, components=(), children=(), oid=None, active=True):
    o = {"name": name}
    if oid:
        o["id"] = oid
    if not active:
        o["active"] = False
    o["components"] = [rt] + list(components)
    if children:
        o["children"] = list(children)
    return o


def image(sprite=None, color=WHITE, raycast=True):
    c = {"type": "Image", "color": color}
    if sprite:
        c["sprite"] = "Sprites/" + sprite
    if not raycast:
        c["raycastTarget"] = False
    return c


def text(value, size, color=WHITE, align="MiddleCenter", bold=True):
    return {"type": "Text", "text": value, "fontSize": size, "alignment": align, "color": color,
            "fontStyle": "Bold" if bold else "Normal", "raycastTarget": False}


def action(target, component, method, argument=None):
    a = {"target": target, "component": component, "method": method}
    if argument is not None:
        a["argument"] = argument
    return a


def button(actions=(), click_sound=True):
    """A button's components after its picture: the click sound first (it must hear the tap
    even when the button's action hides it), then the button itself."""
    out = [{"type": "Button_Click_Sound"}] if click_sound else []
    out.append({"type": "Button", "pressedColor": [0.7, 0.7, 0.7, 1], "onClick": list(actions)})
    return out


def label(name, value, size, color=WHITE, box=(600, 120), pos=(0, 0), align="MiddleCenter"):
    return obj(name, rect(size=box, pos=pos), [text(value, size, color, align)])


def icon(name, sprite, size, pos=(0, 0), anchor=(0.5, 0.5)):
    return obj(name, rect(anchor_min=anchor, size=(size, size), pos=pos), [image(sprite, raycast=False)])


def round_button(name, sprite, pos, anchor, actions, size=150):
    return obj(name, rect(anchor_min=anchor, size=(size, size), pos=pos),
               [image("Menu/Button_Round.svg")] + button(actions),
               [icon("Icon", sprite, size * 0.52)])


def wide_button(name, caption, sprite, size, pos, actions, caption_color=WHITE, caption_size=64):
    return obj(name, rect(size=size, pos=pos), [image(sprite)] + button(actions),
               [obj("Label", rect(**STRETCH, pos=(0, 4)), [text(caption, caption_size, caption_color)])])


def write(rel, data):
    full = os.path.join(ASSETS, rel)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8") as f:
        f.write(json.dumps(data, indent=2, ensure_ascii=False) + "\n")
    print(rel)


def scroll_pages(name, oid, content_id, bar_id, size, pos, pager, pages):
    """A horizontal scroll view of full-width pages that snap (pager is its component)."""
    content = obj("Content", rect(anchor_min=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5),
                                  size=(PAGE_WIDTH * len(pages), 0)), [pager], pages, oid=content_id)
    view = obj(name, rect(size=size, pos=pos),
               [image(color=CLEAR), {"type": "RectMask2D"},
                {"type": "ScrollRect", "content": {"ref": content_id}, "horizontal": True, "vertical": False,
                 "horizontalScrollbar": {"ref": bar_id}}],
               [content], oid=oid)
    # The scrollbar carries the page position; nothing of it is drawn.
    bar = obj(name + " Bar", rect(size=(size[0], 8), pos=(pos[0], pos[1] - size[1] / 2 - 4)),
              [{"type": "Scrollbar", "direction": "LeftToRight"}], oid=bar_id)
    return view, bar


def page_dots(prefix, count, bar_id):
    """One dot per page, in a row about the middle, and the pager that lights the one in view."""
    dots = [obj(f"Dot {i + 1}", rect(size=(80, 32), pos=((i - (count - 1) / 2) * 110, 0)),
                [image("Menu/Page_Closed.svg", raycast=False)], oid=f"{prefix}{i}") for i in range(count)]
    pager = {"type": "Swipe_Manager", "scrollbar": {"ref": bar_id},
             "circle": [{"ref": f"{prefix}{i}"} for i in range(count)],
             "barOpen": "Sprites/Menu/Page_Open.svg", "barClosed": "Sprites/Menu/Page_Closed.svg"}
    return dots, pager


def page(i, children):
    return obj(f"Page {i + 1}", rect(anchor_min=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5),
                                     size=(PAGE_WIDTH, 0), pos=(PAGE_WIDTH * i, 0)), [], children)


# ---- templates ----------------------------------------------------------------------------

def level_button_template():
    return obj("Level Button", rect(size=(260, 260)),
               [image("Menu/Level_Open.svg")] +
               button([action({"path": "."}, "LevelButtonUI", "OnClick")]) +
               [{"type": "LevelButtonUI", "levelNumber": 1, "lockSprite": "Sprites/Menu/Level_Lock.svg",
                 "clearedMark": {"path": "Cleared"}},
                {"type": "LockedLevelTap"}],
               [obj("Number", rect(size=(240, 110), pos=(0, -62)), [text("1", 88)]),
                obj("Cleared", rect(anchor_min=(1, 1), pivot=(1, 1), size=(92, 92), pos=(6, 6)),
                    [image("Menu/Level_Check.svg", raycast=False)], active=False)])


def stat(name, value_name, icon_sprite, caption, y, active=True):
    return obj(name, rect(size=(760, 110), pos=(0, y)), [], [
        icon("Icon", icon_sprite, 84, pos=(50, 0), anchor=(0, 0.5)),
        obj("Caption", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), size=(420, 100), pos=(110, 0)),
            [text(caption, 44, PALE, "MiddleLeft")]),
        obj(value_name, rect(anchor_min=(1, 0.5), pivot=(1, 0.5), size=(260, 100), pos=(-10, 0)),
            [text("0", 64, WHITE, "MiddleRight")]),
    ], active=active)


def price(name, value_name, y):
    return obj(name, rect(size=(600, 110), pos=(0, y)), [], [
        icon("Coin", "ui_coin.svg", 84, pos=(-150, 0)),
        obj(value_name, rect(anchor_min=(0.5, 0.5), pivot=(0, 0.5), size=(400, 100), pos=(-90, 0)),
            [text("0", 68, GOLD, "MiddleLeft")]),
    ])


def shop_row(name, parts, card_sprite="Menu/Card.svg"):
    card = obj("BG Image", rect(size=(900, 1240)), [image(card_sprite)],
               [obj("BG Line", rect(**STRETCH), [image("Menu/Card_Line.svg", raycast=False)], active=False)] +
               [label("Title", "", 64, WHITE, box=(800, 100), pos=(0, 530))] + parts +
               [obj("Buy Button", rect(size=(600, 150), pos=(0, -500)), [image("Menu/Shop_Buy.svg")] + button(),
                    # The word fills the plate right of the face's sign, which sits at its left end.
                    [obj("Label", rect(size=(440, 120), pos=(50, 2)), [text("", 48, WHITE, "MiddleCenter")])])])
    return obj(name, rect(anchor_min=(0, 0), anchor_max=(0, 1), pivot=(0, 0.5), size=(PAGE_WIDTH, 0)), [], [card])


def weapon_row_template():
    return shop_row("Weapon Row", [
        obj("Gun Image", rect(size=(640, 320), pos=(0, 335)), [image(raycast=False)]),
        stat("Damage", "Damage Text", "Menu/Icon_Damage.svg", "DAMAGE", 85),
        stat("Magazine", "Magazine Text", "Menu/Icon_Magazine.svg", "MAGAZINE", -20),
        stat("Bullets Shot", "Bullets Shot Text", "Menu/Icon_Bullets.svg", "SHOTS PER BURST", -125),
        # Shown only on a gun that fires a fan of pellets (the shop decides per card).
        stat("Pellets", "Pellets Text", "Menu/Icon_Pellets.svg", "PELLETS", -230, active=False),
        price("BG Price", "Price Text", -355),
    ], card_sprite="Menu/Card_Wide.svg")


def character_row_template():
    return shop_row("Character Row", [
        obj("Character Image", rect(size=(420, 420), pos=(0, 280)), [image(raycast=False)]),
        stat("HP", "HP Num Text", "Menu/Icon_Health.svg", "HEALTH", -80),
        price("Price", "Character Price Text", -260),
    ])


def slider(name, oid, y):
    fill, handle = oid + "Fill", oid + "Handle"
    return obj(name, rect(size=(720, 56), pos=(40, y)),
               [image("Menu/Slider_Track.svg"),
                {"type": "Slider", "fillRect": {"ref": fill}, "handleRect": {"ref": handle}}],
               [obj("Fill Area", rect(**STRETCH), [], [
                   obj("Fill", rect(anchor_min=(0, 0), anchor_max=(0, 1), size=(0, 0)),
                       [image("Menu/Slider_Fill.svg", raycast=False)], oid=fill)]),
                obj("Handle Slide Area", rect(**STRETCH), [], [
                    obj("Handle", rect(anchor_min=(0, 0.5), size=(84, 84)),
                        [image("Menu/Slider_Handle.svg", raycast=False)], oid=handle)])],
               oid=oid)


def toggle_button(name, caption, y, actions, extra=()):
    """A wide settings button whose label says the choice in force (its behaviour rewrites it)."""
    return obj(name, rect(size=(640, 100), pos=(0, y)),
               [image("Menu/Button_Blue.svg")] + button(actions) + list(extra),
               [obj("Label", rect(**STRETCH), [text(caption, 42)])])


def sound_ui_template():
    """The settings panel: the sound section as it always was, then the controls."""
    panel = obj("Panel", rect(size=(900, 1460), pos=(0, -40)), [image("Menu/Panel.svg")], [
        label("Title", "SETTINGS", 72, GOLD, box=(600, 110), pos=(0, 630)),
        obj("Close Button", rect(anchor_min=(1, 1), pivot=(1, 1), size=(130, 130), pos=(-36, -36)),
            [image("Menu/Button_Round.svg")] +
            button([action({"ref": "soundUI"}, "Audio_Slider", "SaveSettingsNow"),
                    action({"ref": "soundUI"}, "Close_SoundUI", "Close")], click_sound=False),
            [icon("Icon", "Menu/Icon_Close.svg", 68)]),
        label("Sound Heading", "SOUND", 44, GOLD, box=(700, 70), pos=(0, 520)),
        icon("Music Icon", "Menu/Icon_Music.svg", 72, pos=(-340, 430)),
        obj("Music Label", rect(size=(500, 90), pos=(-40, 430)), [text("MUSIC", 48, PALE, "MiddleLeft")]),
        slider("Music Slider", "musicSlider", 350),
        icon("Effects Icon", "Menu/Icon_Sfx.svg", 72, pos=(-340, 250)),
        obj("Effects Label", rect(size=(500, 90), pos=(-40, 250)), [text("EFFECTS", 48, PALE, "MiddleLeft")]),
        slider("Effects Slider", "sfxSlider", 170),
        label("Controls Heading", "CONTROLS", 44, GOLD, box=(700, 70), pos=(0, 60)),
        toggle_button("Aim Mode Button", "AIM: ABSOLUTE", -40,
                      [action({"ref": "soundUI"}, "Controls_Settings_UI", "ToggleAimMode")]),
        obj("Sensitivity Label", rect(size=(720, 80), pos=(0, -150)),
            [text("DRAG SENSITIVITY", 40, PALE, "MiddleLeft")]),
        slider("Sensitivity Slider", "sensitivitySlider", -225),
        toggle_button("Invert Button", "INVERT AIM: OFF", -345,
                      [action({"ref": "soundUI"}, "Controls_Settings_UI", "ToggleInvert")]),
        toggle_button("Shake Button", "SCREEN SHAKE: ON", -470,
                      [action({"path": "."}, "ScreenShakeToggle", "Toggle")],
                      [{"type": "ScreenShakeToggle", "label": {"path": "Label"}}]),
    ])
    return obj("Sound UI", rect(**STRETCH),
               [image(color=[0, 0, 0, 0.62]),
                {"type": "Audio_Slider", "musicSlider": {"ref": "musicSlider"}, "sfxSlider": {"ref": "sfxSlider"}},
                {"type": "Close_SoundUI", "soundUIObject": {"ref": "soundUI"}, "clickSound": "Audio/UI_Click.wav"},
                {"type": "Controls_Settings_UI", "sensitivitySlider": {"ref": "sensitivitySlider"},
                 "aimModeLabel": {"path": "Panel/Aim Mode Button/Label"},
                 "invertLabel": {"path": "Panel/Invert Button/Label"}}],
               [panel], oid="soundUI")


# ---- the scene ----------------------------------------------------------------------------

MENU = {"ref": "menu"}


def home():
    return obj("Home", rect(**STRETCH), [COLUMN], [
        # One block around the middle, so that a shorter canvas (a 3:4 tablet) keeps the
        # title clear of the top bar and the tagline clear of the weapon's caption.
        obj("Title", rect(pivot=(0.5, 1), size=(1000, 200), pos=(0, 660)),
            [text("PEEKSHOT", 150, GOLD)]),
        obj("Tagline", rect(pivot=(0.5, 1), size=(1000, 70), pos=(0, 470)),
            [text("PEEK  ·  AIM  ·  SHOOT", 44, PALE)]),
        label("Equipped Label", "EQUIPPED", 40, PALE, box=(600, 70), pos=(0, 355)),
        obj("Weapon Frame", rect(size=(860, 430), pos=(0, 95)), [image("Menu/Weapon_Frame.svg", raycast=False)], [
            obj("Gun Image", rect(size=(720, 360), pos=(0, 10)),
                [image(raycast=False),
                 {"type": "Weapon_UI_Display", "weaponData": "Data/Main.weapons.json",
                  "gunItemImage": {"path": "."}}], oid="gunDisplay")]),
        wide_button("Play Button", "PLAY", "Menu/Button_Gold.svg", (660, 176), (0, -210),
                    [action(MENU, "UIManager", "OnClickPlay"),
                     action({"ref": "levelPages"}, "Swipe_Manager", "SetScrollBarValue", 0)],
                    caption_color=INK, caption_size=84),
        wide_button("Weapons Button", "WEAPONS", "Menu/Button_Blue.svg", (660, 165), (0, -415),
                    [action(MENU, "UIManager", "OnClick_Gun_Shop")]),
        wide_button("Characters Button", "CHARACTERS", "Menu/Button_Blue.svg", (660, 165), (0, -605),
                    [action(MENU, "UIManager", "OnClick_Character_Shop")]),
        round_button("Sound Button", "Menu/Icon_Sound.svg", (-100, 100), (1, 0),
                     [action(MENU, "Sound_UI_Manager", "OpenSoundUI")]),
        # The build's version, small in the corner across from the sound button.
        obj("Version", rect(anchor_min=(0, 0), pivot=(0, 0), size=(400, 60), pos=(36, 30)),
            [text("", 34, PALE, "LowerLeft", bold=False), {"type": "VersionLabel"}]),
    ], oid="home")


def level_select():
    per_page = LEVEL_COLUMNS * LEVEL_ROWS
    pages = []
    for p in range((LEVELS + per_page - 1) // per_page):
        buttons = []
        for k in range(per_page):
            n = p * per_page + k + 1
            if n > LEVELS:
                break
            col, row = k % LEVEL_COLUMNS, k // LEVEL_COLUMNS
            x = (col - (LEVEL_COLUMNS - 1) / 2) * 310
            y = ((LEVEL_ROWS - 1) / 2 - row) * 310
            buttons.append({"template": "Templates/Menu/Level_Button.template.json", "name": f"Level {n}",
                            "set": {"RectTransform": {"anchoredPosition": [x, y]},
                                    "LevelButtonUI": {"levelNumber": n},
                                    "Number:Text": {"text": str(n)}}})
        pages.append(page(p, buttons))
    dots, pager = page_dots("dot", len(pages), "levelBar")
    view, bar = scroll_pages("Levels", "levelView", "levelPages", "levelBar", (PAGE_WIDTH, 1280), (0, 0), pager, pages)
    return obj("Level Select", rect(**STRETCH),
               [{"type": "LevelSelectManager", "gameSceneName": "Game_Scene",
                 "levelButtonSprites": ["Sprites/Menu/Level_Open.svg"] * LEVELS,
                 "scrollRect": {"ref": "levelView"}},
                {"type": "LevelSelectHint", "hintText": {"ref": "levelHint"}, "pages": {"ref": "levelBar"}},
                COLUMN],
               [round_button("Back Button", "Menu/Icon_Back.svg", (110, -110), (0, 1),
                             [action(MENU, "UIManager", "OnClickBack")]),
                obj("Title", rect(anchor_min=(0.5, 1), pivot=(0.5, 1), size=(700, 130), pos=(0, -45)),
                    [text("LEVELS", 76, GOLD)]),
                view, bar,
                obj("Page Dots", rect(size=(600, 40), pos=(0, -700)), [], dots),
                dict(label("Hint", "Swipe for more levels", 40, PALE, box=(800, 70), pos=(0, -790)), id="levelHint")],
               oid="levelSelect", active=False)


def shop(name, oid, title, manager, row_template, names, content_id, view_id, bar_id):
    rows = [{"template": row_template, "name": f"Row {i + 1}",
             "set": {"RectTransform": {"anchoredPosition": [PAGE_WIDTH * i, 0]},
                     "BG Image/Title:Text": {"text": n}}} for i, n in enumerate(names)]
    # A dot per card under the cards, lit for the one in view, as the level pages have.
    dots, pager = page_dots(oid + "Dot", len(rows), bar_id)
    view, bar = scroll_pages("Rows", view_id, content_id, bar_id, (PAGE_WIDTH, 1300), (0, -110), pager, rows)
    manager = dict(manager, contentParent={"ref": content_id}, scrollRect={"ref": view_id},
                   buySprite="Sprites/Menu/Shop_Buy.svg", selectedSprite="Sprites/Menu/Shop_Selected.svg",
                   unselectedSprite="Sprites/Menu/Shop_Select.svg")
    return obj(name, rect(**STRETCH), [manager, COLUMN],
               [round_button("Back Button", "Menu/Icon_Back.svg", (110, -245), (0, 1),
                             [action(MENU, "UIManager", "OnClickBack")]),
                obj("Title", rect(anchor_min=(0.5, 1), pivot=(0.5, 1), size=(700, 130), pos=(0, -180)),
                    [text(title, 72, GOLD)]),
                view, bar,
                obj("Page Dots", rect(size=(800, 40), pos=(0, -800)), [], dots),
                obj("Hint", rect(size=(800, 70), pos=(0, -870)),
                    [text("Swipe for more", 40, PALE),
                     {"type": "ShopSwipeHint", "hintText": {"path": "."}, "pager": {"ref": content_id}}])],
               oid=oid, active=False)


def top_bar():
    return obj("Top Bar", rect(anchor_min=(0, 1), anchor_max=(1, 1), pivot=(0.5, 1), size=(0, 170)),
               [image(color=[0, 0, 0, 0.35], raycast=False), COLUMN], [
                   icon("Gold Icon", "ui_coin.svg", 96, pos=(88, 0), anchor=(0, 0.5)),
                   obj("Gold Text", rect(anchor_min=(0, 0.5), pivot=(0, 0.5), size=(700, 110), pos=(156, 0)),
                       [text("0", 64, GOLD, "MiddleLeft"), {"type": "Gold_UI_Manager", "goldText": {"path": "."}}]),
               ], oid="topBar")


def scene():
    manager = obj("Menu Manager", {"type": "Transform"}, [
        {"type": "UIManager", "mainHomeUI": {"ref": "home"}, "levelSelectUI": {"ref": "levelSelect"},
         "gun_ShopUI": {"ref": "weaponShop"}, "character_ShopUI": {"ref": "characterShop"}, "topUI": {"ref": "topBar"}},
        {"type": "Player_Store", "playerData": "Data/Main.characters.json"},
        {"type": "Weapon_Store", "weaponData": "Data/Main.weapons.json"},
        {"type": "Player_Select_UI"},
        {"type": "Weapon_Select_UI", "weaponList": "Data/Main.weapons.json", "weaponUIDisplay": {"ref": "gunDisplay"}},
        {"type": "Sound_UI_Manager", "soundUIPrefab": "Templates/Sound_UI.template.json",
         "safeAreaRoot": {"ref": "safeArea"}},
        {"type": "MenuBackKey", "uiManager": MENU, "soundUIManager": MENU},
    ], oid="menu")
    manager["components"] = manager["components"][1:]  # a plain object: no UI rectangle
    # On a 3:4 tablet the canvas matches the height instead, so the phone's layout stays whole.
    canvas = {"name": "MenuCanvas",
              "components": [{"type": "RectTransform"}, {"type": "Canvas", "matchWidthOrHeight": 0.5},
                             {"type": "GraphicRaycaster"}, {"type": "UIRectSanitizer"},
                             {"type": "SquatScreenMatch"}],
              "children": [obj("SafeArea", rect(**STRETCH), [{"type": "SafeAreaFitter"}], [
                  home(),
                  level_select(),
                  shop("Weapon Shop", "weaponShop", "WEAPONS",
                       {"type": "Weapon_Shop_UI_Manager", "weaponData": "Data/Main.weapons.json",
                        "weaponStore": MENU, "weaponSelectUI": MENU},
                       "Templates/Menu/Weapon_Row.template.json", WEAPON_NAMES, "weaponRows", "weaponView", "weaponBar"),
                  shop("Character Shop", "characterShop", "CHARACTERS",
                       {"type": "Character_Shop_UI_Manager", "playerData": "Data/Main.characters.json",
                        "playerStore": MENU, "playerSelectUI": MENU},
                       "Templates/Menu/Character_Row.template.json", CHARACTER_NAMES, "characterRows",
                       "characterView", "characterBar"),
                  top_bar(),
              ], oid="safeArea")]}
    camera = {"name": "Main Camera", "tag": "MainCamera", "position": [0, 0, -10],
              "components": [{"type": "Camera", "orthographic": True, "orthographicSize": 9.6,
                              "backgroundColor": [0.114, 0.141, 0.188, 1]},
                             {"type": "CameraAspect16x9Lock"}, {"type": "Camera_SafetyGuard"}]}
    # The ground under the menu fills the camera's 9:16 picture; the lock keeps black bars beside it.
    backdrop = {"name": "Backdrop", "components": [{"type": "SpriteRenderer", "sprite": "Sprites/Menu/Backdrop.svg",
                                                    "sortingLayerName": "Background"}]}
    return {"objects": [camera, backdrop, {"template": "Templates/Audio_Manager.template.json", "name": "Audio_Manager"},
                        {"template": "Templates/ScreenFader.template.json", "name": "ScreenFader"},
                        {"name": "Music", "components": [{"type": "SceneMusic", "music": "Audio/Music_Menu.ogg"}]},
                        manager, canvas]}


if __name__ == "__main__":
    write("Templates/Menu/Level_Button.template.json", level_button_template())
    write("Templates/Menu/Weapon_Row.template.json", weapon_row_template())
    write("Templates/Menu/Character_Row.template.json", character_row_template())
    write("Templates/Sound_UI.template.json", sound_ui_template())
    write("Scenes/Main_Scene.scene.json", scene())
