#!/usr/bin/env python3
"""Writes the radar's marker images (white, tinted by the marker's colour) into
assets/resources/Targets: RadarCross.png (a ring with a cross) and RadarArrow.png (a chevron
pointing up). Run: python3 tools/targets/make_marker_images.py"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "resources", "Targets")


def write_png(path, size, alpha):
    rows = []
    for y in range(size):
        row = b"\x00"
        for x in range(size):
            a = max(0, min(255, int(alpha(x + 0.5, size - y - 0.5) * 255)))
            row += bytes([255, 255, 255, a])
        rows.append(row)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(b"".join(rows))) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def smooth(d):
    return max(0.0, min(1.0, 0.5 - d))


def cross(x, y, n=64):
    c = n / 2
    r = math.hypot(x - c, y - c)
    ring = smooth(abs(r - n * 0.36) - n * 0.05)
    bar = 0.0
    if r < n * 0.3:
        bar = max(smooth(abs(x - c) - n * 0.035), smooth(abs(y - c) - n * 0.035))
        if r < n * 0.1:
            bar = 0.0
    return max(ring, bar)


def arrow(x, y, n=64):
    # a chevron: two thick strokes meeting at the top centre
    c = n / 2
    best = 0.0
    for sx in (-1, 1):
        ax, ay, bx, by = c, n * 0.8, c + sx * n * 0.32, n * 0.4
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        d = math.hypot(x - (ax + vx * t), y - (ay + vy * t))
        best = max(best, smooth(d - n * 0.07))
    return best


os.makedirs(OUT, exist_ok=True)
write_png(os.path.join(OUT, "RadarCross.png"), 64, cross)
write_png(os.path.join(OUT, "RadarArrow.png"), 64, arrow)
print("marker images written")

# ---------------------------------------------------------------- prefabs and the sandbox scene
import json

RES = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "resources")
SCENES = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes")


def write_json(path, value):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(value, f, indent=1, ensure_ascii=False)
        f.write("\n")


def material(name, rgb, emission=None):
    m = {"shader": "Glowshot/Lit", "color": [rgb[0], rgb[1], rgb[2], 1]}
    write_json(os.path.join(RES, "Targets", "Materials", name + ".mat.json"), m)
    return "res:Targets/Materials/" + name


GOLD = material("Star", (1.0, 0.82, 0.24))
ARROW = material("Arrow", (1.0, 0.55, 0.12))
CRATE = material("Crate", (0.64, 0.45, 0.29))
STRAW = material("Straw", (0.91, 0.78, 0.45))
DRUM = material("Drum", (0.82, 0.2, 0.16))
GIFT = material("Gift", (0.36, 0.62, 0.95))
RING = material("Ring", (0.98, 0.86, 0.2))
WATER = material("Water", (0.35, 0.62, 0.9))
RIM = material("Rim", (0.85, 0.85, 0.88))
GROUND = material("Ground", (0.55, 0.77, 0.42))


def star_outline(r_out=0.5, r_in=0.22):
    pts = []
    for i in range(10):
        a = math.pi / 2 + i * math.pi / 5
        r = r_out if i % 2 == 0 else r_in
        pts.append([round(math.cos(a) * r, 4), round(math.sin(a) * r, 4)])
    return pts


def mesh(name, primitive, mat, pos=(0, 0, 0), scale=(1, 1, 1), euler=(0, 0, 0), extra=None):
    o = {"name": name, "transform": {"_localPosition": list(pos), "_localRotation": list(euler), "_localScale": list(scale)},
         "components": [{"type": "MeshFilter", "fields": {"_primitive": primitive}},
                        {"type": "MeshRenderer", "fields": {"_materials": [mat]}}]}
    if extra:
        o["components"] += extra
    return o


def rect(size, pos=(0, 0), anchor=(0.5, 0.5)):
    return {"type": "RectTransform", "fields": {"_anchorMin": list(anchor), "_anchorMax": list(anchor), "_anchoredPosition": list(pos),
                                                 "_sizeDelta": list(size), "_pivot": [0.5, 0.5]}}


star = {"root": {"name": "StarPickup", "components": [
    {"type": "CollectibleItem", "fields": {}},
    {"type": "SphereCollider", "fields": {"_radius": 0.5, "_isTrigger": True}}],
    "children": [{"name": "Star", "transform": {"_localScale": [0.7, 0.7, 0.7]}, "components": [
        {"type": "MeshFilter", "fields": {"_builder": "Extrusion", "_builderParams": {"outline": star_outline(), "depth": 0.16}}},
        {"type": "MeshRenderer", "fields": {"_materials": [GOLD]}}]}]}}
write_json(os.path.join(RES, "Targets", "StarPickup.prefab.json"), star)

marker = {"root": {"name": "RadarTarget", "layer": "UI", "components": [
    rect((110, 110)),
    {"type": "RadarTarget", "fields": {"_cross": "@cross", "_arrow": "@arrow", "_invisibleColor": [0.35, 1, 0.45, 1]}}],
    "children": [
        {"name": "Cross", "id": "cross", "layer": "UI", "components": [
            rect((110, 110)), {"type": "Image", "fields": {"_sprite": "res:Targets/RadarCross", "_raycastTarget": False}}]},
        {"name": "Arrow", "id": "arrow", "layer": "UI", "components": [
            rect((190, 190)), {"type": "Image", "fields": {"_sprite": "res:Targets/RadarArrow", "_raycastTarget": False}}]}]}}
write_json(os.path.join(RES, "Targets", "RadarTarget.prefab.json"), marker)

factories = {"root": {"name": "TargetFactories", "children": [
    {"name": "CharacterFactory", "components": [{"type": "CharacterFactory", "fields": {"_prefabs": [
        "res:Characters/Boy", "res:Characters/Girl", "res:Characters/Man", "res:Characters/Woman"]}}]},
    {"name": "StarFactory", "components": [{"type": "CollectibleItemFactory", "fields": {"_prefabs": ["res:Targets/StarPickup"]}}]}]}}
write_json(os.path.join(RES, "Targets", "TargetFactories.prefab.json"), factories)

arrow_model = {"root": {"name": "TargetArrow", "components": [{"type": "TargetArrow", "fields": {"_pivotTransform": "@pivot", "_heigh": 0.6, "_time": 0.5}}],
    "children": [{"name": "Pivot", "id": "pivot", "active": False, "children": [
        {"name": "Head", "transform": {"_localPosition": [0, 0.45, 0], "_localRotation": [180, 0, 0]}, "components": [
            {"type": "MeshFilter", "fields": {"_builder": "Cone", "_builderParams": {"radius": 0.32, "topRadius": 0, "height": 0.5, "segments": 20}}},
            {"type": "MeshRenderer", "fields": {"_materials": [ARROW]}}]},
        mesh("Shaft", "Cylinder", ARROW, (0, 0.95, 0), (0.16, 0.3, 0.16))]}]}}
write_json(os.path.join(RES, "Targets", "TargetArrow.prefab.json"), arrow_model)


# ---- the sandbox: one of each target kind and a crowd of eight

def breakable(name, kind, pos, size, mat, tag, shards=(2, 2, 1), extra_fields=None, deco=False):
    sx, sy, sz = shards
    pieces = []
    for i in range(sx):
        for j in range(sy):
            for k in range(sz):
                p = [round((-size[0] / 2 + size[0] / sx * (i + 0.5)), 3), round((-size[1] / 2 + size[1] / sy * (j + 0.5)), 3),
                     round((-size[2] / 2 + size[2] / sz * (k + 0.5)), 3)]
                s = [round(size[0] / sx * 0.95, 3), round(size[1] / sy * 0.95, 3), round(size[2] / sz * 0.95, 3)]
                pid = f"{name}_shard{i}{j}{k}"
                pieces.append({"name": "Shard", "id": pid, "active": False, "transform": {"_localPosition": p, "_localScale": s},
                               "components": [{"type": "MeshFilter", "fields": {"_primitive": "Cube"}},
                                              {"type": "MeshRenderer", "fields": {"_materials": [mat]}},
                                              {"type": "BoxCollider", "fields": {}},
                                              {"type": "Rigidbody", "fields": {"_mass": 2}}]})
    body = {"name": "Body", "id": name + "_body", "transform": {"_localScale": list(size)}, "components": [
        {"type": "MeshFilter", "fields": {"_primitive": "Cube"}}, {"type": "MeshRenderer", "fields": {"_materials": [mat]}},
        {"type": "BoxCollider", "fields": {}}, {"type": "Rigidbody", "fields": {"_isKinematic": True}}]}
    fields = {"_tag": tag, "_body": "@" + name + "_body", "_shards": ["@" + p["id"] for p in pieces], "_starReward": 2,
              "_useAsDecoration": deco, "_autoFinishTransform": "@" + name, "_targetTransform": "@" + name}
    fields.update(extra_fields or {})
    return {"name": name, "id": name, "transform": {"_localPosition": list(pos)}, "components": [{"type": kind, "fields": fields}],
            "children": [body] + pieces + [{"name": "Pivot", "transform": {"_localPosition": [0, size[1] / 2 + 0.8, 0]},
                                            "components": [{"type": "TargetPivot"}]}]}


IDLE_SET = [["Dance_1"], ["Sad_1"], ["Laying_2"], ["Electric_Var_1"], ["Dance_4"], ["Wobbling"], ["Simple_3"], ["Sad_3"]]
crowd = []
for i, idle in enumerate(IDLE_SET):
    row, col = divmod(i, 4)
    x = -2.55 + col * 1.7
    z = 5.5 + row * 2.8
    crowd.append({"name": f"Person{i + 1}", "id": f"person{i + 1}", "transform": {"_localPosition": [x, 0, z], "_localRotation": [0, 180 + (col - 1.5) * 12, 0]},
                  "components": [{"type": "CharacterSpawnPoint", "fields": {"_tag": f"person{i + 1}", "_defaultAnimationSet": idle}}]})

scene = {"objects": [
    {"name": "Sun", "transform": {"_localRotation": [48, -30, 0]}, "components": [
        {"type": "Light", "fields": {"_type": "Directional", "_color": [1, 0.96, 0.88, 1], "_intensity": 1.05}},
        {"type": "SceneLighting", "fields": {"_ambientLight": [0.45, 0.48, 0.56, 1]}}]},
    {"name": "Main Camera", "tag": "MainCamera", "transform": {"_localPosition": [0, 5.0, -2.4], "_localRotation": [27, 0, 0]},
     "components": [{"type": "Camera", "fields": {"_fieldOfView": 60, "_clearFlags": "SolidColor", "_backgroundColor": [0.5, 0.72, 0.94, 1]}}]},
    {"prefab": "Gameplay/Factories", "name": "Factories"},
    {"prefab": "Targets/TargetFactories", "name": "TargetFactories"},
    {"name": "Sandbox", "components": [{"type": "TargetsSandbox"}]},
    mesh("Ground", "Cube", GROUND, (0, -0.5, 10), (30, 1, 40), extra=[{"type": "BoxCollider", "fields": {}}]),
    {"name": "Crowd", "components": [{"type": "CharacterSpawnPointCollection"}], "children": crowd},
    breakable("crate", "Breakable", (-4.2, 0.6, 13), (1.2, 1.2, 1.2), CRATE, "crate", shards=(2, 2, 2)),
    breakable("drums", "Explodable", (-1.6, 0.6, 13.5), (0.8, 1.2, 0.8), DRUM, "drums", shards=(2, 3, 1),
              extra_fields={"_explosionRadius": 3, "_explosionSpeed": 8}),
    breakable("drums2", "Explodable", (-0.2, 0.6, 14.5), (0.8, 1.2, 0.8), DRUM, "drums2", shards=(2, 3, 1),
              extra_fields={"_explosionRadius": 3, "_explosionSpeed": 8}),
    {"name": "gift", "id": "gift", "transform": {"_localPosition": [1.6, 0.4, 13]}, "components": [
        {"type": "BoxCollider", "fields": {"_size": [0.8, 0.8, 0.8]}}, {"type": "CollectibleThing", "fields": {"_tag": "gift"}}],
     "children": [mesh("Box", "Cube", GIFT, scale=(0.8, 0.8, 0.8)), mesh("Ribbon", "Cube", RING, scale=(0.84, 0.84, 0.16))]},
    {"name": "ring", "id": "ring", "transform": {"_localPosition": [4.2, 1.6, 13]}, "components": [
        {"type": "BoxCollider", "fields": {"_size": [1.2, 1.2, 0.3], "_isTrigger": True}}, {"type": "Ring", "fields": {"_tag": "ring"}}],
     "children": [{"name": "Hoop", "transform": {"_localRotation": [90, 0, 0]}, "components": [
         {"type": "MeshFilter", "fields": {"_builder": "Torus", "_builderParams": {"radius": 0.7, "tube": 0.09, "segments": 32, "sides": 12}}},
         {"type": "MeshRenderer", "fields": {"_materials": [RING]}}]}]},
    {"name": "pool", "id": "pool", "transform": {"_localPosition": [0, 0, 18]}, "components": [
        {"type": "BoxCollider", "fields": {"_center": [0, 0.9, 0], "_size": [3, 1.6, 2], "_isTrigger": True}},
        {"type": "ProjectileTrigger", "fields": {"_tag": "pool", "_projectileTypes": ["Electric"], "_vfxType": "FxElectricityInWater",
                                                 "_reactions": ["Bath_Sho\u0441k", "Electric_Shok"], "_characterSpawnPoints": ["@person1", "@person2"],
                                                 "_autoFinishTransform": "@pool"}},
        {"type": "WaterTrigger"}],
     "children": [mesh("Rim", "Cube", RIM, (0, 0.15, 0), (3.2, 0.3, 2.2), extra=[{"type": "BoxCollider", "fields": {}}]),
                  mesh("Water", "Cube", WATER, (0, 0.31, 0), (3.0, 0.04, 2.0))]},
    {"name": "Stars", "components": [{"type": "CollectibleItemCollection"}], "children": [
        {"name": f"S{i + 1}", "transform": {"_localPosition": [-1.6 + i * 0.8, 0.5, 3.0]}, "components": [{"type": "CollectibleItemSpawnPoint"}]}
        for i in range(5)]},
]}
write_json(os.path.join(SCENES, "TargetsSandbox.scene.json"), scene)
print("target assets written")
