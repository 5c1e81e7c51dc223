#!/usr/bin/env python3
"""Level generator: turns the compact location descriptions of tools/levelgen/locations.py into the
location scenes the game loads (assets/scenes/<Location>.scene.json), the shared prop prefabs
(assets/resources/Props/) and one material per palette colour (assets/resources/Materials/Levels/).
Deterministic: run it again and the files come out the same.

    tools/levelgen/levelgen.py            # write everything
    tools/levelgen/levelgen.py --check    # only check the descriptions, write nothing

A description that names an unknown prefab, repeats an object name, or lacks a quest tag, star tag
or spawn point the level catalogue asks for stops the run with an error naming the description
file, the location and the object, and exit status 1.

Target kinds: a description says what a thing is (ring, breakable, person, trigger ...). Kinds whose
component is built into the game (see registered_components) are written as that component; the
others are written as a StandInTarget of the same shape, so every level stays playable while the
target kinds land. Re-run the generator when a kind joins the build.
"""
import json, math, os, re, sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, '..', '..'))
RES = os.path.join(ROOT, 'assets', 'resources')
SCENES = os.path.join(ROOT, 'assets', 'scenes')
DESCRIPTION_FILE = 'tools/levelgen/locations.py'


class DescriptionError(Exception):
    pass


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    text = json.dumps(data, indent=1) + '\n'
    if os.path.exists(path):
        with open(path) as f:
            if f.read() == text:
                return
    with open(path, 'w') as f:
        f.write(text)


def hexcol(h, a=1.0):
    h = h.lstrip('#')
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [a]


def r3(v):
    return [round(float(x), 4) for x in v]


# ---------------------------------------------------------------- what the game has built in

def registered_components():
    """Names of the game's component types that the build compiles: every ENGINE_COMPONENT in a
    source file that a folder's CMakeLists lists."""
    names = set()
    src = os.path.join(ROOT, 'src')
    for folder in sorted(os.listdir(src)):
        d = os.path.join(src, folder)
        cm = os.path.join(d, 'CMakeLists.txt')
        if folder == 'engine' or not os.path.isfile(cm):
            continue
        with open(cm) as f:
            listed = set(re.findall(r'([\w/]+\.cpp)', f.read()))
        for cpp in listed:
            p = os.path.join(d, cpp)
            if not os.path.isfile(p):
                continue
            with open(p) as f:
                for m in re.finditer(r'ENGINE_COMPONENT\((?:\w+::)*(\w+)\)', f.read()):
                    names.add(m.group(1))
    return names


# ---------------------------------------------------------------- materials and prefabs

MATERIALS = {}


def mat(hexstr):
    """The shared material of a palette colour, as a resource reference. A colour written with a
    leading '*' ('*#FFD98A') is a light of its own (bulbs, embers, lamp glass): unlit, so it
    glows at night and indoors instead of taking the key light's shade."""
    glow = hexstr.startswith('*')
    key = hexstr.lstrip('*').lstrip('#').upper()
    name = ('G' if glow else 'C') + key
    MATERIALS[name] = ('Glowshot/Unlit' if glow else 'Glowshot/Lit', hexcol(key))
    return 'res:Materials/Levels/' + name


def write_materials():
    folder = os.path.join(RES, 'Materials', 'Levels')
    for name, (shader, col) in sorted(MATERIALS.items()):
        write_json(os.path.join(folder, name + '.mat.json'), {'shader': shader, 'color': col})
    # The folder is the generator's own: a colour no description uses any more goes.
    for f in sorted(os.listdir(folder)):
        if f.endswith('.mat.json') and f[:-len('.mat.json')] not in MATERIALS:
            os.remove(os.path.join(folder, f))


# Ambient occlusion baked into the vertex colours of every scenery and prop shape: the lowest part
# of each shape and the faces turned down are shaded, so things sit on the ground instead of
# floating over it.
OCCLUSION = 0.45


def mesh_fields(shape, ao=OCCLUSION):
    """The MeshFilter fields of a primitive name or a (builder, params) pair, occlusion baked in."""
    if isinstance(shape, tuple):  # (builder, params)
        params = dict(shape[1])
        if ao and 'occlusion' not in params:
            params['occlusion'] = ao
        return {'_primitive': 'None', '_builder': shape[0], '_builderParams': params}
    f = {'_primitive': shape}
    if ao:
        f['_occlusion'] = ao
    return f


def look_comps(shape, material, ao=OCCLUSION):
    mf = {'type': 'MeshFilter', 'fields': mesh_fields(shape, ao)}
    if isinstance(shape, tuple):
        del mf['fields']['_primitive']
    return [mf, {'type': 'MeshRenderer', 'fields': {'_materials': [material]}}]


