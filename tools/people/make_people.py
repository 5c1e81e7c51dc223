#!/usr/bin/env python3
"""Writes the people of the crowd and their animations as game data.

Outputs (relative to the repository):
  assets/resources/Characters/{Boy,Girl,Man,Woman}.prefab.json   bodies of primitives with a ragdoll
  assets/resources/Characters/Materials/*.mat.json               the looks' base materials
  assets/resources/Characters/Textures/*.png                     solid look colours (skin, shirt ...)
  assets/resources/Animations/People.controller.json             every idle and reaction as a clip

Run it from anywhere: python3 tools/people/make_people.py. The files are checked in; run it again
after changing the body plan or a clip and review the difference.
"""
import json
import math
import os
import struct
import zlib

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
RES = os.path.join(ROOT, "assets", "resources")

# ---------------------------------------------------------------- colours

SKINS = ["F3D2B3", "E0B48F", "C68E65", "9A6544", "6B4226"]
SHIRTS = ["E85D4A", "3F8EDC", "F2C14E", "5BB36A", "9B6BD3", "F08CB4", "2F4858", "FFFFFF"]
TROUSERS = ["2E3A59", "4B4B4B", "7A5C3E", "3C6E71", "1F1F2A", "A8A29E"]
HAIRS = ["2B1B12", "5A3A22", "C89B5C", "8C2F1B", "1A1A1A"]


