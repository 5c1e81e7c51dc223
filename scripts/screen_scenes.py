#!/usr/bin/env python3
"""Writes the scene files of the game's screens (assets/scenes/<Screen>.scene.json), the in-game HUD
of the first scene (the HUD object of assets/scenes/Main.scene.json), the flying icon prefabs
(assets/resources/BucksPuff, StarsPuff) and the screens' generated pictures (the rounded panel
sprite and the icons under assets/resources/UI) from the layouts below.
Run it after changing a layout: scripts/screen_scenes.py"""
import json, math, os, struct, zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "res:Fonts/DejaVuSans"
BOLD = "res:Fonts/DejaVuSans-Bold"


def hexc(h, a=1.0):
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (1, 3, 5)] + [a]


# Palette: cream panels and dark ink, one accent per action, gold stars and green money.
NAVY = hexc("#2B2D42")
WHITE = [1, 1, 1, 1]
GOLD = hexc("#FFD23D")
GREEN = hexc("#57C25C")
BLUE = hexc("#3D8BFF")
PURPLE = hexc("#8E5BF0")
RED = hexc("#E8403A")
ORANGE = hexc("#FF7A2E")
DARK = hexc("#2B2D42")
GLASS = hexc("#2B2D42", 0.8)      # dark translucent panels over the 3D view
PANEL = hexc("#F4F1EA")
INK = hexc("#2B2D42")
FIELD = hexc("#E4E0D6")
MUTED = hexc("#8A8C9C")
OUTLINE = hexc("#1B1C2B", 0.9)
ROUNDED = "res:UI/Rounded"

def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"_anchorMin": list(amin), "_anchorMax": list(amax or amin),
            "_anchoredPosition": list(pos), "_sizeDelta": list(size), "_pivot": list(pivot)}}


def stretch():
    return rect((0, 0), (0, 0), (0, 0), (1, 1))


def node(name, r, comps=(), children=(), id=None, active=True):
    n = {"name": name, "layer": "UI", "components": [r] + list(comps)}
    if id:
        n["id"] = id
    if not active:
        n["active"] = False
    if children:
        n["children"] = list(children)
    return n


def image(color=WHITE, sprite=None, sliced=False, raycast=False, **extra):
    f = {"_color": color, "_raycastTarget": raycast}
    if sprite:
        f["_sprite"] = sprite
    if sliced:
        f["_type"] = "Sliced"
    f.update(extra)
    return {"type": "Image", "fields": f}


def text(t, size=60, color=WHITE, align="MiddleCenter", font=BOLD):
    return {"type": "Text", "fields": {"_text": t, "_fontSize": size, "_color": color, "_alignment": align,
                                        "_font": font, "_raycastTarget": False}}


def outline(d=3, color=OUTLINE):
    """A dark rim around a text, so white and gold words read over any part of the 3D view."""
    return {"type": "Outline", "fields": {"_effectColor": color, "_effectDistance": [d, d]}}


def shadow(d=(4, -6), a=0.45):
    return {"type": "Shadow", "fields": {"_effectColor": [0, 0, 0, a], "_effectDistance": list(d)}}


def group(alpha=1):
    return {"type": "CanvasGroup", "fields": {"_alpha": alpha}}


