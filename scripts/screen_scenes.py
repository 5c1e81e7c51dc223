#!/usr/bin/env python3
"""Writes the scene files of the game's screens (assets/scenes/<Screen>.scene.json) and the flying
icon prefabs (assets/resources/BucksPuff, StarsPuff) from the layouts below.
Run it after changing a layout: scripts/screen_scenes.py"""
import json, os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "res:Fonts/DejaVuSans"

# Palette
NAVY = [0.07, 0.09, 0.2, 1]
WHITE = [1, 1, 1, 1]
GOLD = [1.0, 0.8, 0.22, 1]
GREEN = [0.27, 0.8, 0.42, 1]
BLUE = [0.24, 0.55, 1.0, 1]
PURPLE = [0.6, 0.36, 0.98, 1]
RED = [0.98, 0.36, 0.42, 1]
DARK = [0.12, 0.14, 0.26, 1]
PANEL = [0.97, 0.97, 1.0, 1]
INK = [0.15, 0.17, 0.3, 1]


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


def text(t, size=60, color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "fields": {"_text": t, "_fontSize": size, "_color": color, "_alignment": align,
                                        "_font": FONT, "_raycastTarget": False}}


def shadow(d=(4, -6), a=0.45):
    return {"type": "Shadow", "fields": {"_effectColor": [0, 0, 0, a], "_effectDistance": list(d)}}


def group(alpha=1):
    return {"type": "CanvasGroup", "fields": {"_alpha": alpha}}


def label(name, t, size, color=WHITE, pos=(0, 0), box=(900, 160), id=None, sh=True, amin=(0.5, 0.5)):
    comps = [text(t, size, color)] + ([shadow()] if sh else [])
    return node(name, rect(pos, box, amin), comps, id=id)


def button(name, caption, color, pos, size, id, caption_id=None, rewarded=None, font=64, children=(), active=True):
    """A rounded button that fades with its own canvas group; `rewarded` adds the rewarded-video
    module with that placement."""
    comps = [image(color, "res:UI/Rounded", True, True),
             {"type": "NimbusButton", "fields": {"_transition": "None", "_group": "@" + id}}, group()]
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
    return node("Star", rect(pos, (size, size)), [image(GOLD, "res:UI/Framework/Star")], id=id)