def png(path, hex_colour):
    r, g, b = (int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))
    w = h = 4
    raw = b"".join(b"\x00" + bytes([r, g, b, 255]) * w for _ in range(h))

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def write_json(path, value, compact=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        if compact:
            json.dump(value, f, separators=(",", ":"), ensure_ascii=False)
        else:
            json.dump(value, f, indent=1, ensure_ascii=False)
        f.write("\n")


def textures():
    out = {}
    tex_dir = os.path.join(RES, "Characters", "Textures")
    os.makedirs(tex_dir, exist_ok=True)
    for group, colours in (("Skin", SKINS), ("Shirt", SHIRTS), ("Trousers", TROUSERS), ("Hair", HAIRS)):
        names = []
        for i, c in enumerate(colours):
            name = f"{group}{i + 1}"
            png(os.path.join(tex_dir, name + ".png"), c)
            names.append("res:Characters/Textures/" + name)
        out[group] = names
    return out


def materials(tex):
    mats = {
        "Skin": ("FFFFFF", tex["Skin"][0]),
        "Top": ("FFFFFF", tex["Shirt"][0]),
        "Bottom": ("FFFFFF", tex["Trousers"][0]),
        "Hair": ("FFFFFF", tex["Hair"][0]),
        "Shoes": ("2A2A2E", None),
        "Eyes": ("151515", None),
        "Glasses": ("202024", None),
        "Apron": ("F4F1E8", None),
        "Backpack": ("D9822B", None),
        "Hat": ("C0392B", None),
    }
    for name, (colour, texture) in mats.items():
        r, g, b = (int(colour[i:i + 2], 16) / 255 for i in (0, 2, 4))
        m = {"shader": "Glowshot/Lit", "color": [round(r, 3), round(g, 3), round(b, 3), 1]}
        if texture:
            m["textures"] = {"_MainTex": texture}
        write_json(os.path.join(RES, "Characters", "Materials", name + ".mat.json"), m)


def mat(name):
    return "res:Characters/Materials/" + name

# ---------------------------------------------------------------- body plan


class Body:
    """One person: a bone tree of kinematic rigid bodies with colliders and primitive meshes."""

    def __init__(self, kind):
        self.kind = kind
        child = kind in ("Boy", "Girl")
        female = kind in ("Girl", "Woman")
        s = 1.2 / 1.75 if child else 1.0
        self.s = s
        self.female = female
        self.child = child
        self.ids = 0
        self.groups = {"skin": [], "top": [], "bottom": [], "hair": []}
        self.hairs = []
        self.accessories = []
        self.beach = []
        self.normal = []
        self.beach_disable = []

    def new_id(self, base):
        self.ids += 1
        return f"{base}{self.ids}"

    def mesh(self, name, primitive, material, pos, scale, euler=(0, 0, 0), group=None, active=True):
        mid = self.new_id("m")
        obj = {
            "name": name,
            "id": mid,
            "transform": {"_localPosition": list(pos), "_localRotation": list(euler), "_localScale": list(scale)},
            "components": [
                {"type": "MeshFilter", "fields": {"_primitive": primitive}},
                {"type": "MeshRenderer", "fields": {"_materials": [mat(material)]}},
            ],
        }
        if not active:
            obj["active"] = False
        if group:
            self.groups[group].append("@" + mid)
        return obj

    def bone(self, name, pos, mass, collider, tag, meshes, joint=None, children=()):
        bid = name
        comps = [{"type": "Rigidbody", "fields": {"_mass": mass, "_isKinematic": True, "_drag": 0.1, "_angularDrag": 0.8}}]
        if joint:
            comps.append(joint)
        hit = {"name": "Hitbox", "tag": tag, "components": [collider]}
        return {
            "name": name,
            "id": bid,
            "tag": "BodyPart",
            "transform": {"_localPosition": [round(v, 4) for v in pos]},
            "components": comps,
            "children": [hit] + list(meshes) + list(children),
        }

    @staticmethod
    def capsule(radius, height, center=(0, 0, 0)):
        return {"type": "CapsuleCollider", "fields": {"_center": [round(v, 4) for v in center], "_radius": round(radius, 4),
                                                       "_height": round(height, 4), "_direction": 1}}

    @staticmethod
    def box(size, center=(0, 0, 0)):
        return {"type": "BoxCollider", "fields": {"_center": [round(v, 4) for v in center], "_size": [round(v, 4) for v in size]}}

    @staticmethod
    def cone(parent, twist=(-20, 20), swing=(30, 30), axis=(0, 1, 0), swing_axis=(1, 0, 0)):
        return {"type": "CharacterJoint", "fields": {
            "_connectedBody": "@" + parent, "_axis": list(axis), "_swingAxis": list(swing_axis),
            "_lowTwistLimit": {"limit": twist[0]}, "_highTwistLimit": {"limit": twist[1]},
            "_swing1Limit": {"limit": swing[0]}, "_swing2Limit": {"limit": swing[1]}}}

    @staticmethod
    def hinge(parent, lo, hi, axis=(1, 0, 0)):
        return {"type": "HingeJoint", "fields": {"_connectedBody": "@" + parent, "_axis": list(axis), "_useLimits": True,
                                                 "_limits": {"min": lo, "max": hi}}}

    def build(self):
        s = self.s
        f = self.female
        r = lambda v: round(v * s, 4)
        head_d = 0.33 * (0.8 / s if self.child else 1.0) * s  # children have bigger heads for their size
        shoulder = 0.22 if not f else 0.2
        hip_w = 0.17 if not f else 0.19

        # legs
        legs = []
        for side, sx in (("Left", -1), ("Right", 1)):
            foot = self.mesh("Shoe", "Cube", "Shoes", (0, r(-0.35), r(0.04)), (r(0.11), r(0.07), r(0.22)))
            lower = self.bone(f"{side}LowerLeg", (0, r(-0.42), 0), 1.2 * s, self.capsule(r(0.06), r(0.4), (0, r(-0.19), 0)), "Leg",
                              [self.mesh("Shin", "Capsule", "Bottom", (0, r(-0.19), 0), (r(0.12), r(0.2), r(0.12)), group="bottom"), foot],
                              joint=self.hinge(f"{side}UpperLeg", 0, 120),
                              children=[{"name": f"{side}Foot", "transform": {"_localPosition": [0, r(-0.38), r(0.05)]}}])
            upper = self.bone(f"{side}UpperLeg", (sx * r(0.09), r(-0.06), 0), 1.5 * s, self.capsule(r(0.075), r(0.42), (0, r(-0.2), 0)), "Leg",
                              [self.mesh("Thigh", "Capsule", "Bottom", (0, r(-0.2), 0), (r(0.15), r(0.22), r(0.15)), group="bottom")],
                              joint=self.cone("Hips", (-20, 20), (70, 30)), children=[lower])
            legs.append(upper)
            self.beach_disable.append("@" + f"{side}LowerLeg")

        # arms
        arms = []
        for side, sx in (("Left", -1), ("Right", 1)):
            hand = self.mesh("Hand", "Sphere", "Skin", (0, r(-0.3), 0), (r(0.09), r(0.09), r(0.09)), group="skin")
            lower = self.bone(f"{side}LowerArm", (0, r(-0.29), 0), 0.6 * s, self.capsule(r(0.045), r(0.32), (0, r(-0.15), 0)), "Hand",
                              [self.mesh("Forearm", "Capsule", "Skin", (0, r(-0.14), 0), (r(0.085), r(0.15), r(0.085)), group="skin"), hand],
                              joint=self.hinge(f"{side}UpperArm", -130, 0),
                              children=[{"name": f"{side}Hand", "transform": {"_localPosition": [0, r(-0.3), 0]}}])
            upper = self.bone(f"{side}UpperArm", (sx * r(shoulder), r(0.21), 0), 0.8 * s, self.capsule(r(0.05), r(0.3), (0, r(-0.14), 0)), "Hand",
                              [self.mesh("Sleeve", "Capsule", "Top", (0, r(-0.13), 0), (r(0.1), r(0.16), r(0.1)), group="top")],
                              joint=self.cone("Chest", (-30, 30), (80, 80)), children=[lower])
            arms.append(upper)

        # head: a sphere with two dark eyes, hair variants, glasses
        hd = head_d
        face = {"name": "Face", "id": "face", "children": [
            self.mesh("EyeL", "Sphere", "Eyes", (-hd * 0.2, hd * 0.58, hd * 0.44), (hd * 0.12, hd * 0.14, hd * 0.08)),
            self.mesh("EyeR", "Sphere", "Eyes", (hd * 0.2, hd * 0.58, hd * 0.44), (hd * 0.12, hd * 0.14, hd * 0.08))]}
        hair_objs = []
        top = hd * 1.0
        variants = ["Cap", "FlatTop", "None"] if not f else ["Bun", "Long", "Cap"]
        for v in variants:
            hid = self.new_id("hair")
            parts = []
            if v == "Cap":
                parts.append(self.mesh("Crown", "Sphere", "Hair", (0, top * 0.8, -hd * 0.03), (hd * 1.06, hd * 0.62, hd * 1.06), group="hair"))
                parts.append(self.mesh("Brim", "Cube", "Hair", (0, top * 0.74, hd * 0.5), (hd * 0.8, hd * 0.06, hd * 0.4), group="hair"))
            elif v == "FlatTop":
                parts.append(self.mesh("Top", "Cube", "Hair", (0, top * 0.92, -hd * 0.02), (hd * 0.9, hd * 0.28, hd * 0.9), group="hair"))
            elif v == "Bun":
                parts.append(self.mesh("Cover", "Sphere", "Hair", (0, top * 0.62, -hd * 0.06), (hd * 1.06, hd * 0.9, hd * 1.04), group="hair"))
                parts.append(self.mesh("Bun", "Sphere", "Hair", (0, top * 1.02, -hd * 0.25), (hd * 0.45, hd * 0.45, hd * 0.45), group="hair"))
            elif v == "Long":
                parts.append(self.mesh("Cover", "Sphere", "Hair", (0, top * 0.62, -hd * 0.06), (hd * 1.06, hd * 0.9, hd * 1.04), group="hair"))
                parts.append(self.mesh("Back", "Cube", "Hair", (0, top * 0.25, -hd * 0.33), (hd * 0.95, hd * 0.9, hd * 0.3), group="hair"))
            hair_objs.append({"name": "Hair" + v, "id": hid, "children": parts})
            self.hairs.append("@" + hid)
        glasses = None
        head_children = [self.mesh("Skull", "Sphere", "Skin", (0, hd * 0.5, 0), (hd, hd, hd), group="skin"), face] + hair_objs
        if not self.child:
            glasses = {"name": "Glasses", "id": "glasses", "children": [
                self.mesh("LensL", "Cube", "Glasses", (-hd * 0.2, hd * 0.58, hd * 0.49), (hd * 0.26, hd * 0.16, hd * 0.04)),
                self.mesh("LensR", "Cube", "Glasses", (hd * 0.2, hd * 0.58, hd * 0.49), (hd * 0.26, hd * 0.16, hd * 0.04)),
                self.mesh("Bridge", "Cube", "Glasses", (0, hd * 0.6, hd * 0.49), (hd * 0.16, hd * 0.03, hd * 0.03))]}
            head_children.append(glasses)
        hat_id = self.new_id("hat")
        head_children.append({"name": "Hat", "id": hat_id, "active": False, "children": [
            self.mesh("Crown", "Cylinder", "Hat", (0, hd * 1.12, 0), (hd * 0.78, hd * 0.22, hd * 0.78)),
            self.mesh("Brim", "Cylinder", "Hat", (0, hd * 0.93, 0), (hd * 1.25, hd * 0.02, hd * 1.25))]})
        self.accessories.append("@" + hat_id)
        head = self.bone("Head", (0, r(0.245), 0), 1.4 * s, self.capsule(hd * 0.5, hd * 1.05, (0, hd * 0.5, 0)), "Head", head_children,
                         joint=self.cone("Chest", (-30, 30), (30, 30)))

        # torso: chest and stomach wear the shirt; the beach look swaps them for bare skin
        chest_meshes = [self.mesh("Shirt", "Capsule", "Top", (0, r(0.12), 0), (r(0.44 if not f else 0.4), r(0.17), r(0.24)), group="top")]
        spine_meshes = [self.mesh("Shirt", "Capsule", "Top", (0, r(0.1), 0), (r(0.4 if not f else 0.36), r(0.15), r(0.22)), group="top")]
        self.normal += [chest_meshes[0]["id"], spine_meshes[0]["id"]]
        bare_c = self.mesh("Bare", "Capsule", "Skin", (0, r(0.12), 0), (r(0.42 if not f else 0.38), r(0.17), r(0.23)), group="skin", active=False)
        bare_s = self.mesh("Bare", "Capsule", "Skin", (0, r(0.1), 0), (r(0.38 if not f else 0.34), r(0.15), r(0.21)), group="skin", active=False)
        self.beach += [bare_c["id"], bare_s["id"]]
        chest_meshes.append(bare_c)
        spine_meshes.append(bare_s)
        apron_id = self.new_id("apron")
        bag_id = self.new_id("bag")
        chest_meshes.append({"name": "Backpack", "id": bag_id, "active": False, "children": [
            self.mesh("Bag", "Cube", "Backpack", (0, r(0.08), r(-0.17)), (r(0.3), r(0.34), r(0.14)))]})
        spine_meshes.append({"name": "Apron", "id": apron_id, "active": False, "children": [
            self.mesh("Cloth", "Cube", "Apron", (0, r(0.0), r(0.12)), (r(0.32), r(0.42), r(0.02)))]})
        self.accessories += ["@" + apron_id, "@" + bag_id]
        chest = self.bone("Chest", (0, r(0.2), 0), 3.0 * s, self.box((r(0.4), r(0.26), r(0.22)), (0, r(0.12), 0)), "Chest",
                          chest_meshes, joint=self.cone("Spine", (-10, 10), (15, 15)), children=arms + [head])
        spine = self.bone("Spine", (0, r(0.08), 0), 2.5 * s, self.box((r(0.36), r(0.2), r(0.2)), (0, r(0.1), 0)), "Stomach",
                          spine_meshes, joint=self.cone("Hips", (-15, 15), (20, 20)), children=[chest])
        hips = self.bone("Hips", (0, r(0.9), 0), 3.0 * s, self.box((r(hip_w * 2 + 0.02), r(0.16), r(0.2))), "Groin",
                         [self.mesh("Pelvis", "Capsule", "Bottom", (0, 0, 0), (r(hip_w * 2 + 0.04), r(0.1), r(0.21)), group="bottom")],
                         children=[spine] + legs)
        target = {"name": "Target", "id": "target", "transform": {"_localPosition": [0, r(1.25), 0]}}

        ref = lambda ids: ["@" + i for i in ids]
        root = {
            "name": self.kind,
            "id": "root",
            "components": [
                {"type": "Animator", "fields": {"_controller": "res:Animations/People"}},
                {"type": "AnimationController", "fields": {}},
                {"type": "CustomerController", "fields": {
                    "_animator": "@root",
                    "_noses": ["@face"],
                    "_hairs": self.hairs,
                    **({"_eyeGlasses": "@glasses"} if glasses else {}),
                    "_skinParts": self.groups["skin"],
                    "_topClothesParts": self.groups["top"],
                    "_bottomClothesParts": self.groups["bottom"],
                    "_hairParts": self.groups["hair"],
                    "_skins": TEX["Skin"],
                    "_topClothes": TEX["Shirt"],
                    "_bottomClothes": TEX["Trousers"],
                    "_hairColors": TEX["Hair"],
                    "_accessories": self.accessories,
                    **({"_beachBodySkinSet": ref(self.beach), "_normalBodySkinSet": ref(self.normal)} if self.child else {}),
                }},
                {"type": "Character", "fields": {
                    "_type": self.kind,
                    "_animator": "@root",
                    "_target": "@target",
                    "_autoFinishTransform": "@target",
                    "_animationController": "@root",
                    "_customerController": "@root",
                    "_partsToDisableForBeachLook": self.beach_disable if self.child else [],
                }},
            ],
            "children": [hips, target],
        }
        return {"root": root}

# ---------------------------------------------------------------- animations

BONES = {
    "Hips": "Hips",
    "Spine": "Hips/Spine",
    "Chest": "Hips/Spine/Chest",
    "Head": "Hips/Spine/Chest/Head",
    "LUA": "Hips/Spine/Chest/LeftUpperArm",
    "LLA": "Hips/Spine/Chest/LeftUpperArm/LeftLowerArm",
    "RUA": "Hips/Spine/Chest/RightUpperArm",
    "RLA": "Hips/Spine/Chest/RightUpperArm/RightLowerArm",
    "LUL": "Hips/LeftUpperLeg",
    "LLL": "Hips/LeftUpperLeg/LeftLowerLeg",
    "RUL": "Hips/RightUpperLeg",
    "RLL": "Hips/RightUpperLeg/RightLowerLeg",
}
HIPS_Y = 0.9  # adult rest height; children scale it in their own prefab, so clips move the hips relative to rest


def S(t, period=1.0, phase=0.0):
    return math.sin(2 * math.pi * (t / period + phase))


# Each clip: length and a function t -> {bone: (x, y, z) degrees, "pos": (dx, dy, dz) of the hips from rest}.
# Left arm outward is -z, right arm outward is +z; arms forward are -x; elbows bend with -x, knees with +x.
def arms(out=0.0, fwd=0.0, elbow=0.0, lout=None, lfwd=None, lelbow=None):
    lo = out if lout is None else lout
    lf = fwd if lfwd is None else lfwd
    le = elbow if lelbow is None else lelbow
    return {"LUA": (-lf, 0, -lo), "LLA": (-le, 0, 0), "RUA": (-fwd, 0, out), "RLA": (-elbow, 0, 0)}


def pose(**kw):
    p = {}
    for k, v in kw.items():
        p[k] = v
    return p


def lay(back=True, y=0.13):
    return {"Hips": (-90 if back else 90, 0, 0), "pos": (0, y - HIPS_Y, 0)}


CLIPS = {}


def clip(name, length, fn, loop=True):
    CLIPS[name] = (length, fn, loop)


clip("Simple_1", 2.0, lambda t: {"Chest": (2 * S(t, 2), 0, 0), **arms(out=4 + 2 * S(t, 2), elbow=8)})
clip("Simple_2", 2.4, lambda t: {"Hips": (0, 0, 3 * S(t, 2.4)), "Spine": (0, 0, -3 * S(t, 2.4)), "pos": (0.03 * S(t, 2.4), 0, 0),
                                 **arms(out=5, elbow=10), "LUL": (0, 0, -3 * S(t, 2.4)), "RUL": (0, 0, -3 * S(t, 2.4))})
clip("Simple_3", 3.0, lambda t: {"Head": (0, 35 * S(t, 3), 0), "Chest": (0, 8 * S(t, 3), 0), **arms(out=4, elbow=12)})
clip("Simple_4", 2.0, lambda t: {"Chest": (2 * S(t, 2), 0, 0), **arms(out=-18, fwd=35, elbow=105)})
clip("Dance_1", 1.0, lambda t: {"Hips": (0, 20 * S(t), 0), "pos": (0, -0.04 + 0.04 * S(t, 0.5), 0), "Head": (0, 0, 8 * S(t)),
                                **arms(out=150 + 20 * S(t), elbow=30 + 20 * S(t, 0.5), lout=150 - 20 * S(t))})
clip("Dance_2", 0.8, lambda t: {"Hips": (0, 0, 10 * S(t, 0.8)), "Spine": (0, 0, -12 * S(t, 0.8)), "pos": (0.05 * S(t, 0.8), 0, 0),
                                **arms(out=80, elbow=60 + 30 * S(t, 0.4))})
clip("Dance_3", 0.6, lambda t: {"pos": (0, -0.06 + 0.06 * S(t, 0.3), 0), "LUL": (-10 + 10 * S(t, 0.3), 0, 0), "RUL": (-10 + 10 * S(t, 0.3), 0, 0),
                                "LLL": (20 - 20 * S(t, 0.3), 0, 0), "RLL": (20 - 20 * S(t, 0.3), 0, 0),
                                **arms(fwd=90 + 45 * S(t, 0.6), elbow=70, lfwd=90 - 45 * S(t, 0.6))})
clip("Dance_4", 1.0, lambda t: {"Hips": (0, 35 * S(t), 0), "Chest": (0, -20 * S(t), 0), **arms(out=60 + 15 * S(t, 0.5), elbow=40)})
clip("Dance_5", 1.2, lambda t: {"Hips": (0, 0, 8 * S(t, 1.2)), "pos": (0.04 * S(t, 1.2), 0, 0),
                                **arms(out=95 + 55 * S(t, 1.2), fwd=20, elbow=5, lout=30, lfwd=10, lelbow=80)})
clip("Weak", 2.5, lambda t: {"Spine": (18, 0, 0), "Chest": (10 + 3 * S(t, 2.5), 0, 0), "Head": (28, 0, 4 * S(t, 2.5)), "pos": (0, -0.05, 0),
                             "LUL": (-15, 0, 0), "RUL": (-15, 0, 0), "LLL": (25, 0, 0), "RLL": (25, 0, 0), **arms(out=3, fwd=8, elbow=15)})
clip("Wobbling", 2.0, lambda t: {"Hips": (5 * S(t, 2, 0.25), 0, 8 * S(t, 2)), "Head": (0, 0, -12 * S(t, 2)), "pos": (0.05 * S(t, 2), 0, 0),
                                 **arms(out=30 + 10 * S(t, 1), elbow=20)})
clip("Wobbling_High", 1.6, lambda t: {"Hips": (8 * S(t, 1.6, 0.25), 0, 15 * S(t, 1.6)), "Head": (0, 0, -18 * S(t, 1.6)),
                                      "pos": (0.08 * S(t, 1.6), 0, 0), **arms(out=110 + 20 * S(t, 0.8), elbow=30)})
clip("Laying_1", 3.0, lambda t: {**lay(), "Chest": (2 * S(t, 3), 0, 0), **arms(out=8, elbow=5)})
clip("Laying_2", 3.0, lambda t: {**lay(), "Chest": (2 * S(t, 3), 0, 0), **arms(out=150, elbow=120), "LUL": (0, 0, -8), "RUL": (0, 0, 8)})
clip("Laying_3", 3.0, lambda t: {**lay(back=False), "Head": (-30, 0, 0), **arms(fwd=170, out=15, elbow=20 + 5 * S(t, 3))})
clip("Laying_4", 3.0, lambda t: {**lay(), "LUL": (-55 - 5 * S(t, 3), 0, 0), "LLL": (100 + 5 * S(t, 3), 0, 0), **arms(out=25, elbow=10)})
clip("Laying_5", 2.5, lambda t: {**lay(), **arms(out=90 + 10 * S(t, 2.5), elbow=10), "LUL": (0, 0, -12), "RUL": (0, 0, 12)})
clip("Bath", 3.0, lambda t: {"pos": (0, -0.42, 0), "Spine": (-12, 0, 0), "Head": (5 * S(t, 3), 10 * S(t, 3, 0.25), 0),
                             "LUL": (-90, 0, -6), "RUL": (-90, 0, 6), "LLL": (85, 0, 0), "RLL": (85, 0, 0), **arms(out=45, elbow=30)})


def shake(t, a=8.0):
    return a * S(t, 0.12), a * S(t, 0.09, 0.3)


clip("Electric_Var_1", 1.2, lambda t: {"Head": (shake(t)[0] - 15, shake(t)[1], 0), "Chest": (shake(t, 4)[1], 0, shake(t, 4)[0]),
                                       "pos": (0, 0.02 * S(t, 0.1), 0), **arms(out=90 + shake(t)[0], elbow=10 + shake(t)[1])})
clip("Electric_Var_2", 1.2, lambda t: {"Head": (-20 + shake(t)[1], shake(t)[0], 0), "Spine": (-8 + shake(t, 4)[0], 0, 0),
                                       "pos": (0, 0.03 * S(t, 0.08), 0), **arms(out=150 + shake(t, 10)[0], elbow=20 + shake(t)[1])})
clip("Electric_Var_3", 1.2, lambda t: {"Head": (shake(t)[0], shake(t)[1], 0), "LLL": (15 + shake(t)[0], 0, 0), "RLL": (15 + shake(t)[1], 0, 0),
                                       "LUL": (-10, 0, 0), "RUL": (-10, 0, 0), "pos": (0, -0.04 + 0.02 * S(t, 0.1), 0),
                                       **arms(fwd=90 + shake(t)[0], elbow=shake(t)[1] + 10)})
clip("Swimming_On", 1.6, lambda t: {"Hips": (80, 0, 6 * S(t, 1.6)), "pos": (0, 0.25 - HIPS_Y, 0), "Head": (-40, 0, 0),
                                    "LUA": (-(180 * (t / 1.6)) % 360, 0, -10), "RUA": (-(180 * (t / 1.6) + 180) % 360, 0, 10),
                                    "LUL": (15 * S(t, 0.4), 0, 0), "RUL": (-15 * S(t, 0.4), 0, 0)})
clip("Sad_1", 3.0, lambda t: {"Spine": (12, 0, 0), "Head": (38 + 3 * S(t, 3), 0, 0), **arms(out=2, fwd=5, elbow=8)})
clip("Sad_2", 2.0, lambda t: {"Spine": (15, 0, 0), "Head": (35, 0, 0), "Chest": (4 * S(t, 0.5), 0, 0),
                              **arms(out=-10, fwd=60, elbow=125)})
clip("Sad_3", 3.0, lambda t: {"pos": (0, 0.22 - HIPS_Y, 0), "Spine": (25, 0, 0), "Head": (30 + 3 * S(t, 3), 0, 0),
                              "LUL": (-110, 0, -4), "RUL": (-110, 0, 4), "LLL": (125, 0, 0), "RLL": (125, 0, 0), **arms(fwd=70, elbow=60)})
clip("Sad_4", 2.4, lambda t: {"Spine": (10, 0, 0), "Head": (28, 22 * S(t, 2.4), 0), **arms(out=3, elbow=10)})
clip("Sad_5", 3.0, lambda t: {"Spine": (22 + 5 * S(t, 3), 0, 0), "Chest": (10, 0, 0), "Head": (30, 0, 0), "pos": (0, -0.03, 0),
                              **arms(out=2, fwd=10, elbow=12)})
clip("Bath_Sho\u0441k", 1.2, lambda t: {"pos": (0, -0.42 + 0.08 * abs(S(t, 0.15)), 0), "Spine": (-25, 0, 0), "Head": (-35 + shake(t)[0], shake(t)[1], 0),
                                        "LUL": (-90, 0, -6), "RUL": (-90, 0, 6), "LLL": (60 + shake(t)[0], 0, 0), "RLL": (60 + shake(t)[1], 0, 0),
                                        **arms(out=150 + shake(t, 12)[0], elbow=20)}, loop=False)
clip("Electric_Shok", 1.2, lambda t: {"Head": (-25 + shake(t, 12)[0], shake(t, 12)[1], 0), "Spine": (-10, 0, 0),
                                      "pos": (0, 0.05 * abs(S(t, 0.12)), 0), **arms(out=100 + shake(t, 15)[0], elbow=shake(t, 10)[1] + 10)},
     loop=False)

IDLES = ["Simple_1", "Simple_2", "Simple_3", "Simple_4", "Dance_1", "Dance_2", "Dance_3", "Dance_4", "Dance_5", "Weak", "Wobbling",
         "Laying_1", "Laying_2", "Laying_3", "Laying_4", "Laying_5", "Wobbling_High", "Bath", "Electric_Var_1", "Electric_Var_2",
         "Electric_Var_3", "Swimming_On", "Sad_1", "Sad_2", "Sad_3", "Sad_4", "Sad_5"]
REACTIONS = ["Bath_Sho\u0441k", "Electric_Shok"]


def sample_clip(length, fn, keys_per_second=15):
    n = max(8, int(length * keys_per_second))
    tracks = {}
    for i in range(n + 1):
        t = length * i / n
        p = fn(t)
        for bone, path in BONES.items():
            e = p.get(bone, (0, 0, 0))
            tracks.setdefault((path, "rotation"), []).append([round(t, 4)] + [round(v, 3) for v in e])
        d = p.get("pos", (0, 0, 0))
        tracks.setdefault(("Hips", "position"), []).append([round(t, 4), round(d[0], 4), round(HIPS_Y + d[1], 4), round(d[2], 4)])
    return {"length": length, "tracks": [{"path": k[0], "property": k[1], "keys": v} for k, v in tracks.items()]}


def controller():
    params = [{"name": "Idle_" + n, "type": "Trigger"} for n in IDLES] + [{"name": "Reaction_" + n, "type": "Trigger"} for n in ["Empty"] + REACTIONS]
    clips = {name: sample_clip(length, fn) for name, (length, fn, loop) in CLIPS.items()}
    states = []
    for n in IDLES:
        states.append({"name": n, "clip": n, "loop": True, "length": CLIPS[n][0]})
    states.append({"name": "Empty", "loop": True, "clip": "Simple_1", "length": CLIPS["Simple_1"][0]})
    for n in REACTIONS:
        states.append({"name": n, "clip": n, "loop": False, "length": CLIPS[n][0],
                       "transitions": [{"to": "Weak", "hasExitTime": True, "exitTime": 1.0, "duration": 0.25}]})
    any_state = [{"to": n, "duration": 0.2, "canTransitionToSelf": False, "conditions": [{"parameter": "Idle_" + n, "mode": "If"}]} for n in IDLES]
    any_state += [{"to": n, "duration": 0.1, "canTransitionToSelf": False, "conditions": [{"parameter": "Reaction_" + n, "mode": "If"}]}
                  for n in ["Empty"] + REACTIONS]
    return {"parameters": params, "clips": clips,
            "stateMachine": {"name": "Base Layer", "defaultState": "Simple_1", "states": states, "anyStateTransitions": any_state}}


def child_controller(ctrl, scale):
    """Children's hips stand lower: the same clips with the hips' height scaled."""
    c = json.loads(json.dumps(ctrl))
    for clip_value in c["clips"].values():
        for track in clip_value["tracks"]:
            if track["property"] == "position":
                for k in track["keys"]:
                    k[1:] = [round(v * scale, 4) for v in k[1:]]
    return c


TEX = textures()
materials(TEX)
for kind in ("Boy", "Girl", "Man", "Woman"):
    prefab = Body(kind).build()
    if kind in ("Boy", "Girl"):
        prefab["root"]["components"][0]["fields"]["_controller"] = "res:Animations/PeopleChild"
    write_json(os.path.join(RES, "Characters", kind + ".prefab.json"), prefab)
ctrl = controller()
write_json(os.path.join(RES, "Animations", "People.controller.json"), ctrl, compact=True)
write_json(os.path.join(RES, "Animations", "PeopleChild.controller.json"), child_controller(ctrl, 1.2 / 1.75), compact=True)
print("people written")