PERSON_PARTS = [
    # name, shape, local position, scale, which colour
    ('LegL', 'Capsule', (-0.11, 0.45, 0), (0.17, 0.46, 0.17), 'trousers'),
    ('LegR', 'Capsule', (0.11, 0.45, 0), (0.17, 0.46, 0.17), 'trousers'),
    ('Torso', ('RoundedBox', {'size': [0.46, 0.6, 0.28], 'radius': 0.1, 'segments': 3}), (0, 1.17, 0), (1, 1, 1), 'shirt'),
    ('ArmL', 'Capsule', (-0.3, 1.12, 0), (0.13, 0.33, 0.13), 'shirt'),
    ('ArmR', 'Capsule', (0.3, 1.12, 0), (0.13, 0.33, 0.13), 'shirt'),
    ('Head', 'Sphere', (0, 1.6, 0), (0.34, 0.34, 0.34), 'skin'),
    ('Hair', 'Sphere', (0, 1.68, -0.02), (0.36, 0.22, 0.36), 'hair'),
    ('EyeL', 'Sphere', (-0.07, 1.62, 0.155), (0.05, 0.05, 0.05), 'eyes'),
    ('EyeR', 'Sphere', (0.07, 1.62, 0.155), (0.05, 0.05, 0.05), 'eyes'),
]

PERSON_DEFAULTS = {'trousers': '#3D4A6B', 'shirt': '#E8A33D', 'skin': '#E0AC83', 'hair': '#4A3222', 'eyes': '#2B2D42'}


def write_prefabs():
    """The prop prefabs every location places with overrides (scale, material, mass)."""
    base = mat('#C8B89A')
    def loose(name, shape, collider, mass):
        comps = look_comps(shape, base) + [collider, {'type': 'Rigidbody', 'fields': {'_mass': mass}}]
        write_json(os.path.join(RES, 'Props', name + '.prefab.json'), {'root': {'name': name, 'components': comps}})
    box = {'type': 'BoxCollider', 'fields': {'_size': [1, 1, 1]}}
    loose('LooseBox', 'Cube', box, 5)
    loose('LooseCylinder', 'Cylinder', {'type': 'BoxCollider', 'fields': {'_size': [0.9, 2, 0.9]}}, 5)
    loose('LooseSphere', 'Sphere', {'type': 'SphereCollider', 'fields': {'_radius': 0.5}}, 1)
    write_json(os.path.join(RES, 'Props', 'Block.prefab.json'),
               {'root': {'name': 'Block', 'components': look_comps('Cube', base) + [box]}})
    write_json(os.path.join(RES, 'Props', 'Column.prefab.json'),
               {'root': {'name': 'Column', 'components': look_comps('Cylinder', base) +
                         [{'type': 'BoxCollider', 'fields': {'_size': [0.85, 2, 0.85]}}]}})
    children = []
    for name, shape, pos, scale, part in PERSON_PARTS:
        children.append({'name': name, 'transform': {'_localPosition': r3(pos), '_localScale': r3(scale)},
                         'components': look_comps(shape, mat(PERSON_DEFAULTS[part]), ao=0)})
    write_json(os.path.join(RES, 'Props', 'Person.prefab.json'),
               {'root': {'name': 'Person', 'components': [], 'children': children}})


def prefab_exists(path):
    return os.path.isfile(os.path.join(RES, path + '.prefab.json'))


# ---------------------------------------------------------------- the scene builder

FAMILY_ACCENT = {'Strike': '#3D8BFF', 'Electric': '#FFD23D', 'Pyro': '#FF7A2E', 'Car': '#E8403A', 'Animal': '#7BC043'}
SKINS = ['#F3D2B3', '#E0AC83', '#C68A5E', '#9A6340', '#6B4226']
HAIRS = ['#2B2D42', '#4A3222', '#8A5A3B', '#D9B46A', '#B5654A', '#6E6E6E']