# ---------------------------------------------------------------- result
def result_scene():
    win = node("Win", stretch(), [], [
        node("Confetti", stretch(), [{"type": "Confetti", "fields": {}}], id="confetti"),
        label("Title", "YOU WIN!", 150, GOLD, (0, 720), (1000, 200)),
        label("NextGift", "NEW SKIN PROGRESS", 54, WHITE, (0, 560), (1000, 100), id="nextGift"),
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
            node("Bar", rect((0, -230), (560, 64)), [image(DARK, "res:UI/Rounded", True)], [
                node("Fill", rect((0, 0), (-16, -16), (0, 0), (1, 1)),
                     [image(GOLD, None, False, False, _type="Filled", _fillMethod="Horizontal", _fillAmount=0.3)],
                     id="previewFill"),
                node("Percent", stretch(), [text("0%", 44, WHITE), shadow((2, -3))], id="previewPercent"),
            ]),
            node("Poof", rect((0, 30), (500, 500)), [image([1, 1, 1, 0.0], "res:UI/Framework/Glow")], id="poof", active=False),
        ], id="projectileBase"),
        node("Earned", rect((0, -190), (700, 170)), [group(0)], [
            node("Pill", stretch(), [image([0, 0, 0, 0.35], "res:UI/Rounded", True)]),
            star((-150, 0), 120),
            node("Value", rect((60, 0), (360, 160)), [text("10", 110, WHITE), shadow()], id="moneyValue"),
        ], id="earned"),
        node("GetGroup", rect((0, -470), (700, 200)), [group(0)], [
            node("Bounce", stretch(), [], [
                button("GetButton", "", GREEN, (0, 0), (680, 190), "getButton", rewarded="ad_rewarded_result_xmoney",
                       children=[
                           node("Play", rect((-240, 0), (90, 90)), [text("\u25b6", 70, WHITE)]),
                           node("Claim", rect((-30, 0), (300, 150)), [text("CLAIM", 70, WHITE), shadow((3, -4), 0.3)]),
                           node("Bonus", rect((190, 0), (170, 150)), [text("+20", 70, GOLD), shadow((3, -4), 0.4)], id="moneyXN"),
                           star((300, 0), 70),
                       ]),
            ], id="btnBounce"),
        ], id="getGroup"),
        node("UnlockGroup", rect((0, -470), (700, 200)), [group(0)], [
            button("UnlockButton", "\u25b6  UNLOCK NOW", PURPLE, (0, 0), (680, 190), "unlockButton",
                   rewarded="ad_rewarded_result_unlock", font=66),
        ], id="unlockGroup"),
        node("No", rect((0, -690), (520, 120)), [image([0, 0, 0, 0.001], raycast=True),
                                                 {"type": "NimbusButton", "fields": {"_transition": "None"}}],
             [node("Label", stretch(), [text("NO, THANKS", 52, [1, 1, 1, 0.85])], id="noText")], id="noButton"),
        node("SkipUnlock", rect((0, -690), (520, 120)), [image([0, 0, 0, 0.001], raycast=True),
                                                         {"type": "NimbusButton", "fields": {"_transition": "None"}}],
             [node("Label", stretch(), [text("NO, THANKS", 52, [1, 1, 1, 0.85])], id="skipUnlockText")], id="skipUnlock"),
    ], id="win")
    fail = node("Fail", stretch(), [], [
        node("FailScaler", rect((0, 420), (1080, 300)), [], [
            node("FailText", stretch(), [text("TRY AGAIN", 150, RED), shadow((5, -8), 0.5)], id="failText"),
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
            node("Icon", rect((0, 70), (120, 120)), [image(WHITE, sprite)], id=fid + "_icon"),
            node("Name", rect((0, -20), (300, 60)), [text(name, 44, WHITE), shadow((2, -3))], id=fid + "_name"),
            node("Level", rect((0, -70), (300, 50)), [text("Level 1", 36, [1, 1, 1, 0.85])], id=fid + "_level"),
            node("Extra", rect((110, 110), (110, 56)), [text("+2", 40, GOLD), shadow((2, -3))], id=fid + "_extra"),
        ], id=fid)
    money = node("MoneyButton", rect((0, -190), (300, 110)),
                 [image(GREEN, "res:UI/Rounded", True, True), {"type": "NimbusButton", "fields": {"_transition": "None"}},
                  {"type": "CurrencyButtonModule", "fields": {"_icon": "@" + id + "_costIcon", "_costText": "@" + id + "_cost",
                                                               "_boundCurrency": 1, "_cost": 10}}],
                 [node("CostIcon", rect((-80, 0), (70, 70)), [image(GOLD, "res:UI/Framework/Star")], id=id + "_costIcon"),
                  node("Cost", rect((30, 0), (170, 90)), [text("10", 56, WHITE), shadow((2, -3))], id=id + "_cost")],
                 id=id + "_money")
    ads = node("AdsButton", rect((0, -190), (300, 110)),
               [image(PURPLE, "res:UI/Rounded", True, True), {"type": "NimbusButton", "fields": {"_transition": "None"}},
                {"type": "RewardedVideoButtonModule", "fields": {}}],
               [node("Cap", stretch(), [text("\u25b6 FREE", 50, WHITE), shadow((2, -3))])], id=id + "_ads")
    return node(name, rect((x, -400), (320, 330)), [group(0), {"type": "AbilityButton", "fields": {
        "_canvasGroup": "@" + id, "_moneyModule": "@" + id + "_money", "_adsModule": "@" + id + "_ads",
        "_moneyAbilityModule": "@" + id + "_mface", "_adsAbilityModule": "@" + id + "_aface",
        "_powerSprite": "res:UI/Framework/Glow", "_speedSprite": "res:UI/Framework/Glow",
        "_bounceBase": "@" + id + "_bounce", "_flashCanvasGroup": "@" + id + "_flash", "_flashIcon": "@" + id + "_flashIcon"}}], [
        node("Bounce", stretch(), [], [
            node("Card", rect((0, 40), (300, 260)), [image([0.16, 0.2, 0.42, 0.92], "res:UI/Rounded", True)]),
            node("Faces", rect((0, 40), (300, 260)), [], [face(id + "_mface", False), face(id + "_aface", True)]),
            money, ads,
            node("Flash", rect((0, 40), (300, 260)), [group(1)], [
                node("FlashIcon", rect((0, 30), (220, 220)), [image(WHITE, sprite)], id=id + "_flashIcon")], id=id + "_flash",
                active=False),
        ], id=id + "_bounce"),
    ], id=id)


def main_menu_scene():
    shop = node("Shop", rect((0, 120), (1080, 600)), [{"type": "MainMenuShopHandler", "fields": {
        "_leftButton": "@left", "_rightButton": "@right", "_leftButtonCanvasGroup": "@leftG", "_rightButtonCanvasGroup": "@rightG",
        "_getButton": "@shopGet", "_getButtonCanvasGroup": "@shopGetG",
        "_projectileName": "@shopName"}}], [
        node("Name", rect((0, 250), (900, 90)), [text("", 54, WHITE), shadow()], id="shopName"),
        node("LeftG", rect((-420, 20), (170, 170)), [group(0)], [
            node("Left", stretch(), [image([1, 1, 1, 0.92], "res:UI/Circle", raycast=True),
                                     {"type": "NimbusButton", "fields": {"_transition": "None"}}],
                 [node("A", stretch(), [text("<", 100, INK)])], id="left")], id="leftG"),
        node("RightG", rect((420, 20), (170, 170)), [group(0)], [
            node("Right", stretch(), [image([1, 1, 1, 0.92], "res:UI/Circle", raycast=True),
                                      {"type": "NimbusButton", "fields": {"_transition": "None"}}],
                 [node("A", stretch(), [text(">", 100, INK)])], id="right")], id="rightG"),
        node("GetG", rect((0, -230), (620, 170)), [group(0)], [
            button("Get", "\u25b6  GET IT FREE", PURPLE, (0, 0), (600, 160), "shopGet", rewarded="ad_rewarded_shop_unlock", font=58)],
             id="shopGetG"),
    ], id="shop")
    play = node("PlayGroup", rect((0, 0), (0, 0), (0, 0), (1, 1)), [group(1)], [
        node("PlayButton", rect((0, 0), (0, -900), (0, 0), (1, 0.62), (0.5, 0)),
             [image([0, 0, 0, 0.001], raycast=True), {"type": "NimbusButton", "fields": {"_transition": "None"}}], [], id="play"),
        node("Bounce", rect((0, -800), (900, 150)), [group(1)], [
            node("Blocker", stretch(), [image([0, 0, 0, 0.001], raycast=True)], id="playBlocker"),
            node("Caption", stretch(), [text("TAP TO PLAY", 84, WHITE), shadow((4, -6), 0.5)], id="playText"),
        ], id="playBounce"),
    ], id="playGroup")
    levels = node("LevelsMap", rect((0, -390), (1000, 130), (0.5, 1)), [group(1), {"type": "LevelsMap", "fields": {
        "_container": "@mapPoints", "_pointSprite": "res:UI/Circle", "_spacing": 105}}], [
        node("Back", rect((0, 0), (940, 130)), [image([0.07, 0.09, 0.2, 0.55], "res:UI/Rounded", True)]),
        node("Points", rect((0, 0), (900, 100)), [], id="mapPoints"),
    ], id="map")
    main = node("Main", stretch(), [], [
        levels, shop, play,
        node("Abilities", stretch(), [], [ability("SPEED", "speed", -200, "res:UI/Framework/Glow"),
                                          ability("POWER", "power", 200, "res:UI/Framework/Glow")], id="abilities"),
    ], id="mainRoot")
    premium = node("Premium", stretch(), [group(1)], [
        label("PremiumText", "BONUS LEVEL!", 130, GOLD, (0, 560), (1000, 200), id="premiumText"),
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
             [node("Label", stretch(), [text("NO, THANKS", 52, [1, 1, 1, 0.85])], id="premiumNoText")], id="premiumNo"),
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
        node("Caption", rect((-170, 0), (420, 110)), [text(caption, 60, INK, "MiddleLeft")]),
        node("Switch", rect((240, 0), (200, 100)), [image([0.3, 0.8, 0.45, 1], "res:UI/Rounded", True, True, ),
                                                  {"type": "NimbusToggle", "fields": {"_back": "@" + id, "_switch": "@" + id + "_knob",
                                                                                      "_onPosition": [50, 0, 0], "_offPosition": [-50, 0, 0],
                                                                                      "_onColor": GREEN, "_offColor": [0.7, 0.72, 0.8, 1],
                                                                                      "_isOn": True}}],
             [node("Knob", rect((50, 0), (84, 84)), [image(WHITE, "res:UI/Circle")], id=id + "_knob")], id=id),
    ])


def settings_scene():
    panel = node("Panel", rect((0, 0), (860, 1100)), [image(PANEL, "res:UI/Rounded", True, True), group(1)], [
        node("Header", rect((0, 460), (860, 180)), [image(BLUE, "res:UI/Rounded", True)],
             [node("T", stretch(), [text("SETTINGS", 90, WHITE), shadow()])]),
        toggle("Music", "MUSIC", 220, "bgm"), toggle("Sound", "SOUND", 60, "sfx"), toggle("Haptics", "VIBRATION", -100, "haptic"),
        button("Privacy", "PRIVACY", BLUE, (0, -290), (520, 130), "gdpr", font=52),
        node("Version", rect((0, -470), (760, 70)), [text("", 36, [0.4, 0.42, 0.55, 1])], id="version"),
        node("Close", rect((380, 500), (130, 130)), [image(RED, "res:UI/Circle", raycast=True),
                                                    {"type": "NimbusButton", "fields": {"_transition": "None"}}],
             [node("X", stretch(), [text("X", 70, WHITE)])], id="close"),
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
            node("Logo", rect((0, 380), (420, 420)), [image(GOLD, "res:UI/Framework/Star")], id="logo"),
            node("Text", rect((0, 20), (900, 260)), [text("ENJOYING GLOWSHOT?\nRATE US!", 76, WHITE), shadow()], id="text"),
            button("Rate", "RATE 5 \u2605", GREEN, (0, -300), (600, 180), "rate", font=76),
            button("Close", "LATER", [0.35, 0.38, 0.55, 1], (0, -520), (420, 130), "close", font=54),
        ], id="root")]),
    ])