def label(name, t, size, color=WHITE, pos=(0, 0), box=(900, 160), id=None, sh=True, amin=(0.5, 0.5)):
    comps = [text(t, size, color)] + ([outline(max(2, size // 30)), shadow()] if sh else [])
    return node(name, rect(pos, box, amin), comps, id=id)


def button(name, caption, color, pos, size, id, caption_id=None, rewarded=None, font=64, children=(), active=True):
    """A rounded button that fades with its own canvas group; `rewarded` adds the rewarded-video
    module with that placement."""
    comps = [image(color, ROUNDED, True, True),
             {"type": "ScalableNimbusButton", "fields": {"_transition": "None", "_group": "@" + id, "_pressScale": [0.95, 0.9]}},
             group()]
    if rewarded:
        comps.append({"type": "RewardedVideoButtonModule", "fields": {"_adsPlacement": rewarded}})
    kids = list(children)
    if caption:
        kids.append(node("Caption", stretch(), [text(caption, font, WHITE), shadow((3, -4), 0.35)], id=caption_id))
    return node(name, rect(pos, size), comps, kids, id=id, active=active)


def canvas_root(name, screen_fields, children, order_extra=None):
    comps = [rect(), {"type": "Canvas", "fields": {"_renderMode": "ScreenSpaceOverlay"}},
             {"type": "CanvasScaler", "fields": {"_uiScaleMode": "ScaleWithScreenSize", "_referenceResolution": [1080, 1920],
                                                 "_matchWidthOrHeight": 0.5}},
             {"type": "GraphicRaycaster", "fields": {}},
             {"type": name, "fields": screen_fields}]
    return {"objects": [{"name": name, "id": "screen", "layer": "UI", "components": comps, "children": children}]}


def safe(children):
    return node("SafeArea", stretch(), [{"type": "SafeArea", "fields": {}}], children)


def star(pos, size=90, id=None):
    return node("Star", rect(pos, (size, size)), [image(WHITE, "res:UI/Framework/Star", _preserveAspect=True)], id=id)


# ---------------------------------------------------------------- result
def result_scene():
    win = node("Win", stretch(), [], [
        node("Confetti", stretch(), [{"type": "Confetti", "fields": {}}], id="confetti"),
        label("Title", "YOU WIN!", 140, GOLD, (0, 640), (1000, 190)),
        label("NextGift", "NEW SKIN PROGRESS", 50, WHITE, (0, 500), (1000, 90), id="nextGift"),
        node("Shine", rect((0, 250), (760, 760)), [group(0)], [
            node("Rays", stretch(), [{"type": "RaysImage", "fields": {"_color": [1, 0.9, 0.5, 0.35], "_raysCount": 14,
                                      "_rayWidth": 0.5, "_innerRadius": 0.05, "_raycastTarget": False}},
                                     {"type": "RotatingRays", "fields": {"_degreesPerSecond": 20}}]),
            node("Glow", rect((0, 0), (560, 560)), [image([1, 0.95, 0.7, 0.8], "res:UI/Framework/Glow"),
                                                   {"type": "Shine", "fields": {}}]),
        ], id="shine"),
        node("ProjectileBase", rect((0, 250), (420, 420)), [], [
            node("Anchor", rect((0, 30), (360, 360)), [], [
                node("Icon", rect((0, 0), (300, 300)), [image([0.62, 0.42, 1.0, 1], "res:UI/Circle", _preserveAspect=True)],
                     [node("Mark", stretch(), [text("?", 200, WHITE), shadow((5, -7), 0.35)])], id="previewIcon"),
            ], id="anchor"),
            node("Bar", rect((0, -230), (560, 64)), [image(GLASS, ROUNDED, True)], [
                node("Fill", rect((0, 0), (-16, -16), (0, 0), (1, 1)),
                     [image(GOLD, None, False, False, _type="Filled", _fillMethod="Horizontal", _fillAmount=0.3)],
                     id="previewFill"),
                node("Percent", stretch(), [text("0%", 42, WHITE), outline(2)], id="previewPercent"),
            ]),
            node("Poof", rect((0, 30), (500, 500)), [image([1, 1, 1, 0.0], "res:UI/Framework/Glow")], id="poof", active=False),
        ], id="projectileBase"),
        node("Earned", rect((0, -190), (700, 170)), [group(0)], [
            node("Pill", stretch(), [image(DARK, ROUNDED, True)]),
            star((-150, 0), 120),
            node("Value", rect((60, 0), (360, 160)), [text("10", 110, WHITE), outline(4), shadow()], id="moneyValue"),
        ], id="earned"),
        node("GetGroup", rect((0, -470), (700, 200)), [group(0)], [
            node("Bounce", stretch(), [], [
                button("GetButton", "", GREEN, (0, 0), (680, 190), "getButton", rewarded="ad_rewarded_result_xmoney",
                       children=[
                           node("Play", rect((-265, 0), (80, 80)), [text("\u25b6", 60, WHITE)]),
                           node("Claim", rect((-75, 0), (280, 150)), [text("CLAIM", 66, WHITE), shadow((3, -4), 0.3)]),
                           node("Bonus", rect((140, 0), (190, 150)), [text("+20", 66, GOLD, "MiddleRight"), outline(3)], id="moneyXN"),
                           star((275, 0), 76),
                       ]),
            ], id="btnBounce"),
        ], id="getGroup"),
        node("UnlockGroup", rect((0, -470), (700, 200)), [group(0)], [
            button("UnlockButton", "\u25b6  UNLOCK NOW", PURPLE, (0, 0), (680, 190), "unlockButton",
                   rewarded="ad_rewarded_result_unlock", font=66),
        ], id="unlockGroup"),
        node("No", rect((0, -690), (520, 120)), [image([0, 0, 0, 0.001], raycast=True),
                                                 {"type": "NimbusButton", "fields": {"_transition": "None"}}],
             [node("Label", stretch(), [text("NO, THANKS", 50, [1, 1, 1, 0.9]), outline(2)], id="noText")], id="noButton"),
        node("SkipUnlock", rect((0, -690), (520, 120)), [image([0, 0, 0, 0.001], raycast=True),
                                                         {"type": "NimbusButton", "fields": {"_transition": "None"}}],
             [node("Label", stretch(), [text("NO, THANKS", 50, [1, 1, 1, 0.9]), outline(2)], id="skipUnlockText")], id="skipUnlock"),
    ], id="win")
    fail = node("Fail", stretch(), [], [
        node("FailScaler", rect((0, 420), (1080, 300)), [], [
            node("FailText", stretch(), [text("TRY AGAIN", 150, RED), outline(5), shadow((5, -8), 0.5)], id="failText"),
        ], id="failScaler"),
        label("FailHint", "SO CLOSE! GIVE IT ANOTHER SHOT", 46, [1, 1, 1, 0.8], (0, 240), (1000, 90)),
        node("RestartGroup", rect((0, -200), (700, 210)), [group(0)], [
            button("Restart", "RESTART", BLUE, (0, 0), (640, 190), "restart", font=76),
        ], id="restartGroup"),
        node("SkipGroup", rect((0, -470), (700, 170)), [group(0)], [
            button("Skip", "\u25b6  SKIP LEVEL", PURPLE, (0, 0), (560, 150), "skip", rewarded="ad_rewarded_skip", font=56),
        ], id="skipGroup"),
    ], id="fail")
    fields = {"_winRoot": "@win", "_failRoot": "@fail", "_touchBlocker": "@blocker", "_shadow": "@shadow",
              "_getButton": "@getButton", "_noButton": "@noButton", "_noButtonText": "@noText",
              "_unlockButton": "@unlockButton", "_skipUnlockButton": "@skipUnlock", "_skipUnlockButtonText": "@skipUnlockText",
              "_confetti": "@confetti", "_nextGiftText": "@nextGift", "_shineGroup": "@shine", "_earnedMoneyGroup": "@earned",
              "_getButtonGroup": "@getGroup", "_unlockButtonGroup": "@unlockGroup", "_moneyValueText": "@moneyValue",
              "_moneyValueXNText": "@moneyXN", "_btnBounce": "@btnBounce", "_failTextScaler": "@failScaler",
              "_failText": "@failText", "_restartButtonGroup": "@restartGroup", "_skipButtonGroup": "@skipGroup",
              "_restartButton": "@restart", "_skipButton": "@skip", "_projectileBase": "@projectileBase",
              "_projectileAnchor": "@anchor", "_previewIcon": "@previewIcon", "_previewFillImage": "@previewFill",
              "_previewPercent": "@previewPercent", "_poof": "@poof"}
    return canvas_root("ResultScreen", fields, [
        node("Shadow", stretch(), [image([0.03, 0.04, 0.12, 0], raycast=True)], id="shadow"),
        safe([win, fail]),
        node("TouchBlocker", stretch(), [image([0, 0, 0, 0.001], raycast=True)], id="blocker"),
    ])


# ---------------------------------------------------------------- main menu
def ability(name, id, x, sprite):
    def face(fid, ads):
        return node("Ads" if ads else "Money", stretch(), [{"type": "AbilityButtonModule", "fields": {
            "_icon": "@" + fid + "_icon", "_name": "@" + fid + "_name", "_level": "@" + fid + "_level",
            "_levelAdditinal": "@" + fid + "_extra"}}], [
            node("Icon", rect((0, 62), (110, 110)), [image(GOLD, sprite, _preserveAspect=True)], id=fid + "_icon"),
            node("Name", rect((0, -22), (300, 60)), [text(name, 46, WHITE), shadow((2, -3))], id=fid + "_name"),
            node("Level", rect((0, -72), (300, 50)), [text("Level 1", 34, [1, 1, 1, 0.8], font=FONT)], id=fid + "_level"),
            node("Extra", rect((100, 100), (110, 56)), [text("+2", 40, GOLD), outline(2)], id=fid + "_extra"),
        ], id=fid)
    money = node("MoneyButton", rect((0, -190), (300, 110)),
                 [image(GREEN, ROUNDED, True, True), {"type": "ScalableNimbusButton", "fields": {"_transition": "None", "_pressScale": [0.95, 0.9]}},
                  {"type": "CurrencyButtonModule", "fields": {"_icon": "@" + id + "_costIcon", "_costText": "@" + id + "_cost",
                                                               "_boundCurrency": 1, "_cost": 10}}],
                 [node("CostIcon", rect((-80, 0), (76, 76)), [image(WHITE, "res:UI/Framework/Star", _preserveAspect=True)], id=id + "_costIcon"),
                  node("Cost", rect((30, 0), (170, 90)), [text("10", 56, WHITE), shadow((2, -3))], id=id + "_cost")],
                 id=id + "_money")
    ads = node("AdsButton", rect((0, -190), (300, 110)),
               [image(PURPLE, ROUNDED, True, True), {"type": "ScalableNimbusButton", "fields": {"_transition": "None", "_pressScale": [0.95, 0.9]}},
                {"type": "RewardedVideoButtonModule", "fields": {}}],
               [node("Cap", stretch(), [text("\u25b6 FREE", 50, WHITE), shadow((2, -3))])], id=id + "_ads")
    return node(name, rect((x, -400), (320, 330)), [group(0), {"type": "AbilityButton", "fields": {
        "_canvasGroup": "@" + id, "_moneyModule": "@" + id + "_money", "_adsModule": "@" + id + "_ads",
        "_moneyAbilityModule": "@" + id + "_mface", "_adsAbilityModule": "@" + id + "_aface",
        "_powerSprite": "res:UI/Burst", "_speedSprite": "res:UI/Bolt",
        "_bounceBase": "@" + id + "_bounce", "_flashCanvasGroup": "@" + id + "_flash", "_flashIcon": "@" + id + "_flashIcon"}}], [
        node("Bounce", stretch(), [], [
            node("Card", rect((0, 40), (300, 260)), [image(GLASS, ROUNDED, True)]),
            node("Faces", rect((0, 40), (300, 260)), [], [face(id + "_mface", False), face(id + "_aface", True)]),
            money, ads,
            node("Flash", rect((0, 40), (300, 260)), [group(1)], [
                node("FlashIcon", rect((0, 30), (220, 220)), [image(WHITE, sprite)], id=id + "_flashIcon")], id=id + "_flash",
                active=False),
        ], id=id + "_bounce"),
    ], id=id)


def main_menu_scene():
    # Stretched across the screen, so the arrows keep to its edges on narrow and wide phones alike.
    shop = node("Shop", rect((0, 120), (0, 600), (0, 0.5), (1, 0.5)), [{"type": "MainMenuShopHandler", "fields": {
        "_leftButton": "@left", "_rightButton": "@right", "_leftButtonCanvasGroup": "@leftG", "_rightButtonCanvasGroup": "@rightG",
        "_getButton": "@shopGet", "_getButtonCanvasGroup": "@shopGetG",
        "_projectileName": "@shopName"}}], [
        # A pill as wide as the name in it.
        node("NameBack", rect((0, 250), (400, 100)), [
            image(GLASS, ROUNDED, True),
            {"type": "HorizontalLayoutGroup", "fields": {"_padding": {"left": 50, "right": 50, "top": 5, "bottom": 5},
                                                         "_childAlignment": "MiddleCenter", "_childControlWidth": True,
                                                         "_childControlHeight": True, "_childForceExpandWidth": False,
                                                         "_childForceExpandHeight": True}},
            {"type": "ContentSizeFitter", "fields": {"_horizontalFit": "PreferredSize"}}], [
            node("Name", rect((0, 0), (900, 90)), [text("", 50, WHITE), shadow()], id="shopName")]),
        node("LeftG", rect((115, 20), (170, 170), (0, 0.5)), [group(0)], [
            node("Left", stretch(), [image(PANEL, "res:UI/Circle", raycast=True),
                                     {"type": "ScalableNimbusButton", "fields": {"_transition": "None"}}],
                 [node("A", rect((-6, 0), (0, 0), (0, 0), (1, 1)), [text("\u25c0", 80, INK)])], id="left")], id="leftG"),
        node("RightG", rect((-115, 20), (170, 170), (1, 0.5)), [group(0)], [
            node("Right", stretch(), [image(PANEL, "res:UI/Circle", raycast=True),
                                      {"type": "ScalableNimbusButton", "fields": {"_transition": "None"}}],
                 [node("A", rect((6, 0), (0, 0), (0, 0), (1, 1)), [text("\u25b6", 80, INK)])], id="right")], id="rightG"),
        node("GetG", rect((0, -230), (620, 170)), [group(0)], [
            button("Get", "\u25b6  GET IT FREE", PURPLE, (0, 0), (600, 160), "shopGet", rewarded="ad_rewarded_shop_unlock", font=58)],
             id="shopGetG"),
    ], id="shop")
    play = node("PlayGroup", rect((0, 0), (0, 0), (0, 0), (1, 1)), [group(1)], [
        # The caption sits inside the button's strip (centre 160 px up), so a tap on the caption's
        # blocker reaches the button too.
        node("PlayButton", rect((0, 0), (0, -900), (0, 0), (1, 0.62), (0.5, 0)),
             [image([0, 0, 0, 0.001], raycast=True), {"type": "NimbusButton", "fields": {"_transition": "None"}}], [
            node("Bounce", rect((0, 15), (900, 150)), [group(1)], [
                node("Blocker", stretch(), [image([0, 0, 0, 0.001], raycast=True)], id="playBlocker"),
                node("Caption", stretch(), [text("TAP TO PLAY", 88, WHITE), outline(4), shadow((4, -7), 0.5)], id="playText"),
            ], id="playBounce"),
        ], id="play"),
    ], id="playGroup")
    levels = node("LevelsMap", rect((0, -390), (1000, 130), (0.5, 1)), [group(1), {"type": "LevelsMap", "fields": {
        "_container": "@mapPoints", "_pointSprite": "res:UI/Circle", "_spacing": 105}}], [
        node("Back", rect((0, 0), (940, 130)), [image(GLASS, ROUNDED, True)]),
        node("Points", rect((0, 0), (900, 100)), [], id="mapPoints"),
    ], id="map")
    main = node("Main", stretch(), [], [
        levels, shop, play,
        node("Abilities", stretch(), [], [ability("SPEED", "speed", -200, "res:UI/Bolt"),
                                          ability("POWER", "power", 200, "res:UI/Burst")], id="abilities"),
    ], id="mainRoot")
    premium = node("Premium", stretch(), [group(1)], [
        label("PremiumText", "BONUS LEVEL!", 112, GOLD, (0, 560), (1040, 200), id="premiumText"),
        node("Effects", rect((0, 150), (800, 800)), [group(1)], [
            node("Rays", stretch(), [{"type": "RaysImage", "fields": {"_color": [1, 0.9, 0.5, 0.35], "_raysCount": 16,
                                      "_rayWidth": 0.5, "_innerRadius": 0.05, "_raycastTarget": False}},
                                     {"type": "RotatingRays", "fields": {}}]),
            node("Glow", rect((0, 0), (600, 600)), [image([1, 0.95, 0.7, 0.8], "res:UI/Framework/Glow"), {"type": "Shine", "fields": {}}])],
             id="premiumEffects"),
        node("Icon", rect((0, 150), (380, 380)), [group(1)], [node("Img", stretch(), [image(WHITE, "res:UI/Framework/Star", _preserveAspect=True)])],
             id="premiumIcon"),
        node("PlayG", rect((0, -380), (700, 210)), [group(1)], [
            button("PremiumPlay", "\u25b6  PLAY", GREEN, (0, 0), (640, 190), "premiumPlay", rewarded="ad_rewarded_premium_level", font=80)],
             id="premiumPlayG"),
        node("No", rect((0, -620), (520, 120)), [image([0, 0, 0, 0.001], raycast=True),
                                                 {"type": "NimbusButton", "fields": {"_transition": "None"}}],
             [node("Label", stretch(), [text("NO, THANKS", 50, [1, 1, 1, 0.9]), outline(2)], id="premiumNoText")], id="premiumNo"),
    ], id="premiumRoot")
    fields = {"_mainMenuRoot": "@mainRoot", "_premiumRoot": "@premiumRoot", "_playButton": "@play",
              "_playButtonTouchBlocker": "@playBlocker", "_playButtonTouchText": "@playText", "_playButtonCanvas": "@playGroup",
              "_playButtonBounce": "@playBounce", "_playButtonCanvasAlpha": "@playBounce", "_speedButton": "@speed",
              "_powerButton": "@power", "_shopHandler": "@shop", "_levelsMap": "@map", "_levelsMapGroup": "@map",
              "_premiumCanvas": "@premiumRoot", "_premiumBack": "@premiumBack", "_premiumText": "@premiumText",
              "_premiumEffects": "@premiumEffects", "_premiumIcon": "@premiumIcon", "_premiumPlayButton": "@premiumPlay",
              "_premiumPlayButtonCanvas": "@premiumPlayG", "_noButton": "@premiumNo", "_noButtonText": "@premiumNoText",
              "_abilitiesRoot": "@abilities"}
    return canvas_root("MainMenuScreen", fields, [
        node("PremiumBack", stretch(), [image([0.03, 0.04, 0.12, 0.7], raycast=True)], id="premiumBack"),
        safe([main, premium]),
    ])


# ---------------------------------------------------------------- settings / rate app
def toggle(name, caption, y, id):
    return node(name, rect((0, y), (760, 130)), [], [
        node("Caption", rect((-170, 0), (420, 110)), [text(caption, 56, INK, "MiddleLeft")]),
        node("Switch", rect((240, 0), (200, 100)), [image(GREEN, ROUNDED, True, True, ),
                                                  {"type": "NimbusToggle", "fields": {"_back": "@" + id, "_switch": "@" + id + "_knob",
                                                                                      "_onPosition": [50, 0, 0], "_offPosition": [-50, 0, 0],
                                                                                      "_onColor": GREEN, "_offColor": MUTED,
                                                                                      "_isOn": True}}],
             [node("Knob", rect((50, 0), (84, 84)), [image(WHITE, "res:UI/Circle")], id=id + "_knob")], id=id),
    ])


def settings_scene():
    # The panel stacks its rows and is as tall as they are, so it has no hole where the privacy
    # button is left out (it only shows where consent applies).
    ignore = {"type": "LayoutElement", "fields": {"_ignoreLayout": True}}

    def gap(h):
        return node("Gap", rect((0, 0), (10, h)))
    panel = node("Panel", rect((0, 0), (860, 1000)), [
        image(PANEL, ROUNDED, True, True), group(1),
        {"type": "VerticalLayoutGroup", "fields": {"_childAlignment": "UpperCenter", "_childControlWidth": False,
                                                   "_childControlHeight": False, "_childForceExpandWidth": False,
                                                   "_childForceExpandHeight": False, "_spacing": 20,
                                                   "_padding": {"left": 0, "right": 0, "top": 0, "bottom": 40}}},
        {"type": "ContentSizeFitter", "fields": {"_verticalFit": "PreferredSize"}}], [
        node("HeaderFoot", rect((0, -150), (860, 60), (0.5, 1)), [image(BLUE), ignore]),  # square lower corners
        node("Header", rect((0, 0), (860, 180)), [image(BLUE, ROUNDED, True)],
             [node("T", stretch(), [text("SETTINGS", 84, WHITE), outline(3), shadow()])]),
        gap(10),
        toggle("Music", "MUSIC", 0, "bgm"), toggle("Sound", "SOUND", 0, "sfx"), toggle("Haptics", "VIBRATION", 0, "haptic"),
        gap(10),
        button("Privacy", "PRIVACY", BLUE, (0, 0), (520, 130), "gdpr", font=50),
        node("Version", rect((0, 0), (760, 60)), [text("", 34, MUTED, font=FONT)], id="version"),
        node("Close", rect((-60, -60), (130, 130), (1, 1)), [image(RED, "res:UI/Circle", raycast=True),
                                                            {"type": "ScalableNimbusButton", "fields": {"_transition": "None"}},
                                                            ignore],
             [node("X", stretch(), [text("\u2715", 64, WHITE)])], id="close"),
    ], id="panel")
    fields = {"_shade": "@shade", "_back": "@panel", "_closeButton": "@close", "_canvasGroup": "@panel", "_bgmToggle": "@bgm",
              "_sfxToggle": "@sfx", "_hapticToggle": "@haptic", "_gdprButton": "@gdpr", "_version": "@version"}
    return canvas_root("SettingsScreen", fields, [
        node("Shade", stretch(), [image([0.03, 0.04, 0.12, 0.75], raycast=True)], id="shade"), safe([panel])])


def rate_scene():
    fields = {"_shade": "@shade", "_rootGroup": "@root", "_logo": "@logo", "_text": "@text", "_rateButton": "@rate",
              "_closeButton": "@close"}
    return canvas_root("RateAppScreen", fields, [
        node("Shade", stretch(), [image([0.03, 0.04, 0.12, 0.8], raycast=True), group(1)], id="shade"),
        safe([node("Root", stretch(), [group(1)], [
            node("Card", rect((0, -40), (940, 1140)), [image(PANEL, ROUNDED, True)]),
            node("Logo", rect((0, 310), (330, 330)), [image(WHITE, "res:UI/Framework/Star", _preserveAspect=True)], id="logo"),
            node("Text", rect((0, 20), (860, 240)), [text("ENJOYING GLOWSHOT?\nRATE US!", 66, INK)], id="text"),
            button("Rate", "RATE 5 \u2605", GREEN, (0, -260), (600, 170), "rate", font=72),
            button("Close", "LATER", MUTED, (0, -470), (420, 120), "close", font=50),
        ], id="root")]),
    ])


def try_scene():
    fields = {"_touchBlocker": "@blocker", "_shadow": "@shadow", "_getButton": "@get", "_noButton": "@no", "_noButtonText": "@noText",
              "_tryText": "@tryText", "_projectileName": "@name", "_shineGroup": "@shine", "_getButtonGroup": "@getG",
              "_projectileBase": "@base", "_projectileAnchor": "@anchor", "_previewIcon": "@icon"}
    return canvas_root("TryScreen", fields, [
        node("Shadow", stretch(), [image([0.03, 0.04, 0.12, 0], raycast=True)], id="shadow"),
        safe([
            # A card of its own below the levels map, so the menu under the shadow does not show
            # through the offer; the title sits inside it.
            node("Card", rect((0, -160), (960, 1200)), [image(hexc("#2B2D42", 0.97), ROUNDED, True)]),
            label("TryText", "TRY IT FOR FREE!", 88, GOLD, (0, 370), (900, 160), id="tryText"),
            node("Shine", rect((0, 150), (800, 800)), [group(0)], [
                node("Rays", stretch(), [{"type": "RaysImage", "fields": {"_color": [1, 0.9, 0.5, 0.35], "_raysCount": 14,
                                          "_rayWidth": 0.5, "_innerRadius": 0.05, "_raycastTarget": False}},
                                         {"type": "RotatingRays", "fields": {}}]),
                node("Glow", rect((0, 0), (580, 580)), [image([1, 0.95, 0.7, 0.8], "res:UI/Framework/Glow"), {"type": "Shine", "fields": {}}]),
            ], id="shine"),
            node("Base", rect((0, 150), (400, 400)), [], [
                node("Anchor", stretch(), [], [
                    node("Icon", rect((0, 0), (320, 320)), [image([0.3, 0.75, 1.0, 1], "res:UI/Circle", _preserveAspect=True)],
                         [node("Mark", stretch(), [text("!", 200, WHITE), shadow((5, -7), 0.35)])], id="icon")], id="anchor"),
                node("Name", rect((0, -260), (900, 100)), [text("", 64, WHITE), outline(3), shadow()], id="name"),
            ], id="base"),
            node("GetG", rect((0, -420), (700, 210)), [group(0)], [
                button("Get", "\u25b6  TRY IT", GREEN, (0, 0), (640, 190), "get", rewarded="ad_rewarded_try", font=80)], id="getG"),
            node("No", rect((0, -650), (520, 120)), [image([0, 0, 0, 0.001], raycast=True),
                                                     {"type": "NimbusButton", "fields": {"_transition": "None"}}],
                 [node("Label", stretch(), [text("NO, THANKS", 50, [1, 1, 1, 0.9]), outline(2)], id="noText")], id="no"),
        ]),
        node("TouchBlocker", stretch(), [image([0, 0, 0, 0.001], raycast=True)], id="blocker"),
    ])


def debug_scene():
    # Labelled cells: a typed number or a toggle each. The label is also the key the
    # typed text is remembered under (the labels in DebugScreen.cpp must match).
    cells = [("Level", "_levelInputField", "int"), ("Money", "_moneyInputField", "int"), ("Stars", "_starsInputField", "int"),
             ("Glow speed", "_glowSpeedInputField", "f"), ("Car max speed", "_carMaxSpeedInputField", "f"),
             ("Throw force", "_characterThrowForceInputField", "f"), ("Camera zoom out", "_cameraZoomOutDistanceInputField", "f"),
             ("Coin distance", "_coinDistanceInputField", "f"),
             ("Projectile camera sensitivity", "_projectileCameraSensitivityInputField", "f"),
             ("Projectile camera roll", "_projectileCameraRollFactorInputField", "f"),
             ("Car camera sensitivity", "_carCameraSensitivityInputField", "f"), ("Car camera roll", "_carCameraRollFactorInputField", "f"),
             ("Raccoon camera sensitivity", "_raccoonCameraSensitivityInputField", "f"),
             ("Raccoon camera roll", "_raccoonCameraRollFactorInputField", "f"),
             ("Joystick sensitivity", "_joystickSensivityInputField", "f"), ("Joystick min speed", "_joysticControlSpeedMinValueInputField", "f"),
             ("Use joystick", "_useJoystickInputField", "toggle"), ("Quad joystick speed", "_useQuadJoysticControlSpeedInputField", "toggle"),
             ("Quad joystick control", "_useQuadJoystickControlInputField", "toggle")]
    fields = {"_tryButton": "@try", "_applyButton": "@apply", "_cancelButton": "@close", "_nextLevelButton": "@next"}
    grid = []
    for i, (caption, member, kind) in enumerate(cells):
        cid = member.strip("_")
        fields[member] = "@" + cid
        kids = [node("Caption", rect((0, 30), (460, 44)), [text(caption, 30, INK, "MiddleLeft", font=FONT)])]
        if kind == "toggle":
            kids.append(node("Toggle", rect((-200, -22), (60, 60)),
                             [image(FIELD, ROUNDED, True, True, _pixelsPerUnitMultiplier=3),
                              {"type": "Toggle", "fields": {"_isOn": False, "_graphic": "@" + cid + "Check", "_transition": "None"}}],
                             [node("Check", rect((0, 0), (40, 40)), [image(GREEN, ROUNDED, True, _pixelsPerUnitMultiplier=3)],
                                   id=cid + "Check")], id=cid))
        else:
            kids.append(node("Field", rect((0, -22), (460, 64)),
                             [image(FIELD, ROUNDED, True, True, _pixelsPerUnitMultiplier=2.5),
                              {"type": "InputField", "fields": {"_textComponent": "@" + cid + "Text", "_text": "0",
                                                                "_contentType": "IntegerNumber" if kind == "int" else "DecimalNumber",
                                                                "_characterLimit": 16}}],
                             [node("Text", rect((0, 0), (-28, 0), (0, 0), (1, 1)), [text("0", 38, INK, "MiddleLeft", font=FONT)],
                                   id=cid + "Text")],
                             id=cid))
        grid.append(node(caption, rect((0, 0), (470, 118)), [], kids))
    # The panel lays its cells out in as many columns as make it largest on the screen at hand (two
    # on a phone, four in a landscape window) and shrinks to fit; the header and buttons hang from
    # its top edge.
    top = rect((0, 0), (0, 0), (0.5, 1), None, (0.5, 1))
    panel = node("Panel", rect((0, 0), (1000, 1480)),
                 [image(PANEL, ROUNDED, True, True),
                  {"type": "FitGrid", "fields": {"_grid": "@cells", "_cellSize": [470, 118], "_top": 250, "_bottom": 30,
                                                 "_side": 25, "_minWidth": 1000, "_margin": 10, "_maxColumns": 5}}], [
        node("HeaderFoot", rect((0, -90), (0, 50), (0, 1), (1, 1), (0.5, 1)), [image(DARK)]),  # square lower corners
        node("Header", rect((0, 0), (0, 140), (0, 1), (1, 1), (0.5, 1)), [image(DARK, ROUNDED, True)],
             [node("T", stretch(), [text("DEBUG", 76, GOLD), outline(3)])]),
        node("Cells", top, [], grid, id="cells"),
        # The buttons sit at the top, clear of where the screens opened from here put their own.
        node("Buttons", rect((0, -195), (960, 100), (0.5, 1)), [], [
            button("Next", "NEXT LEVEL", BLUE, (-320, 0), (300, 100), "next", font=38),
            button("Try", "TRY SCREEN", PURPLE, (0, 0), (300, 100), "try", font=38),
            button("Apply", "APPLY", GREEN, (320, 0), (300, 100), "apply", font=44)]),
        node("Close", rect((-70, -70), (110, 110), (1, 1)), [image(RED, "res:UI/Circle", raycast=True),
                                                           {"type": "ScalableNimbusButton", "fields": {"_transition": "None"}}],
             [node("X", stretch(), [text("\u2715", 56, WHITE)])], id="close"),
    ])
    # Below the HUD's counters and pause button.
    room = node("Room", rect((0, -80), (0, -200), (0, 0), (1, 1)), [], [panel])
    return canvas_root("DebugScreen", fields, [
        node("Shade", stretch(), [image(hexc("#1B1C2B", 0.8), raycast=True)]), safe([room])])

# ---------------------------------------------------------------- in-game HUD (first scene)
def hud_root():
    """The HUD's root inside the safe area: the pause button, money and stars counters along the top,
    the quest's check boxes on a row of their own under them (room for six), the praise text."""
    def counter(name, id, amin, pos, pivot):
        return {"prefab": "UI/CurrencyCounter", "name": name, "id": id, "overrides": [
            {"type": "RectTransform", "fields": {"_anchorMin": list(amin), "_anchorMax": list(amin),
                                                 "_anchoredPosition": list(pos), "_pivot": list(pivot)}}]}

    def round_button(name, id, pos, icon, active=True):
        return node(name, rect(pos, (120, 120), (0, 1), None, (0, 1)),
                    [image(GLASS, ROUNDED, True, True, _pixelsPerUnitMultiplier=1.4),
                     {"type": "ScalableNimbusButton", "fields": {"_transition": "None", "_pressScale": [0.9, 0.9]}}],
                    [node("Icon", rect((0, 0), (64, 64)), [image(WHITE, icon, _preserveAspect=True)])], id=id, active=active)

    box = node("Box", rect((0, 0), (88, 88)), [
        group(), image(PANEL, ROUNDED, True, _pixelsPerUnitMultiplier=1.8),
        {"type": "CheckBox", "fields": {"_canvasGroup": "@box", "_icon": "@boxIcon", "_successIconSprite": "res:UI/Check",
                                        "_failIconSprite": "res:UI/Circle"}}], [
        node("Inner", rect((0, 0), (-14, -14), (0, 0), (1, 1)), [image(GLASS, ROUNDED, True, _pixelsPerUnitMultiplier=2.2)]),
        node("Icon", rect((0, 2), (-18, -18), (0, 0), (1, 1)), [image(GREEN, "res:UI/Check", _preserveAspect=True), outline(3, PANEL)],
             id="boxIcon", active=False),
    ], id="box", active=False)
    boxes = node("CheckBoxes", rect((0, -224), (700, 100), (0.5, 1)), [
        {"type": "HorizontalLayoutGroup", "fields": {"_spacing": 16, "_childAlignment": "MiddleCenter", "_childForceExpandWidth": False,
                                                     "_childForceExpandHeight": False, "_childControlWidth": False,
                                                     "_childControlHeight": False}},
        {"type": "CheckBoxHandler", "fields": {"_boxTemplate": "@box"}}], [box], id="boxes")
    perfect = node("Perfect", rect((0, 480), (1000, 170)), [text("", 110, GOLD), outline(5), shadow((4, -8), 0.5)], id="perfect")
    return node("Root", stretch(), [{"type": "SafeArea", "fields": {}}], [
        round_button("PauseButton", "pause", (36, -40), "res:UI/Pause"),
        counter("Money", "money", (0, 1), (180, -48), (0, 1)),
        counter("Stars", "stars", (1, 1), (-36, -48), (1, 1)),
        round_button("SettingsButton", "settings", (36, -180), "res:UI/Gear", active=False),
        boxes, perfect,
    ], id="hudroot")


def patch_main_scene():
    """Puts the HUD root above into the first scene, leaving the rest of the scene as it is."""
    path = os.path.join(ROOT, "assets/scenes/Main.scene.json")
    with open(path) as f:
        scene = json.load(f)
    hud = next(o for o in scene["objects"] if o.get("id") == "hud")
    hud["children"] = [hud_root()] + [c for c in hud["children"] if c.get("id") != "hudroot"]
    return scene


def patch_counter():
    """The currency counter the HUD and the screens share: a dark glass pill, a bold number."""
    path = os.path.join(ROOT, "assets/resources/UI/CurrencyCounter.prefab.json")
    with open(path) as f:
        prefab = json.load(f)
    for child in prefab["root"]["children"]:
        for c in child["components"]:
            if c["type"] == "RoundedRectImage":
                c["fields"]["_color"] = GLASS
            if c["type"] == "Text":
                c["fields"].update({"_font": BOLD, "_fontSize": 58})
        if child["name"] == "Value" and not any(c["type"] == "Outline" for c in child["components"]):
            child["components"].insert(2, outline(3))
        if child["name"] == "Icon":
            child["components"][0]["fields"]["_sizeDelta"] = [96, 96]
            child["components"][1]["fields"]["_preserveAspect"] = True
    return prefab


# ---------------------------------------------------------------- generated pictures
def write_png(path, size, coverage, samples=4):
    """A white picture whose alpha is `coverage(x, y)` (0..1, x and y from 0 to 1, y down),
    averaged over samples x samples points per pixel for smooth edges."""
    write_rgba_png(path, size, lambda x, y: (1.0, 1.0, 1.0, coverage(x, y)), samples)


def write_rgba_png(path, size, paint, samples=3):
    """A coloured picture: `paint(x, y)` gives (r, g, b, a) in 0..1 at a point (x and y from 0 to 1,
    y down); each pixel averages samples x samples points, colour weighted by coverage."""
    rows = []
    n = samples * samples
    for py in range(size):
        row = bytearray([0])
        for px in range(size):
            r = g = b = a = 0.0
            for sy in range(samples):
                for sx in range(samples):
                    cr, cg, cb, ca = paint((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    r, g, b, a = r + cr * ca, g + cg * ca, b + cb * ca, a + ca
            if a > 0:
                row += bytes([round(255 * r / a), round(255 * g / a), round(255 * b / a), round(255 * a / n)])
            else:
                row += bytes([255, 255, 255, 0])
        rows.append(bytes(row))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b"")
    with open(os.path.join(ROOT, path), "wb") as f:
        f.write(png)


def star_paint(x, y):
    """A gold five-point star with a darker rim and a light upper face."""
    outer = burst_points(5, 0.48, 0.22)
    outer = [(px, py + 0.03) for px, py in outer]
    inner = [(0.5 + (px - 0.5) * 0.8, 0.53 + (py - 0.53) * 0.8) for px, py in outer]
    if not inside_polygon(outer, x, y):
        return (0, 0, 0, 0)
    if not inside_polygon(inner, x, y):
        return tuple(hexc("#D9A21E"))
    return tuple(hexc("#FFE27A") if y < 0.5 else GOLD)


def coin_paint(x, y):
    """A green coin: dark rim, face, a lighter ring and a raised centre."""
    d = math.hypot(x - 0.5, y - 0.5)
    if d > 0.48:
        return (0, 0, 0, 0)
    if d > 0.42:
        return tuple(hexc("#3E8E43"))
    if 0.3 < d < 0.34:
        return tuple(hexc("#8FDB92"))
    if d < 0.18 and inside_polygon(burst_points(4, 0.18, 0.07), x, y):
        return tuple(hexc("#C8F2C9"))
    return tuple(GREEN)


def check_coverage(x, y):
    """A thick rounded tick."""
    def segment(ax, ay, bx, by, w):
        t = max(0.0, min(1.0, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / ((bx - ax) ** 2 + (by - ay) ** 2)))
        return math.hypot(x - (ax + t * (bx - ax)), y - (ay + t * (by - ay))) <= w
    return 1.0 if segment(0.18, 0.52, 0.42, 0.76, 0.09) or segment(0.42, 0.76, 0.82, 0.26, 0.09) else 0.0


def inside_polygon(points, x, y):
    inside = False
    for i in range(len(points)):
        (x1, y1), (x2, y2) = points[i], points[i - 1]
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            inside = not inside
    return inside


def rounded_coverage(radius):
    """A square with corners of `radius` (in units of the side)."""
    def f(x, y):
        cx, cy = min(max(x, radius), 1 - radius), min(max(y, radius), 1 - radius)
        return 1.0 if (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius else 0.0
    return f


def polygon_coverage(points):
    return lambda x, y: 1.0 if inside_polygon(points, x, y) else 0.0


def burst_points(n=8, outer=0.47, inner=0.3):
    pts = []
    for i in range(2 * n):
        r = outer if i % 2 == 0 else inner
        a = math.pi * i / n - math.pi / 2
        pts.append((0.5 + r * math.cos(a), 0.5 + r * math.sin(a)))
    return pts


def pause_coverage(x, y):
    def bar(x0):
        return rounded_box(x, y, x0, 0.2, x0 + 0.22, 0.8, 0.07)
    return 1.0 if bar(0.22) or bar(0.56) else 0.0


def rounded_box(x, y, x0, y0, x1, y1, r):
    cx, cy = min(max(x, x0 + r), x1 - r), min(max(y, y0 + r), y1 - r)
    return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def sprite_asset(path, texture, border=None):
    fields = {"_texture": texture}
    if border:
        fields["_border"] = border
    with open(os.path.join(ROOT, path), "w") as f:
        json.dump({"type": "Sprite", "fields": fields}, f, indent=2)
        f.write("\n")


# A lightning bolt for speed, a burst for power, two rounded bars for pause, a cog for settings.
BOLT = [(0.58, 0.04), (0.2, 0.56), (0.46, 0.56), (0.36, 0.96), (0.8, 0.4), (0.53, 0.4), (0.66, 0.04)]


def pictures():
    # 96 texels with a 44-texel corner: sliced, a panel's corners are about 4 % of the short side.
    write_png("assets/resources/UI/RoundedTex.png", 96, rounded_coverage(44 / 96))
    sprite_asset("assets/resources/UI/Rounded.asset.json", "res:UI/RoundedTex", [46, 46, 46, 46])
    write_png("assets/resources/UI/Bolt.png", 128, polygon_coverage(BOLT))
    write_png("assets/resources/UI/Burst.png", 128, polygon_coverage(burst_points()))
    write_png("assets/resources/UI/Pause.png", 128, pause_coverage)
    gear = burst_points(8, 0.47, 0.37)
    write_png("assets/resources/UI/Gear.png", 128,
              lambda x, y: 1.0 if inside_polygon(gear, x, y) and math.hypot(x - 0.5, y - 0.5) > 0.15 else 0.0)
    # Big enough to stay sharp at the largest size a screen shows them (a 380-unit star).
    write_rgba_png("assets/resources/UI/Framework/Star.png", 256, star_paint)
    write_rgba_png("assets/resources/UI/Framework/Coin.png", 192, coin_paint)
    write_png("assets/resources/UI/Circle.png", 256, lambda x, y: 1.0 if math.hypot(x - 0.5, y - 0.5) <= 0.49 else 0.0, 3)
    write_png("assets/resources/UI/Check.png", 128, check_coverage)


def puff(name, sprite, color):
    return {"root": node(name, rect((0, 0), (96, 96)), [image(color, sprite)])}


def write(path, data):
    full = os.path.join(ROOT, path)
    with open(full, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    pictures()
    write("assets/scenes/ResultScreen.scene.json", result_scene())
    write("assets/scenes/MainMenuScreen.scene.json", main_menu_scene())
    write("assets/scenes/SettingsScreen.scene.json", settings_scene())
    write("assets/scenes/RateAppScreen.scene.json", rate_scene())
    write("assets/scenes/TryScreen.scene.json", try_scene())
    write("assets/scenes/DebugScreen.scene.json", debug_scene())
    write("assets/scenes/Main.scene.json", patch_main_scene())
    write("assets/resources/UI/CurrencyCounter.prefab.json", patch_counter())
    write("assets/resources/StarsPuff.prefab.json", puff("StarsPuff", "res:UI/Framework/Star", WHITE))
    write("assets/resources/BucksPuff.prefab.json", puff("BucksPuff", "res:UI/Framework/Coin", WHITE))