class Location:
    """One location scene under construction. Coordinates as the level brief gives them: metres,
    y up, yaw in degrees (0 faces +z); `·` ground heights are 0."""

    mat = staticmethod(mat)

    def __init__(self, name, title, x, z, palette, wall_height, wall_color, limit=None, ground=True,
                 night=False, indoor=False, lid=12.5, fog_start=25.0, stand_in=False, courses=None):
        self.name, self.title = name, title
        self.trigger_fields = {}  # trigger name -> its ProjectileTrigger fields (for reactions)
        # stand_in: only the stand-in target kind, for a location that tests load without the
        # target kinds linked in (the level loop's end-to-end test flies through the first one).
        self.stand_in = stand_in
        self.x, self.z = x, z
        self.palette = palette
        self.objects = []
        self.groups = {}
        self.names = set()
        self.spawns = []
        self.targets = {}   # quest tag -> kind
        self.stars = []
        self.limit = limit
        self.night, self.indoor = night, indoor
        self.fog_start = fog_start
        self.people = 0
        self.accents = {}
        for lv in LEVELS:
            if lv['_location'] == name:
                for t in split_tags(lv['_target']):
                    self.accents.setdefault(t, lv['_projectileBaseType'])
        self.trails = []
        self._lighting()
        if ground:
            self.block('Ground', ((x[0] + x[1]) / 2, -0.5, (z[0] + z[1]) / 2), (x[1] - x[0], 1, z[1] - z[0]), palette['ground'])
        self._walls(wall_height, wall_color, lid, courses)

    # -- bookkeeping
    def _claim(self, name, where=None):
        key = (where or '') + '/' + name
        if key in self.names:
            raise DescriptionError(f"{DESCRIPTION_FILE}: {self.name}: object '{name}': the name is used twice")
        self.names.add(key)

    def add(self, obj, group=None):
        self._claim(obj['name'], group)
        if group:
            if group not in self.groups:
                g = {'name': group, 'components': [], 'children': []}
                if group == 'Stars' and 'CollectibleItemCollection' in REGISTERED and not self.stand_in:
                    g['id'] = 'stars'
                    g['components'] = [{'type': 'CollectibleItemCollection', 'fields': {}}]
                if group == 'People' and self.real_people():
                    g['components'] = [{'type': 'CharacterSpawnPointCollection', 'fields': {}}]
                self._claim(group)
                self.groups[group] = g
                self.objects.append(g)
            self.groups[group]['children'].append(obj)
        else:
            self.objects.append(obj)
        return obj

    # -- light, sky, fog
    def _lighting(self):
        p = self.palette
        sun_col = '#FFF1D6' if not (self.night or self.indoor) else ('#C9D8FF' if self.night else '#F4F6FF')
        intensity = 1.05 if not self.night else 0.55
        ambient = hexcol('#8FA3C7')
        scale = 0.5 if not self.night else 0.55
        amb = [round(c * scale + (0.12 if self.indoor else 0), 3) for c in ambient[:3]] + [1]
        sky_top, sky_h = hexcol(p['sky'][0]), hexcol(p['sky'][1])
        self.objects.append({
            'name': 'Sun', 'transform': {'_localRotation': [48 if not self.night else 62, -30, 0]},
            'components': [
                {'type': 'Light', 'fields': {'_type': 'Directional', '_color': hexcol(sun_col), '_intensity': intensity}},
                {'type': 'SceneLighting', 'fields': {
                    '_ambientLight': amb, '_fog': True, '_fogColor': sky_h, '_fogMode': 'Linear',
                    '_fogStartDistance': self.fog_start, '_fogEndDistance': self.fog_start + 70,
                    '_skyGradient': True, '_skyTopColor': sky_top, '_skyHorizonColor': sky_h,
                    '_skyGroundColor': hexcol(p['ground']), '_shadows': True, '_shadowStrength': 0.6,
                    '_shadowDistance': 40}}]})
        self.names.add('/Sun')

    def _walls(self, h, color, lid, courses=None):
        """The four walls; `courses` (a mortar colour) draws brick courses every 0.5 m on them."""
        x0, x1 = self.x
        z0, z1 = self.z
        w, d = x1 - x0, z1 - z0
        cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
        for name, pos, size in [('Wall West', (x0 + 0.5, cz), (1, d)), ('Wall East', (x1 - 0.5, cz), (1, d)),
                                ('Wall South', (cx, z0 + 0.5), (w - 2, 1)), ('Wall North', (cx, z1 - 0.5), (w - 2, 1))]:
            sy = 12.0 / h
            wall = {'name': name, 'layer': 'SideCollider',
                    'transform': {'_localPosition': r3((pos[0], h / 2, pos[1])), '_localScale': r3((size[0], h, size[1]))},
                    'components': look_comps('Cube', mat(color)) + [
                        {'type': 'BoxCollider', 'fields': {'_size': r3((1, sy, 1)), '_center': r3((0, sy / 2 - 0.5, 0))}}]}
            if courses:
                n = int(h / 0.5)
                wall['children'] = [{'name': f'Course {i}', 'transform': {'_localPosition': r3((0, -0.5 + i / n, 0)),
                                                                          '_localScale': r3((1.02, 0.04 / h, 0.999))},
                                     'components': look_comps('Cube', mat(courses), ao=0)} for i in range(1, n)]
            self.add(wall, 'Walls')
        self.add({'name': 'Lid', 'layer': 'SideCollider',
                  'transform': {'_localPosition': r3((cx, lid + 0.5, cz)), '_localScale': r3((w, 1, d))},
                  'components': [{'type': 'BoxCollider', 'fields': {'_size': [1, 1, 1]}}]}, 'Walls')

    # -- scenery and props
    def visual(self, name, shape, pos, scale, color, rot=None, group='Scenery', children=None):
        t = {'_localPosition': r3(pos), '_localScale': r3(scale)}
        if rot is not None:
            t['_localRotation'] = r3(rot)
        o = {'name': name, 'transform': t, 'components': look_comps(shape, mat(color))}
        if children:
            o['children'] = children
        return self.add(o, group)

    def block(self, name, center, size, color, rot=None, group=None, shape='Cube', parts=None):
        """Static scenery box (a "Default" collider): projectiles slide along it. `shape` draws it
        as another primitive or a (builder, params) shape of the same bounds; `parts` add looks."""
        t = {'_localPosition': r3(center), '_localScale': r3(size)}
        if rot is not None:
            t['_localRotation'] = r3(rot)
        if shape != 'Cube':
            # Written out whole: a prefab instance keeps the mesh its prefab resolved, so a
            # MeshFilter override would not change the shape.
            o = {'name': name, 'transform': t,
                 'components': look_comps(shape, mat(color)) + [{'type': 'BoxCollider', 'fields': {'_size': [1, 1, 1]}}]}
        else:
            o = {'prefab': 'Props/Block', 'name': name, 'transform': t,
                 'overrides': [{'type': 'MeshRenderer', 'fields': {'_materials': [mat(color)]}}]}
        if parts:
            o['children'] = self._parts(parts)
        return self.add(o, group or ('Scenery' if name != 'Ground' else None))

    def _parts(self, parts):
        """Collider-less look parts of an object: (name, shape, local centre, local scale, colour
        [, rotation]) in the object's own (scaled) space."""
        out = []
        for part in parts:
            n, sh, p, sc, col = part[:5]
            tr = {'_localPosition': r3(p), '_localScale': r3(sc)}
            if len(part) > 5:
                tr['_localRotation'] = r3(part[5])
            out.append({'name': n, 'transform': tr, 'components': look_comps(sh, mat(col))})
        return out

    def column(self, name, base, dia, h, color, group='Scenery'):
        """Static upright cylinder standing on `base`."""
        return self.add({'prefab': 'Props/Column', 'name': name,
                         'transform': {'_localPosition': r3((base[0], base[1] + h / 2, base[2])), '_localScale': r3((dia, h / 2, dia))},
                         'overrides': [{'type': 'MeshRenderer', 'fields': {'_materials': [mat(color)]}}]}, group)

    def prop(self, name, kind, base, size, mass, color, rot=None, look=None, parts=None, body=None):
        """A loose rigid body standing on `base` (box `size` w,h,d; cylinder (Ø, h); sphere Ø).
        `look` draws it as a (builder, params) shape in the unit shape's bounds (a cylinder's are
        Ø1 by 2 high), `parts` add collider-less looks in that same space; the collider stays.
        `body` adds Rigidbody fields (a balloon floats: no gravity, some drag)."""
        rb = dict({'_mass': mass}, **(body or {}))
        if kind == 'box':
            pf, scale, y = 'Props/LooseBox', size, size[1] / 2
        elif kind == 'cyl':
            pf, scale, y = 'Props/LooseCylinder', (size[0], size[1] / 2, size[0]), size[1] / 2
        else:
            pf, scale, y = 'Props/LooseSphere', (size, size, size), size / 2
        t = {'_localPosition': r3((base[0], base[1] + y + 0.01, base[2])), '_localScale': r3(scale)}
        if rot is not None:
            t['_localRotation'] = r3(rot)
        if look:
            # Written out whole with the prefab's collider (an override would not change the mesh).
            with open(os.path.join(RES, pf + '.prefab.json')) as f:
                collider = [c for c in json.load(f)['root']['components'] if c['type'].endswith('Collider')]
            o = {'name': name, 'transform': t, 'components': look_comps(look, mat(color)) + collider + [
                {'type': 'Rigidbody', 'fields': rb}]}
        else:
            o = {'prefab': pf, 'name': name, 'transform': t, 'overrides': [
                {'type': 'MeshRenderer', 'fields': {'_materials': [mat(color)]}},
                {'type': 'Rigidbody', 'fields': rb}]}
        if parts:
            o['children'] = self._parts(parts)
        return self.add(o, 'Props')

    def pine(self, name, base, h=8, dia=0.8):
        trunk = {'name': 'Trunk', 'transform': {'_localPosition': [0, 0.12, 0], '_localScale': [0.35, 0.12, 0.35]},
                 'components': look_comps('Cylinder', mat('#7A5236'))}
        crowns = []
        for i, (y, r) in enumerate([(0.42, 0.42), (0.62, 0.33), (0.8, 0.22)]):
            crowns.append({'name': f'Crown{i}', 'transform': {'_localPosition': [0, y, 0]},
                           'components': look_comps(('Cone', {'radius': r * 2.6 / dia * 0.5, 'topRadius': 0, 'height': 0.3, 'segments': 10}),
                                                    mat(self.palette.get('tree', '#2F6B45')))})
        return self.add({'name': name, 'transform': {'_localPosition': r3(base), '_localScale': r3((dia * 2, h, dia * 2))},
                         'components': [{'type': 'BoxCollider', 'fields': {'_size': [0.25, 1, 0.25], '_center': [0, 0.5, 0]}}],
                         'children': [trunk] + crowns}, 'Scenery')

    def tree(self, name, base, h=5, crown='#5E9A55'):
        return self.add({'name': name, 'transform': {'_localPosition': r3(base)},
                         'components': [{'type': 'BoxCollider', 'fields': {'_size': [0.4, h, 0.4], '_center': [0, h / 2, 0]}}],
                         'children': [
                             {'name': 'Trunk', 'transform': {'_localPosition': [0, h * 0.3, 0], '_localScale': r3((0.35, h * 0.3, 0.35))},
                              'components': look_comps('Cylinder', mat('#8A5A3B'))},
                             {'name': 'Crown', 'transform': {'_localPosition': [0, h * 0.72, 0], '_localScale': r3((h * 0.5, h * 0.45, h * 0.5))},
                              'components': look_comps('Sphere', mat(crown))}]}, 'Scenery')

    def lamp_post(self, name, base, h=4, color='#2B2D42', bulb='*#FFE7A8'):
        self.column(name, base, 0.15, h, color)
        self.visual(name + ' Bulb', 'Sphere', (base[0], base[1] + h + 0.15, base[2]), (0.4, 0.4, 0.4), bulb)

    # -- spawn points
    def spawn(self, name, pos=(0, 1.5, 0), yaw=0):
        self.spawns.append(name)
        self.add({'name': name, 'id': 'spawn_' + name,
                  'transform': {'_localPosition': r3(pos), '_localRotation': [0, yaw, 0]},
                  'components': [{'type': 'ProjectileSpawnPoint', 'fields': {
                      '_tag': name, '_projectileInitialCameraAnhor': '@anchor_' + name,
                      '_carInitialCameraAnhor': '@anchor_' + name, '_racoonInitialCameraAnhor': '@anchor_' + name}}],
                  'children': [{'name': 'CameraAnchor', 'id': 'anchor_' + name, 'components': []}]}, 'SpawnPoints')

    # -- stars
    def star_line(self, prefix, n, p, q):
        for i in range(n):
            f = i / (n - 1) if n > 1 else 0
            pos = [p[k] + (q[k] - p[k]) * f for k in range(3)]
            self.star(f'{prefix}{i + 1}', pos)

    def star_line2(self, prefix, n, p, q, y=0.6):
        self.star_line(prefix, n, (p[0], y, p[1]), (q[0], y, q[1]))

    def star(self, tag, pos):
        self.stars.append(tag)
        comps = [{'type': 'CollectibleItemSpawnPoint', 'fields': {}}] if 'CollectibleItemSpawnPoint' in REGISTERED and not self.stand_in else []
        self.add({'name': tag, 'transform': {'_localPosition': r3(pos)}, 'components': comps}, 'Stars')

    def trail(self, *surfaces):
        """The star trail (a level without star points): a NavMeshCollection with one navigation
        surface per layer and the agent that walks it. "Ground" bakes the level's colliders (the
        ground box, with walls and props cut out); "Aircraft" stands at 1.5 m and bakes only a
        source box plane over the whole level, so the flyers' trail runs at flight height."""
        self.trails = list(surfaces)
        if 'NavMeshCollection' not in REGISTERED or self.stand_in:
            for s in surfaces:
                y = 0 if s == 'Ground' else 1.5
                self.add({'name': s, 'transform': {'_localPosition': [0, y, 0]}, 'components': []}, 'Trails')
            return
        (x0, x1), (z0, z1) = self.x, self.z
        centre = [(x0 + x1) / 2, 0, (z0 + z1) / 2]
        refs = []
        for s in surfaces:
            uid = 'trail_' + s.lower()
            if s == 'Ground':
                surface = {'_collectObjects': 'All', '_useGeometry': 'PhysicsColliders'}
                obj = {'name': s, 'id': uid, 'transform': {'_localPosition': [0, 0, 0]},
                       'components': [{'type': 'NavMeshSurface', 'id': uid + '_surface', 'fields': surface}]}
            else:
                obj = {'name': s, 'id': uid, 'transform': {'_localPosition': [0, 1.5, 0]},
                       'components': [{'type': 'NavMeshSurface', 'id': uid + '_surface', 'fields': {'_collectObjects': 'Children'}}],
                       'children': [{'name': 'Flight Plane', 'transform': {'_localPosition': r3(centre)},
                                     'components': [{'type': 'NavMeshSourceBox', 'fields': {
                                         '_size': r3([x1 - x0 - 2, 0.1, z1 - z0 - 2])}}]}]}
            self.add(obj, 'Trails')
            refs.append({'_layer': s, '_surface': '@' + uid + '_surface'})
        agent = {'name': 'Trail Agent', 'id': 'trail_agent', 'active': False,
                 'components': [{'type': 'NavMeshAgent', 'id': 'trail_agent_nav', 'fields': {
                     '_speed': 40, '_acceleration': 200, '_angularSpeed': 720, '_radius': 0.5, '_stoppingDistance': 0.5}}]}
        self.add(agent, 'Trails')
        self.groups['Trails']['components'] = [{'type': 'NavMeshCollection', 'fields': {
            '_navMeshSurfaces': refs, '_agent': '@trail_agent_nav'}}]

    # -- targets
    def accent(self, tag):
        return FAMILY_ACCENT[self.accents.get(tag, 'Strike')]

    def _target(self, tag, kind, pos, collider, look, rot=None, name=None, extra=None):
        """A quest target: the real component of `kind` when the game builds it (REAL_KINDS), a
        StandInTarget of the same shape otherwise (it counts on the first contact and switches
        itself off)."""
        extra = extra or {}
        if tag:
            self.targets.setdefault(tag, kind)
        if not tag and not name:
            self.untagged = getattr(self, 'untagged', 0) + 1
            name = f'{kind} {self.untagged}'
        name = name or tag
        uid = re.sub(r'[^A-Za-z0-9]', '_', name)
        t = {'_localPosition': r3(pos)}
        if rot is not None:
            t['_localRotation'] = r3(rot)
        layer = 'Target' if tag else 'Default'
        real = kind in REAL_KINDS and kind in REGISTERED and not self.stand_in
        children = list(look)
        if not real:
            comps = [{'type': 'StandInTarget', 'fields': {'_tag': tag or ''}}, collider]
        elif kind == 'Ring':
            comps = [{'type': 'Ring', 'fields': {'_tag': tag or ''}}, collider]
        elif kind == 'CollectibleThing':
            comps = [{'type': 'CollectibleThing', 'fields': {'_tag': tag or '', '_useAsDecoration': not tag}}, collider]
        elif kind in ('Breakable', 'Explodable'):
            size = collider['fields']['_size']
            n = extra.get('shards', 4)
            shards, ids = self._shards(uid, size, n, extra.get('color', '#C8B89A'))
            fields = {'_tag': tag or '', '_useAsDecoration': bool(extra.get('deco', not tag)), '_body': '@' + uid + '_body',
                      '_shards': ids, '_starReward': extra.get('stars', 0), '_targetTransform': '@' + uid + '_body',
                      '_autoFinishTransform': '@' + uid + '_body'}
            if kind == 'Explodable':
                fields['_explosionRadius'] = extra.get('radius', 6)
            comps = [{'type': kind, 'fields': fields}]
            body = {'name': 'Body', 'id': uid + '_body', 'layer': layer, 'components': [
                collider, {'type': 'Rigidbody', 'fields': {'_mass': 20, '_isKinematic': True}}], 'children': children}
            children = [body] + shards
        elif kind == 'ProjectileTrigger':
            collider = json.loads(json.dumps(collider))
            collider['fields']['_isTrigger'] = True
            fields = {'_tag': tag or '', '_projectileTypes': [extra['family']], '_vfxType': extra.get('vfx', 'None'),
                      '_explosionRadius': extra.get('radius', -1), '_autoFinishTransform': '@' + uid + '_self'}
            comps = [{'type': 'ProjectileTrigger', 'fields': fields}, collider]
            self.trigger_fields[name] = fields
            if 'cam' in extra:
                c = extra['cam']
                d = [pos[0] - c[0], pos[1] - c[1], pos[2] - c[2]]
                yaw = math.degrees(math.atan2(d[0], d[2]))
                pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
                fields['_cameraTarget'] = '@' + uid + '_cam'
                self.add({'name': name + ' View', 'id': uid + '_cam',
                          'transform': {'_localPosition': r3(c), '_localRotation': r3((pitch, yaw, 0))}, 'components': []}, 'Views')
        else:
            comps = [{'type': 'StandInTarget', 'fields': {'_tag': tag or ''}}, collider]
        o = {'name': name, 'id': uid + '_self', 'layer': layer, 'transform': t, 'components': comps, 'children': children}
        self.add(o, 'Targets')
        return o

    def _shards(self, uid, size, n, color):
        """n equal boxes tiling a box of `size` (2 kg each, hidden until it breaks)."""
        axes = sorted(range(3), key=lambda a: -size[a])
        split = [1, 1, 1]
        k = n
        while k > 1:
            for a in axes:
                if k <= 1:
                    break
                f = 2 if k % 2 == 0 else k
                split[a] *= f
                k //= f
        out, ids = [], []
        i = 0
        for ix in range(split[0]):
            for iy in range(split[1]):
                for iz in range(split[2]):
                    piece = [size[0] / split[0], size[1] / split[1], size[2] / split[2]]
                    c = [-size[0] / 2 + piece[0] * (ix + 0.5), -size[1] / 2 + piece[1] * (iy + 0.5), -size[2] / 2 + piece[2] * (iz + 0.5)]
                    sid = f'{uid}_shard{i}'
                    out.append({'name': f'Shard {i}', 'id': sid, 'active': False,
                                'transform': {'_localPosition': r3(c), '_localScale': r3(piece)},
                                'components': look_comps('Cube', mat(color)) + [
                                    {'type': 'BoxCollider', 'fields': {'_size': [1, 1, 1]}},
                                    {'type': 'Rigidbody', 'fields': {'_mass': 2}}]})
                    ids.append('@' + sid)
                    i += 1
        return out, ids

    def ring(self, tag, pos):
        c = self.accent(tag)
        look = [{'name': 'Gate', 'transform': {'_localRotation': [90, 0, 0]},
                 'components': look_comps(('Torus', {'radius': 1.3, 'tube': 0.14, 'segments': 28, 'sides': 8}), mat(c))}]
        self._target(tag, 'Ring', pos, {'type': 'BoxCollider', 'fields': {'_size': [2.6, 2.6, 0.3]}}, look)

    def breakable(self, tag, pos, size, parts, rot=None, stars=0, shards=4, radius=None, deco=None, name=None):
        """`parts`: (name, shape, local centre, scale, colour); `size` is the collider box. With a
        `radius` it is an explodable."""
        look = []
        for part in parts:
            n, sh, p, sc, col = part[:5]
            tr = {'_localPosition': r3(p), '_localScale': r3(sc)}
            if len(part) > 5:
                tr['_localRotation'] = r3(part[5])
            look.append({'name': n, 'transform': tr, 'components': look_comps(sh, mat(col))})
        extra = {'stars': stars, 'shards': shards, 'color': parts[0][4]}
        if radius:
            extra['radius'] = radius
        if deco is not None:
            extra['deco'] = deco
        self._target(tag, 'Explodable' if radius else 'Breakable', pos, {'type': 'BoxCollider', 'fields': {'_size': r3(size)}},
                     look, rot, name=name, extra=extra)

    def trigger(self, tag, center, size, family, vfx='None', radius=-1, cam=None):
        """A family trigger (water, fire ...): a volume of `size`; its look is scenery beside it,
        so it stays when the stand-in form switches off."""
        extra = {'family': family, 'vfx': vfx, 'radius': radius}
        if cam:
            extra['cam'] = cam
        self._target(tag, 'ProjectileTrigger', center, {'type': 'BoxCollider', 'fields': {'_size': r3(size)}}, [], extra=extra)

    def reactions(self, tag, reactions, people):
        """The people (spawn point ids from `person`) a trigger gives one of `reactions` when it
        goes off: swimmers shocked in their water, a griller caught by the flames."""
        if tag not in self.trigger_fields:
            raise DescriptionError(f"{DESCRIPTION_FILE}: {self.name}: reactions for '{tag}', which is no trigger")
        people = [p for p in people if p]
        if people:
            self.trigger_fields[tag]['_reactions'] = list(reactions)
            self.trigger_fields[tag]['_characterSpawnPoints'] = ['@' + p for p in people]

    def water(self, name, center, size):
        """A water volume: splashes whatever falls in."""
        comps = [{'type': 'BoxCollider', 'fields': {'_size': r3(size), '_isTrigger': True}}]
        if 'WaterTrigger' in REGISTERED and not self.stand_in:
            comps.insert(0, {'type': 'WaterTrigger', 'fields': {}})
        self.add({'name': name, 'transform': {'_localPosition': r3(center)}, 'components': comps}, 'Water')

    def thing(self, tag, center, size, color, parts=None):
        """Something the raccoon picks up: a rounded box of `size`, or `parts` (metres about its
        centre) drawing what it is; the collider is the box either way."""
        look = self._parts(parts) if parts else [{'name': 'Look', 'transform': {'_localScale': r3(size)},
                 'components': look_comps(('RoundedBox', {'size': [1, 1, 1], 'radius': 0.15, 'segments': 2}), mat(color))}]
        self._target(tag, 'CollectibleThing', center, {'type': 'BoxCollider', 'fields': {'_size': r3(size)}}, look)

    def real_people(self):
        return 'Character' in REAL_KINDS and 'CharacterSpawnPoint' in REGISTERED and not self.stand_in

    def person(self, tag, base, yaw=0, anims=(), look=None, child=False, attachment=None, beach=False):
        """A person standing at `base` (feet). Tagged people are quest targets; untagged ones are
        scenery bodies that still fall when hit."""
        if self.real_people():
            self.people += 1
            name = tag or f'Person {self.people}'
            uid = re.sub(r'[^A-Za-z0-9]', '_', name)
            anims = list(anims) or (['Simple_1', 'Simple_2'] if tag else ['Simple_3', 'Simple_4'])
            fields = {'_tag': tag or '', '_beachLook': beach, '_defaultAnimationSet': anims}
            if tag:
                self.targets.setdefault(tag, 'Character')
            if attachment:
                aname, center, size, color = attachment[:4]
                # An optional fifth element draws it as parts (metres about its centre) instead of a box.
                look_a = self._parts(attachment[4]) if len(attachment) > 4 else [
                    {'name': 'Look', 'transform': {'_localScale': r3(size)}, 'components': look_comps('Cube', mat(color))}]
                aid = re.sub(r'[^A-Za-z0-9]', '_', aname)
                fields['_characterAttachment'] = '@' + aid
                self.add({'name': aname, 'id': aid, 'layer': 'Target', 'transform': {'_localPosition': r3(center)},
                          'components': [{'type': 'CharacterAttachment', 'fields': {'_tag': tag or ''}},
                                         {'type': 'BoxCollider', 'fields': {'_size': r3(size)}},
                                         {'type': 'Rigidbody', 'fields': {'_mass': 1, '_isKinematic': True}}],
                          'children': look_a}, 'Targets')
            self.add({'name': name, 'id': uid + '_point', 'transform': {'_localPosition': r3(base), '_localRotation': [0, yaw, 0]},
                      'components': [{'type': 'CharacterSpawnPoint', 'id': uid + '_spawn', 'fields': fields}]}, 'People')
            return uid + '_spawn'
        self.people += 1
        k = self.people * 7 + len(self.name)
        colors = {'skin': SKINS[k % 5], 'hair': HAIRS[(k * 3) % len(HAIRS)],
                  'shirt': self.palette['shirts'][k % len(self.palette['shirts'])],
                  'trousers': ['#3D4A6B', '#5B5F66', '#6B4A3A', '#2F4858', '#7D6B91'][(k * 2) % 5], 'eyes': '#2B2D42'}
        if look:
            colors.update(look)
        if tag:
            colors['shirt'] = self.accent(tag)
        overrides = []
        for name, _, _, _, part in PERSON_PARTS:
            if colors[part] != PERSON_DEFAULTS[part]:
                overrides.append({'path': name, 'type': 'MeshRenderer', 'fields': {'_materials': [mat(colors[part])]}})
        inst = {'prefab': 'Props/Person', 'name': 'Body', 'overrides': overrides}
        if tag:
            self._target(tag, 'Character', base, {'type': 'BoxCollider', 'fields': {'_size': [0.6, 1.75, 0.5], '_center': [0, 0.875, 0]}},
                         [inst], rot=(0, yaw, 0))
        else:
            grounded = abs(base[1]) < 0.01
            n = f'Person {self.people}'
            o = {'name': n, 'transform': {'_localPosition': r3(base), '_localRotation': [0, yaw, 0]}, 'components': [], 'children': [inst]}
            if grounded:
                o['components'] = [{'type': 'BoxCollider', 'fields': {'_size': [0.55, 1.75, 0.4], '_center': [0, 0.875, 0]}},
                                   {'type': 'Rigidbody', 'fields': {'_mass': 60}}]
            self.add(o, 'People')
        if attachment:
            aname, center, size, color = attachment[:4]
            self.targets.setdefault(tag, 'Character')
            look_a = self._parts(attachment[4]) if len(attachment) > 4 else [
                {'name': 'Look', 'transform': {'_localScale': r3(size)}, 'components': look_comps('Cube', mat(color))}]
            self.add({'name': aname, 'layer': 'Target', 'transform': {'_localPosition': r3(center)},
                      'components': [{'type': 'StandInTarget', 'fields': {'_tag': tag}},
                                     {'type': 'BoxCollider', 'fields': {'_size': r3(size)}}], 'children': look_a}, 'Targets')

    # -- output
    def scene(self):
        common = {'prefab': 'Level/LevelCommon', 'name': 'LevelCommon', 'overrides': [
            {'path': 'SpawnPoints', 'type': 'ProjectileSpawnPointSet',
             'fields': {'_projectileSpawnPoints': ['@spawn_' + s for s in self.spawns]}}]}
        limits = {'_limitDirection': self.limit is not None, '_limitAxis': [0, 0, 1], '_limitAngle': self.limit or 45}
        session = {'_cameraLimits': limits, '_hideTarget': False, '_customProjectileSpeed': 0, '_completeSessionDelay': 4}
        if 'Stars' in self.groups and self.groups['Stars'].get('id') == 'stars':
            session['_collectibleItemCollection'] = '@stars'
        common['overrides'].append({'path': 'Session', 'type': 'GameSessionState', 'fields': session})
        # The gameplay camera clears to the location's sky (gradient and fog colour) instead of a flat colour.
        common['overrides'].append({'path': 'CameraRig/PitchAnchor/RollAnchor/Camera', 'type': 'Camera',
                                    'fields': {'_clearFlags': 'Skybox'}})
        objs = [self.objects[0], common] + self.objects[1:]
        return {'objects': objs}