def try_scene():
    fields = {"_touchBlocker": "@blocker", "_shadow": "@shadow", "_getButton": "@get", "_noButton": "@no", "_noButtonText": "@noText",
              "_tryText": "@tryText", "_projectileName": "@name", "_shineGroup": "@shine", "_getButtonGroup": "@getG",
              "_projectileBase": "@base", "_projectileAnchor": "@anchor", "_previewIcon": "@icon"}
    return canvas_root("TryScreen", fields, [
        node("Shadow", stretch(), [image([0.03, 0.04, 0.12, 0], raycast=True)], id="shadow"),
        safe([
            label("TryText", "TRY IT FOR FREE!", 110, GOLD, (0, 680), (1060, 180), id="tryText"),
            node("Shine", rect((0, 200), (800, 800)), [group(0)], [
                node("Rays", stretch(), [{"type": "RaysImage", "fields": {"_color": [1, 0.9, 0.5, 0.35], "_raysCount": 14,
                                          "_rayWidth": 0.5, "_innerRadius": 0.05, "_raycastTarget": False}},
                                         {"type": "RotatingRays", "fields": {}}]),
                node("Glow", rect((0, 0), (580, 580)), [image([1, 0.95, 0.7, 0.8], "res:UI/Framework/Glow"), {"type": "Shine", "fields": {}}]),
            ], id="shine"),
            node("Base", rect((0, 200), (400, 400)), [], [
                node("Anchor", stretch(), [], [
                    node("Icon", rect((0, 0), (320, 320)), [image([0.3, 0.75, 1.0, 1], "res:UI/Circle", _preserveAspect=True)],
                         [node("Mark", stretch(), [text("!", 200, WHITE), shadow((5, -7), 0.35)])], id="icon")], id="anchor"),
                node("Name", rect((0, -260), (900, 100)), [text("", 64, WHITE), shadow()], id="name"),
            ], id="base"),
            node("GetG", rect((0, -420), (700, 210)), [group(0)], [
                button("Get", "\u25b6  TRY IT", GREEN, (0, 0), (640, 190), "get", rewarded="ad_rewarded_try", font=80)], id="getG"),
            node("No", rect((0, -650), (520, 120)), [image([0, 0, 0, 0.001], raycast=True),
                                                     {"type": "NimbusButton", "fields": {"_transition": "None"}}],
                 [node("Label", stretch(), [text("NO, THANKS", 52, [1, 1, 1, 0.85])], id="noText")], id="no"),
        ]),
        node("TouchBlocker", stretch(), [image([0, 0, 0, 0.001], raycast=True)], id="blocker"),
    ])