# ---------------------------------------------------------------- checks against the catalogue

def catalogue():
    with open(os.path.join(RES, 'GameSettings.asset.json')) as f:
        return json.load(f)['fields']['_levels']


def split_tags(text):
    return [t for t in re.split(r'[ ,]', text or '') if t]


def check(loc, levels):
    where = f'{DESCRIPTION_FILE}: {loc.name}'
    for i, lv in enumerate(levels):
        if lv['_location'] != loc.name:
            continue
        n = i + 1
        if lv['_spawnpoint'] not in loc.spawns:
            raise DescriptionError(f"{where}: level {n} starts at spawn point '{lv['_spawnpoint']}', which the location lacks")
        for tag in split_tags(lv['_target']):
            if tag not in loc.targets:
                raise DescriptionError(f"{where}: level {n} names quest tag '{tag}', which no target of the location has")
        for tag in split_tags(lv['_stars']):
            if tag not in loc.stars:
                raise DescriptionError(f"{where}: level {n} names star tag '{tag}', which no star point of the location has")
        if not split_tags(lv['_stars']) and not loc.trails:
            raise DescriptionError(f"{where}: level {n} lays a trail, but the location has no trail surfaces")

    def walk(objs, path):
        for o in objs:
            name = o.get('name', '?')
            if 'prefab' in o and not prefab_exists(o['prefab']):
                raise DescriptionError(f"{where}: object '{name}': unknown prefab '{o['prefab']}'")
            walk(o.get('children', []), path + '/' + name)
    walk(loc.objects, '')