def debug_scene():
    # Two columns of labelled cells: a typed number or a toggle each. The label is also the key the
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
        x, y = (-240 if i % 2 == 0 else 240), 480 - 59 - (i // 2) * 118
        kids = [node("Caption", rect((0, 30), (460, 44)), [text(caption, 30, INK, "MiddleLeft")])]
        if kind == "toggle":
            kids.append(node("Toggle", rect((-200, -22), (60, 60)),
                             [image([0.85, 0.87, 0.92, 1], "res:UI/Rounded", True, True),
                              {"type": "Toggle", "fields": {"_isOn": False, "_graphic": "@" + cid + "Check", "_transition": "None"}}],
                             [node("Check", rect((0, 0), (40, 40)), [image(GREEN, "res:UI/Rounded", True)], id=cid + "Check")], id=cid))
        else:
            kids.append(node("Field", rect((0, -22), (460, 64)),
                             [image([0.9, 0.91, 0.96, 1], "res:UI/Rounded", True, True),
                              {"type": "InputField", "fields": {"_textComponent": "@" + cid + "Text", "_text": "0",
                                                                "_contentType": "IntegerNumber" if kind == "int" else "DecimalNumber",
                                                                "_characterLimit": 16}}],
                             [node("Text", rect((0, 0), (-28, 0), (0, 0), (1, 1)), [text("0", 38, INK, "MiddleLeft")], id=cid + "Text")],
                             id=cid))
        grid.append(node(caption, rect((x, y), (470, 118)), [], kids))
    panel = node("Panel", rect((0, 0), (1000, 1480)), [image(PANEL, "res:UI/Rounded", True, True)], [
        node("Header", rect((0, 670), (1000, 140)), [image(DARK, "res:UI/Rounded", True)],
             [node("T", stretch(), [text("DEBUG", 80, GOLD), shadow()])]),
        *grid,
        # The buttons sit at the top, clear of where the screens opened from here put their own.
        button("Next", "NEXT LEVEL", BLUE, (-320, 545), (300, 100), "next", font=38),
        button("Try", "TRY SCREEN", PURPLE, (0, 545), (300, 100), "try", font=38),
        button("Apply", "APPLY", GREEN, (320, 545), (300, 100), "apply", font=44),
        node("Close", rect((430, 670), (110, 110)), [image(RED, "res:UI/Circle", raycast=True),
                                                    {"type": "NimbusButton", "fields": {"_transition": "None"}}],
             [node("X", stretch(), [text("X", 60, WHITE)])], id="close"),
    ])
    return canvas_root("DebugScreen", fields, [
        node("Shade", stretch(), [image([0.03, 0.04, 0.12, 0.75], raycast=True)]), safe([panel])])


def puff(name, sprite, color):
    return {"root": node(name, rect((0, 0), (96, 96)), [image(color, sprite)])}


def write(path, data):
    full = os.path.join(ROOT, path)
    with open(full, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write("assets/scenes/ResultScreen.scene.json", result_scene())
    write("assets/scenes/MainMenuScreen.scene.json", main_menu_scene())
    write("assets/scenes/SettingsScreen.scene.json", settings_scene())
    write("assets/scenes/RateAppScreen.scene.json", rate_scene())
    write("assets/scenes/TryScreen.scene.json", try_scene())
    write("assets/scenes/DebugScreen.scene.json", debug_scene())
    write("assets/resources/StarsPuff.prefab.json", puff("StarsPuff", "res:UI/Framework/Star", GOLD))
    write("assets/resources/BucksPuff.prefab.json", puff("BucksPuff", "res:UI/Framework/Coin", WHITE))