REGISTERED = set()
# Target kinds written as their real component (when the build has it). The raccoon's targets
# (cage, party, washer) are placed as their prefabs by locations.py.
REAL_KINDS = {'Ring', 'Breakable', 'Explodable', 'CollectibleThing', 'ProjectileTrigger', 'Character'}
LEVELS = []


def main(argv):
    global REGISTERED, LEVELS
    REGISTERED = registered_components()
    sys.path.insert(0, HERE)
    import locations
    levels = LEVELS[:] = catalogue()
    write_prefabs()
    built = []
    try:
        for make in locations.ALL:
            loc = make(Location)
            check(loc, levels)
            built.append(loc)
    except DescriptionError as e:
        print('levelgen: ' + str(e), file=sys.stderr)
        return 1
    names = {lv['_location'] for lv in levels}
    missing = names - {l.name for l in built}
    if missing:
        print(f"levelgen: {DESCRIPTION_FILE}: no description for location(s) {', '.join(sorted(missing))}", file=sys.stderr)
        return 1
    if '--check' in argv:
        return 0
    for loc in built:
        write_json(os.path.join(SCENES, loc.name + '.scene.json'), loc.scene())
    write_materials()
    print(f'levelgen: wrote {len(built)} location scenes, {len(MATERIALS)} colours')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
