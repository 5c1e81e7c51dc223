#!/usr/bin/env python3
"""Writes the gameplay content: projectile prefabs with their visual sub-prefabs and shattered
forms, effect prefabs with their particle textures and sounds, the camera rig, the in-level
gameplay canvas, the factories and the GameplaySandbox scene. Deterministic: run it again and the
files come out the same.

    tools/gameplay/make_gameplay_assets.py            # from the repository root
"""
import json, math, os, random, struct, wave, zlib

ROOT = os.path.join(os.path.dirname(__file__), '..', '..')
RES = os.path.join(ROOT, 'assets', 'resources')
SCENES = os.path.join(ROOT, 'assets', 'scenes')


def write_json(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'w') as f:
        json.dump(data, f, indent=1)
        f.write('\n')


def hexcol(h, a=1.0):
    h = h.lstrip('#')
    return [round(int(h[i:i + 2], 16) / 255, 3) for i in (0, 2, 4)] + [a]


# ---------------------------------------------------------------- textures and sounds

def write_png(path, w, h, pixel):
    raw = bytearray()
    for y in range(h):
        raw.append(0)
        for x in range(w):
            r, g, b, a = pixel((x + 0.5) / w * 2 - 1, (y + 0.5) / h * 2 - 1)
            raw += bytes(max(0, min(255, int(v * 255))) for v in (r, g, b, a))
    def chunk(t, d):
        c = struct.pack('>I', len(d)) + t + d
        return c + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, 6, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(png)


def smooth(a):
    a = max(0.0, min(1.0, a))
    return a * a * (3 - 2 * a)


def tex_soft(x, y):
    return (1, 1, 1, smooth(1 - math.hypot(x, y)))


def tex_spark(x, y):
    d = math.hypot(x, y)
    core = smooth(1 - d * 2.2)
    arms = max(smooth(1 - abs(x) * 9) * smooth(1 - abs(y)), smooth(1 - abs(y) * 9) * smooth(1 - abs(x)))
    return (1, 1, 1, max(core, arms))


def tex_star(x, y):
    ang = math.atan2(y, x) + math.pi / 2
    d = math.hypot(x, y)
    k = (math.cos(5 * ang) + 1) / 2
    edge = 0.45 + 0.5 * k
    return (1, 1, 1, smooth((edge - d) * 8) * 0.95 + smooth(1 - d * 3) * 0.05)


def tex_bolt(x, y):
    # A zigzag line from top to bottom.
    pts = [(-0.1, -1), (0.35, -0.45), (-0.3, 0.05), (0.3, 0.5), (-0.05, 1)]
    best = 9
    for (ax, ay), (bx, by) in zip(pts, pts[1:]):
        vx, vy = bx - ax, by - ay
        t = max(0, min(1, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        best = min(best, math.hypot(x - ax - vx * t, y - ay - vy * t))
    return (1, 1, 1, max(smooth(1 - best * 14), 0.5 * smooth(1 - best * 5)))


def tex_ring(x, y):
    d = math.hypot(x, y)
    return (1, 1, 1, smooth(1 - abs(d - 0.78) * 9))


def write_wav(path, samples, rate=22050):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with wave.open(path, 'wb') as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(rate)
        peak = max(1e-6, max(abs(s) for s in samples))
        gain = 0.8 / peak
        w.writeframes(b''.join(struct.pack('<h', int(max(-1, min(1, s * gain)) * 32767)) for s in samples))


def sound(seconds, fn, seed):
    rnd = random.Random(seed)
    rate = 22050
    out, lp = [], 0.0
    for i in range(int(seconds * rate)):
        t = i / rate
        out.append(fn(t, rnd))
    return out


def lowpassed(samples, k):
    out, y = [], 0.0
    for s in samples:
        y += (s - y) * k
        out.append(y)
    return out


def make_sounds():
    d = os.path.join(RES, 'Effects', 'Audio')
    write_wav(os.path.join(d, 'FxDeath.wav'), lowpassed(sound(0.45, lambda t, r: r.uniform(-1, 1) * math.exp(-t * 9), 1), 0.12))
    write_wav(os.path.join(d, 'FxPunch1.wav'), sound(0.18, lambda t, r: math.sin(2 * math.pi * (140 - 300 * t) * t) * math.exp(-t * 28) + r.uniform(-1, 1) * math.exp(-t * 90) * 0.6, 2))
    write_wav(os.path.join(d, 'FxPunch2.wav'), sound(0.18, lambda t, r: math.sin(2 * math.pi * (180 - 400 * t) * t) * math.exp(-t * 30) + r.uniform(-1, 1) * math.exp(-t * 70) * 0.5, 3))
    write_wav(os.path.join(d, 'FxExplosion.wav'), lowpassed(sound(1.1, lambda t, r: r.uniform(-1, 1) * math.exp(-t * 3.5) + math.sin(2 * math.pi * 55 * t) * math.exp(-t * 4), 4), 0.2))
    write_wav(os.path.join(d, 'FxFire.wav'), sound(1.2, lambda t, r: (r.uniform(-1, 1) * 0.25 + (r.random() < 0.004) * r.uniform(-1, 1) * 3) * min(1, t * 8) * min(1, (1.2 - t) * 4), 5))
    write_wav(os.path.join(d, 'FxElectricityInWater.wav'), sound(0.9, lambda t, r: ((1 if math.sin(2 * math.pi * 120 * t) > 0 else -1) * 0.4 + r.uniform(-1, 1) * (0.6 if r.random() < 0.3 else 0.1)) * math.exp(-t * 2.5), 6))
    write_wav(os.path.join(d, 'FxWaterImpact.wav'), lowpassed(sound(0.6, lambda t, r: r.uniform(-1, 1) * math.exp(-t * 7) * (1 + math.sin(2 * math.pi * 9 * t) * 0.5), 7), 0.35))
    write_wav(os.path.join(d, 'FxCoinPickup.wav'), sound(0.3, lambda t, r: math.sin(2 * math.pi * (988 if t < 0.08 else 1319) * t) * math.exp(-(t if t < 0.08 else t - 0.08) * 12), 8))


# ---------------------------------------------------------------- materials

MATS = {}


def material(name, color, shader='Glowshot/Lit', folder='Projectiles', **extra):
    path = f'Materials/{folder}/{name}'
    data = {'shader': shader, 'color': color}
    data.update(extra)
    write_json(os.path.join(RES, path + '.mat.json'), data)
    return 'res:' + path


def fx_material(name, texture, additive=True):
    return material(name, [1, 1, 1, 1], 'Glowshot/Particles/Additive' if additive else 'Glowshot/Particles', 'Effects',
                    textures={'_MainTex': f'res:Effects/Textures/{texture}'})


# ---------------------------------------------------------------- object helpers

def obj(name, comps=None, children=None, pos=None, rot=None, scale=None, oid=None, layer=None, tag=None, active=None):
    o = {'name': name}
    if oid: o['id'] = oid
    if tag: o['tag'] = tag
    if layer is not None: o['layer'] = layer
    if active is not None: o['active'] = active
    t = {}
    if pos is not None: t['_localPosition'] = pos
    if rot is not None: t['_localRotation'] = rot
    if scale is not None: t['_localScale'] = scale
    if t: o['transform'] = t
    if comps: o['components'] = comps
    if children: o['children'] = children
    return o


def comp(type_, oid=None, **fields):
    c = {'type': type_}
    if oid: c['id'] = oid
    if fields: c['fields'] = fields
    return c


def prim(name, shape, mat, pos=None, rot=None, scale=None, oid=None):
    return obj(name, [comp('MeshFilter', _primitive=shape), comp('MeshRenderer', _materials=[mat])], pos=pos, rot=rot, scale=scale, oid=oid)


def built(name, builder, params, mat, pos=None, rot=None, scale=None):
    """A part made by one of the engine's mesh builders (Lathe, RoundedBox, Torus, Cone, Extrusion, Wedge)."""
    return obj(name, [comp('MeshFilter', _builder=builder, _builderParams=params), comp('MeshRenderer', _materials=[mat])],
               pos=pos, rot=rot, scale=scale)


def instance(prefab, name=None, oid=None, pos=None, rot=None, scale=None, active=None):
    o = {'prefab': prefab}
    if name: o['name'] = name
    if oid: o['id'] = oid
    if active is not None: o['active'] = active
    t = {}
    if pos is not None: t['_localPosition'] = pos
    if rot is not None: t['_localRotation'] = rot
    if scale is not None: t['_localScale'] = scale
    if t: o['transform'] = t
    return o


def prefab(path, root):
    write_json(os.path.join(RES, path + '.prefab.json'), {'root': root})


# ---------------------------------------------------------------- effects

def mm(a, b=None):
    return {'mode': 'Constant', 'constantMin': a, 'constantMax': a} if b is None else {'mode': 'TwoConstants', 'constantMin': a, 'constantMax': b}


def grad(*keys):
    return {'keys': [{'time': t, 'color': c} for t, c in keys]}


def curve(*keys):
    return {'keys': [{'time': t, 'value': v} for t, v in keys]}


def particles(oid=None, duration=1.0, lifetime=(0.5, 1.0), speed=(1, 2), size=(0.3, 0.5), color=(1, 1, 1, 1), color2=None,
              gravity=0.0, burst=0, rate=0.0, shape='Sphere', radius=0.2, angle=25, shape_rot=(0, 0, 0), fade=None, grow=None,
              rotation=(0, 0), world=True, max_particles=200):
    main = {'duration': duration, 'loop': False, 'startLifetime': mm(*lifetime), 'startSpeed': mm(*speed), 'startSize': mm(*size),
            'startRotation': mm(*rotation) if rotation != (0, 0) else mm(0),
            'startColor': {'mode': 'Constant', 'colorMin': list(color), 'colorMax': list(color)} if color2 is None else
            {'mode': 'TwoConstants', 'colorMin': list(color), 'colorMax': list(color2)},
            'gravityModifier': gravity, 'simulationSpace': 'World' if world else 'Local', 'playOnAwake': False,
            'maxParticles': max_particles}
    emission = {'rateOverTime': mm(rate), 'bursts': [{'time': 0, 'count': burst, 'cycles': 1, 'interval': 0.01, 'probability': 1}] if burst else []}
    fields = {'main': main, 'emission': emission,
              'shape': {'shapeType': shape, 'radius': radius, 'angle': angle, 'rotation': list(shape_rot), 'radiusThickness': 1}}
    if fade:
        fields['colorOverLifetime'] = {'enabled': True, 'color': fade}
    if grow:
        fields['sizeOverLifetime'] = {'enabled': True, 'size': grow}
    return comp('ParticleSystem', oid, **fields)


def fx_renderer(mat):
    return comp('ParticleSystemRenderer', _materials=[mat])


FADE_OUT = grad((0, [1, 1, 1, 1]), (0.6, [1, 1, 1, 0.8]), (1, [1, 1, 1, 0]))


def effect(name, vfx_type, systems, clips, play_when_enabled=True):
    """systems: list of (particle component, material, child name or None for the root)."""
    root_ps, root_mat, _ = systems[0]
    children = [obj(child, [ps, fx_renderer(mat)]) for ps, mat, child in systems[1:]]
    comps = [root_ps, fx_renderer(root_mat),
             comp('AudioSource', 'source', _clip=clips[0], _playOnAwake=False, _volume=0.8, _spatialBlend=0),
             comp('Timeline'),
             comp('CustomVfx', _type=vfx_type, _particleSystem='@ps', _playWhenEnabled=play_when_enabled,
                  _customClips=clips, _audioSource='@source')]
    root_ps['id'] = 'ps'
    prefab(f'Effects/{name}', obj(name, comps, children))


def make_effects():
    tex = os.path.join(RES, 'Effects', 'Textures')
    for n, f in [('Soft', tex_soft), ('Spark', tex_spark), ('Star', tex_star), ('Bolt', tex_bolt), ('Ring', tex_ring)]:
        write_png(os.path.join(tex, n + '.png'), 64, 64, f)
    soft_add = fx_material('SoftAdditive', 'Soft')
    soft = fx_material('SoftAlpha', 'Soft', additive=False)
    spark = fx_material('Spark', 'Spark')
    star = fx_material('Star', 'Star', additive=False)
    bolt = fx_material('Bolt', 'Bolt', additive=False)
    ring = fx_material('Ring', 'Ring')
    audio = 'res:Effects/Audio/'

    grey = hexcol('#C4C6CC', 0.9)
    effect('FxDeath', 'FxDeath', [
        (particles(duration=0.6, lifetime=(0.6, 1.0), speed=(1.2, 2.6), size=(0.5, 0.9), color=grey, color2=hexcol('#9A9DA6', 0.85),
                   gravity=-0.05, burst=18, shape='Sphere', radius=0.3, fade=FADE_OUT, grow=curve((0, 0.6), (1, 1.5))), soft, None),
        (particles(duration=0.3, lifetime=(0.25, 0.35), speed=(0, 0), size=(1.4, 1.4), color=(1, 1, 1, 0.6), burst=1, fade=FADE_OUT), soft_add, 'Flash'),
    ], [audio + 'FxDeath'])

    def punch(name, play):
        effect(name, 'FxPunch', [
            (particles(duration=0.35, lifetime=(0.2, 0.35), speed=(5, 9), size=(0.6, 1.0), color=hexcol('#FFFFFF'), color2=hexcol('#FFE27A'),
                       burst=10, shape='Sphere', radius=0.05, rotation=(0, 360), fade=FADE_OUT, grow=curve((0, 1), (1, 0.4))), spark, None),
            (particles(duration=0.15, lifetime=(0.14, 0.14), speed=(0, 0), size=(1.8, 1.8), color=hexcol('#FFF1A8', 0.95), burst=1, fade=FADE_OUT,
                       grow=curve((0, 0.6), (1, 1.2))), soft, 'Flash'),
        ], [audio + 'FxPunch1', audio + 'FxPunch2'], play)
    punch('FxPunch', True)
    punch('ProjectilePunch', False)

    effect('FxExplosion', 'FxExplosion', [
        (particles(duration=0.8, lifetime=(0.35, 0.7), speed=(3, 6), size=(0.7, 1.3), color=hexcol('#FF7A2E'), color2=hexcol('#FFB23D'),
                   gravity=-0.2, burst=30, shape='Sphere', radius=0.4, fade=grad((0, [1, 1, 0.8, 1]), (0.5, [1, 0.55, 0.25, 0.85]), (1, [0.35, 0.1, 0.05, 0])),
                   grow=curve((0, 0.7), (1, 1.3))), soft, None),
        (particles(duration=1.2, lifetime=(0.9, 1.2), speed=(3, 5), size=(1.2, 2.0), color=hexcol('#3A3B40', 0.8), color2=hexcol('#55565C', 0.7),
                   burst=24, shape='Circle', radius=0.5, shape_rot=(90, 0, 0), gravity=-0.05, fade=FADE_OUT, grow=curve((0, 0.8), (1, 1.6))), soft, 'SmokeRing'),
        (particles(duration=0.4, lifetime=(0.3, 0.35), speed=(11, 12), size=(0.35, 0.45), color=hexcol('#FFFFFF', 0.95),
                   burst=48, shape='Circle', radius=0.2, shape_rot=(90, 0, 0), fade=FADE_OUT), soft, 'ShockRing'),
        (particles(duration=0.2, lifetime=(0.15, 0.15), speed=(0, 0), size=(3.0, 3.0), color=hexcol('#FFF1A8', 0.9), burst=1, fade=FADE_OUT), soft_add, 'Flash'),
    ], [audio + 'FxExplosion'])

    effect('FxFire', 'FxFire', [
        (particles(duration=1.2, lifetime=(0.5, 0.85), speed=(2.2, 3.4), size=(0.45, 0.8), color=hexcol('#FFC93D'), color2=hexcol('#FF7A2E'),
                   rate=55, shape='Cone', radius=0.4, angle=10, shape_rot=(-90, 0, 0),
                   fade=grad((0, [1, 0.95, 0.6, 1]), (0.35, [1, 0.5, 0.12, 0.95]), (1, [0.7, 0.12, 0.05, 0])), grow=curve((0, 1), (1, 0.25))), soft, None),
        (particles(duration=1.2, lifetime=(0.3, 0.45), speed=(1.2, 1.8), size=(0.35, 0.5), color=hexcol('#FFF1A8', 0.9), rate=30,
                   shape='Cone', radius=0.25, angle=8, shape_rot=(-90, 0, 0), fade=FADE_OUT, grow=curve((0, 1), (1, 0.4))), soft_add, 'Core'),
        (particles(duration=1.2, lifetime=(0.8, 1.2), speed=(2, 3.5), size=(0.06, 0.12), color=hexcol('#FFE27A'), rate=14,
                   shape='Cone', radius=0.4, angle=20, shape_rot=(-90, 0, 0), fade=FADE_OUT), soft_add, 'Embers'),
    ], [audio + 'FxFire'])

    effect('FxElectricityInWater', 'FxElectricityInWater', [
        (particles(duration=1.0, lifetime=(0.08, 0.22), speed=(0.3, 0.8), size=(0.5, 1.0), color=hexcol('#9FD8FF'), color2=hexcol('#F4FBFF'),
                   rate=90, shape='Circle', radius=1.6, shape_rot=(90, 0, 0), rotation=(0, 360), max_particles=120), bolt, None),
        (particles(duration=1.0, lifetime=(0.2, 0.3), speed=(0, 0.2), size=(1.5, 2.5), color=hexcol('#3D8BFF', 0.35), rate=12,
                   shape='Circle', radius=1.2, shape_rot=(90, 0, 0), fade=FADE_OUT), soft, 'Glow'),
    ], [audio + 'FxElectricityInWater'])

    effect('FxWaterImpact', 'FxWaterImpact', [
        (particles(duration=0.8, lifetime=(0.6, 0.9), speed=(3, 6), size=(0.1, 0.22), color=hexcol('#8ED0F2', 0.95), color2=hexcol('#E6F6FF', 0.9),
                   gravity=1.0, burst=32, shape='Cone', radius=0.25, angle=28, shape_rot=(-90, 0, 0), fade=FADE_OUT), soft, None),
        (particles(duration=0.5, lifetime=(0.45, 0.5), speed=(2.5, 2.8), size=(0.25, 0.3), color=hexcol('#DFF3FF', 0.9), burst=26,
                   shape='Circle', radius=0.3, shape_rot=(90, 0, 0), fade=FADE_OUT), soft_add, 'Ring'),
    ], [audio + 'FxWaterImpact'])

    effect('FxCoinPickup', 'FxCoinPickup', [
        (particles(duration=0.7, lifetime=(0.4, 0.7), speed=(1.5, 3), size=(0.25, 0.45), color=hexcol('#FFD23D'), color2=hexcol('#FFF1A8'),
                   burst=12, shape='Sphere', radius=0.15, rotation=(0, 360), gravity=0.2, fade=FADE_OUT), star, None),
        (particles(duration=0.2, lifetime=(0.15, 0.15), speed=(0, 0), size=(1.0, 1.0), color=hexcol('#FFE27A', 0.8), burst=1, fade=FADE_OUT), soft_add, 'Flash'),
    ], [audio + 'FxCoinPickup'])

    effect('ProjectileEnter', 'FxCoinPickup', [
        (particles(duration=0.4, lifetime=(0.25, 0.4), speed=(1, 2), size=(0.2, 0.35), color=hexcol('#FFFFFF'), color2=hexcol('#BFE6FF'),
                   burst=8, shape='Sphere', radius=0.3, rotation=(0, 360), fade=FADE_OUT), star, None),
    ], [audio + 'FxCoinPickup'], False)

    material('Desaturated', [0.82, 0.82, 0.84, 1], 'Glowshot/Desaturated', 'Effects', floats={'_Saturation': 0})


# ---------------------------------------------------------------- projectile visuals

def make_visuals():
    M = {}
    def m(name, hx, **kw):
        M[name] = material(name, hexcol(hx), **kw)
        return M[name]
    m('GlowCore', '#FFF4B8', colors={'_EmissionColor': hexcol('#FFE27A')})
    M['GlowHalo'] = material('GlowHalo', hexcol('#FFE27A', 0.35), 'Unlit/Transparent')
    m('MelonRind', '#2F7A3A'); m('MelonStripe', '#8CCB5E'); m('MelonFlesh', '#F0506A')
    m('BucketBody', '#3D8BFF'); m('BucketRim', '#D9DDE3'); m('Water', '#5BC6D9', colors={'_EmissionColor': hexcol('#1C4E5A')})
    m('DryerBody', '#FF8FC8'); m('DryerDark', '#2B2D42'); m('DryerGrille', '#D9DDE3')
    m('ToasterBody', '#D9DDE3'); m('ToasterSlot', '#2B2D42'); m('Bread', '#E3B26A'); m('ToasterLever', '#E8403A')
    m('IronSole', '#B9BDC7'); m('IronBody', '#3EB6D6'); m('IronHandle', '#F4F1EA')
    m('CanRed', '#E8403A'); m('CanYellow', '#FFD23D'); m('CanDark', '#2B2D42')
    m('CakePink', '#FF8FC8'); m('CakeCream', '#F4F1EA'); m('CakeCandle', '#3D8BFF'); m('Spark', '#FFF1A8', colors={'_EmissionColor': hexcol('#FFD23D')})
    m('CarRed', '#E8403A'); m('CarCabin', '#2B2D42'); m('Tyre', '#33353F'); m('Hubcap', '#D9DDE3'); m('Headlight', '#FFF1A8', colors={'_EmissionColor': hexcol('#FFD98A')})
    m('RaccoonGrey', '#8D8F99'); m('RaccoonBelly', '#C9CAD1'); m('RaccoonMask', '#2B2D42'); m('BeeYellow', '#FFD23D'); m('PinkFur', '#FF8FC8'); m('WhiteBelly', '#F4F1EA')

    V = 'Projectiles/Visuals/'
    prefab(V + 'Glow', obj('GlowVisual', children=[
        prim('Core', 'Sphere', M['GlowCore'], scale=[0.6, 0.6, 0.6]),
        prim('Halo', 'Sphere', M['GlowHalo'], scale=[0.9, 0.9, 0.9]),
        prim('Spark', 'Sphere', M['Spark'], pos=[0.22, 0.18, -0.1], scale=[0.14, 0.14, 0.14])]))
    prefab(V + 'Watermelon', obj('WatermelonVisual', children=[
        prim('Rind', 'Sphere', M['MelonRind'], scale=[0.8, 0.68, 0.68]),
        prim('StripeA', 'Sphere', M['MelonStripe'], pos=[0, 0, 0], rot=[0, 0, 0], scale=[0.82, 0.7, 0.12]),
        prim('StripeB', 'Sphere', M['MelonStripe'], rot=[0, 60, 0], scale=[0.82, 0.7, 0.12]),
        prim('StripeC', 'Sphere', M['MelonStripe'], rot=[0, -60, 0], scale=[0.82, 0.7, 0.12])]))
    prefab(V + 'WaterBasket', obj('WaterBasketVisual', children=[
        built('Body', 'Lathe', {'profile': [[0, -0.3], [0.26, -0.3], [0.36, 0.3], [0.33, 0.3], [0.24, -0.26], [0, -0.26]], 'segments': 28}, M['BucketBody']),
        built('Rim', 'Torus', {'radius': 0.35, 'tube': 0.03, 'segments': 28, 'sides': 8}, M['BucketRim'], pos=[0, 0.3, 0]),
        built('Water', 'Cone', {'radius': 0.33, 'topRadius': 0.33, 'height': 0.02, 'segments': 28}, M['Water'], pos=[0, 0.24, 0]),
        built('Handle', 'Torus', {'radius': 0.34, 'tube': 0.02, 'segments': 28, 'sides': 6}, M['BucketRim'], pos=[0, 0.3, 0], rot=[90, 0, 0])]))
    prefab(V + 'Hairdryer', obj('HairdryerVisual', children=[
        built('Barrel', 'Lathe', {'profile': [[0, -0.36], [0.15, -0.36], [0.18, -0.25], [0.18, 0.12], [0.12, 0.3], [0.11, 0.36], [0, 0.36]], 'segments': 24},
              M['DryerBody'], pos=[0, 0.1, 0], rot=[90, 0, 0]),
        built('Nozzle', 'Cone', {'radius': 0.11, 'topRadius': 0.085, 'height': 0.14, 'segments': 20}, M['DryerDark'], pos=[0, 0.1, 0.42], rot=[90, 0, 0]),
        prim('Grille', 'Cylinder', M['DryerGrille'], pos=[0, 0.1, -0.4], rot=[90, 0, 0], scale=[0.26, 0.02, 0.26]),
        prim('Handle', 'Capsule', M['DryerBody'], pos=[0, -0.22, -0.08], rot=[-15, 0, 0], scale=[0.16, 0.28, 0.16]),
        prim('Button', 'Cube', M['DryerDark'], pos=[0, -0.12, 0.0], scale=[0.06, 0.08, 0.04])]))
    prefab(V + 'Toaster', obj('ToasterVisual', children=[
        built('Body', 'RoundedBox', {'size': [0.7, 0.5, 0.42], 'radius': 0.09, 'segments': 4}, M['ToasterBody']),
        prim('Slot1', 'Cube', M['ToasterSlot'], pos=[-0.15, 0.24, 0], scale=[0.08, 0.04, 0.32]),
        prim('Slot2', 'Cube', M['ToasterSlot'], pos=[0.15, 0.24, 0], scale=[0.08, 0.04, 0.32]),
        prim('Bread1', 'Cube', M['Bread'], pos=[-0.15, 0.32, 0], scale=[0.05, 0.2, 0.28]),
        prim('Bread2', 'Cube', M['Bread'], pos=[0.15, 0.32, 0], scale=[0.05, 0.2, 0.28]),
        prim('Lever', 'Cube', M['ToasterLever'], pos=[0.37, 0.1, 0], scale=[0.05, 0.06, 0.12])]))
    prefab(V + 'Flatiron', obj('FlatironVisual', children=[
        built('Sole', 'Extrusion', {'outline': [[-0.21, -0.36], [0.21, -0.36], [0.2, 0.05], [0.0, 0.44], [-0.2, 0.05]], 'depth': 0.06},
              M['IronSole'], pos=[0, -0.12, 0], rot=[90, 0, 0]),
        built('Body', 'Extrusion', {'outline': [[-0.17, -0.3], [0.17, -0.3], [0.16, 0.05], [0.0, 0.36], [-0.16, 0.05]], 'depth': 0.16},
              M['IronBody'], pos=[0, -0.02, 0], rot=[90, 0, 0]),
        built('Handle', 'Torus', {'radius': 0.16, 'tube': 0.04, 'segments': 20, 'sides': 8}, M['IronHandle'], pos=[0, 0.1, -0.04], rot=[0, 0, 90], scale=[1, 1, 1.3]),
        prim('Cord', 'Cylinder', M['CanDark'], pos=[0, 0.05, -0.45], rot=[70, 0, 0], scale=[0.04, 0.12, 0.04])]))
    prefab(V + 'Gasoline', obj('GasolineVisual', children=[
        built('Body', 'RoundedBox', {'size': [0.5, 0.62, 0.3], 'radius': 0.06, 'segments': 3}, M['CanRed']),
        built('Handle', 'Torus', {'radius': 0.1, 'tube': 0.025, 'segments': 16, 'sides': 6}, M['CanDark'], pos=[-0.06, 0.33, 0], rot=[90, 0, 0], scale=[1.4, 1, 1]),
        prim('Spout', 'Cylinder', M['CanYellow'], pos=[0.17, 0.4, 0.06], rot=[35, 0, -30], scale=[0.07, 0.12, 0.07]),
        prim('Label', 'Cube', M['CanYellow'], pos=[0, 0, 0.151], scale=[0.3, 0.2, 0.01])]))
    prefab(V + 'Cake', obj('CakeVisual', children=[
        prim('Base', 'Cylinder', M['CakePink'], pos=[0, -0.12, 0], scale=[0.8, 0.14, 0.8]),
        prim('Top', 'Cylinder', M['CakeCream'], pos=[0, 0.1, 0], scale=[0.58, 0.1, 0.58]),
        built('Cream', 'Torus', {'radius': 0.38, 'tube': 0.04, 'segments': 28, 'sides': 8}, M['CakeCream'], pos=[0, 0.02, 0]),
        prim('Candle', 'Cylinder', M['CakeCandle'], pos=[0, 0.3, 0], scale=[0.06, 0.12, 0.06]),
        prim('Sparkler', 'Sphere', M['Spark'], pos=[0, 0.46, 0], scale=[0.14, 0.14, 0.14])]))

    wheel = lambda n, x, z: obj(n, pos=[x, 0.35, z], children=[
        built('Tyre', 'Torus', {'radius': 0.24, 'tube': 0.11, 'segments': 20, 'sides': 10}, M['Tyre'], rot=[0, 0, 90]),
        prim('Hub', 'Cylinder', M['Hubcap'], pos=[0.15 if x > 0 else -0.15, 0, 0], rot=[0, 0, 90], scale=[0.32, 0.02, 0.32])])
    prefab(V + 'Car', obj('CarVisual', children=[
        built('Body', 'RoundedBox', {'size': [1.5, 0.45, 3.4], 'radius': 0.14, 'segments': 3}, M['CarRed'], pos=[0, 0.55, 0]),
        built('Hood', 'RoundedBox', {'size': [1.3, 0.14, 1.2], 'radius': 0.05, 'segments': 2}, M['CarRed'], pos=[0, 0.74, 0.95]),
        built('Cabin', 'RoundedBox', {'size': [1.2, 0.5, 1.5], 'radius': 0.12, 'segments': 3}, M['CarCabin'], pos=[0, 0.98, -0.35]),
        prim('HeadlightL', 'Sphere', M['Headlight'], pos=[-0.5, 0.6, 1.7], scale=[0.22, 0.22, 0.1]),
        prim('HeadlightR', 'Sphere', M['Headlight'], pos=[0.5, 0.6, 1.7], scale=[0.22, 0.22, 0.1]),
        wheel('WheelFL', -0.8, 1.15), wheel('WheelFR', 0.8, 1.15), wheel('WheelRL', -0.8, -1.15), wheel('WheelRR', 0.8, -1.15)]))

    def raccoon(name, body, belly):
        prefab(V + name, obj(name + 'Visual', children=[
            prim('Body', 'Capsule', M[body], pos=[0, 0.3, 0], rot=[90, 0, 0], scale=[0.36, 0.3, 0.32]),
            prim('Belly', 'Sphere', M[belly], pos=[0, 0.26, 0.06], scale=[0.26, 0.2, 0.36]),
            prim('Head', 'Sphere', M[body], pos=[0, 0.48, 0.3], scale=[0.3, 0.26, 0.28]),
            prim('Mask', 'Cube', M['RaccoonMask'], pos=[0, 0.5, 0.43], scale=[0.26, 0.07, 0.04]),
            prim('EarL', 'Sphere', M[body], pos=[-0.1, 0.62, 0.28], scale=[0.09, 0.09, 0.04]),
            prim('EarR', 'Sphere', M[body], pos=[0.1, 0.62, 0.28], scale=[0.09, 0.09, 0.04]),
            prim('Tail', 'Capsule', M[body], pos=[0, 0.36, -0.38], rot=[60, 0, 0], scale=[0.12, 0.2, 0.12]),
            prim('TailRing', 'Cylinder', M['RaccoonMask'], pos=[0, 0.38, -0.4], rot=[60, 0, 0], scale=[0.13, 0.03, 0.13])]))
    raccoon('Raccoon', 'RaccoonGrey', 'RaccoonBelly')
    raccoon('RaccoonBee', 'BeeYellow', 'RaccoonMask')
    raccoon('RaccoonPink', 'PinkFur', 'WhiteBelly')
    return M


# ---------------------------------------------------------------- projectiles

FLYERS = {
    # type: (collider radius, class, in-game rotation of the visual, shards material)
    'Glow': (0.35, 'Projectile', [0, 0, 0], None),
    # Appliances fly side-on, so their silhouette (barrel and handle, sole and grip, spout) reads.
    'Hairdryer': (0.35, 'Projectile', [0, 90, 0], None),
    'Toaster': (0.36, 'Projectile', [0, 30, 0], None),
    'Flatiron': (0.34, 'Projectile', [0, 90, 0], None),
    'Gasoline': (0.36, 'Projectile', [0, 60, 0], None),
    'Watermelon': (0.38, 'BreakableProjectile', [0, 0, 0], ('MelonRind', 'MelonFlesh')),
    'WaterBasket': (0.38, 'BreakableProjectile', [0, 0, 0], ('BucketBody', 'Water')),
    'Cake': (0.4, 'BreakableProjectile', [0, 0, 0], ('CakePink', 'CakeCream')),
}


def shattered(name, mats, M):
    rnd = random.Random(name)
    pieces = []
    for i in range(6):
        p = [round(rnd.uniform(-0.22, 0.22), 2), round(rnd.uniform(-0.15, 0.25), 2), round(rnd.uniform(-0.22, 0.22), 2)]
        s = round(rnd.uniform(0.16, 0.26), 2)
        pieces.append(obj(f'Shard{i + 1}', [comp('MeshFilter', _primitive='Cube'), comp('MeshRenderer', _materials=[M[mats[i % 2]]]),
                                           comp('BoxCollider'), comp('Rigidbody', _mass=0.3), comp('Timeline')],
                          pos=p, rot=[rnd.randint(0, 90), rnd.randint(0, 90), 0], scale=[s, s * 0.8, s]))
    prefab(f'Projectiles/Broken/{name}', obj(name + 'Broken', children=pieces))
    return f'res:Projectiles/Broken/{name}'


def flyer(name, radius, cls, ingame, shards, M):
    fields = dict(_type=name, _rigidbody='@body', _mesh='@mesh', _visual='@visual', _cameraAnchor='@cam', _punchVfx='@punch',
                  _enterVfx='@enter', _collectibleAnchor='@collect', _ingameRotation=ingame)
    if cls == 'BreakableProjectile':
        fields['_broken'] = shattered(name, shards, M)
    prefab(f'Projectiles/{name}', obj(name, [
        comp('SphereCollider', _radius=radius),
        comp('Rigidbody', 'body', _mass=1, _useGravity=False, _constraints='FreezeRotation'),
        comp('Timeline'),
        comp(cls, **fields)], [
        obj('Mesh', oid='mesh', children=[instance(f'Projectiles/Visuals/{name}', 'Visual', 'visual', rot=ingame)]),
        obj('CameraAnchor', oid='cam'),
        obj('CollectibleAnchor', oid='collect', pos=[0, radius + 0.05, 0]),
        instance('Effects/ProjectilePunch', 'PunchVfx', 'punch'),
        instance('Effects/ProjectileEnter', 'EnterVfx', 'enter')]))


def car():
    wheels = [dict(position=[x, 0.65, z], radius=0.35, steer=z > 0, drive=z < 0, handBrake=z < 0) for x, z in
              [(-0.8, 1.15), (0.8, 1.15), (-0.8, -1.15), (0.8, -1.15)]]
    prefab('Projectiles/Car', obj('Car', [
        comp('BoxCollider', _center=[0, 0.62, 0], _size=[1.6, 0.7, 3.5]),
        comp('BoxCollider', _center=[0, 0.7, 0.1], _size=[1.8, 1.0, 3.9], _isTrigger=True),
        comp('Rigidbody', 'body', _mass=300, _drag=0.05, _angularDrag=0.5),
        comp('Timeline'),
        comp('WheelVehicle', 'vehicle', _maxSteerAngle=30, _topSpeed=14, _enginePower=12, _wheels=wheels),
        comp('Car', _type='Car', _car='@vehicle', _cameraAnchor='@cam', _punchVfx='@punch', _enterVfx='@enter', _collectibleAnchor='@collect')], [
        instance('Projectiles/Visuals/Car', 'Visual', 'visual'),
        obj('CameraAnchor', oid='cam', pos=[0, 1.4, -3.2]),
        obj('CollectibleAnchor', oid='collect', pos=[0, 1.3, -0.4]),
        instance('Effects/ProjectilePunch', 'PunchVfx', 'punch'),
        instance('Effects/ProjectileEnter', 'EnterVfx', 'enter')]))


def raccoon_placeholder(name):
    # Walks with the animal hero's controller once the animal lands; until then it flies like a
    # projectile close to the ground so the kind can be seen and steered.
    prefab(f'Projectiles/{name}', obj(name, [
        comp('SphereCollider', _center=[0, 0.35, 0], _radius=0.35),
        comp('Rigidbody', 'body', _mass=1, _useGravity=False, _constraints='FreezeRotation'),
        comp('Timeline'),
        comp('Projectile', _type=name, _rigidbody='@body', _mesh='@mesh', _visual='@visual', _cameraAnchor='@cam',
             _punchVfx='@punch', _enterVfx='@enter', _collectibleAnchor='@collect')], [
        obj('Mesh', oid='mesh', children=[instance(f'Projectiles/Visuals/{name}', 'Visual', 'visual')]),
        obj('CameraAnchor', oid='cam', pos=[0, 0.6, 0]),
        obj('CollectibleAnchor', oid='collect', pos=[0, 0.7, 0]),
        instance('Effects/ProjectilePunch', 'PunchVfx', 'punch'),
        instance('Effects/ProjectileEnter', 'EnterVfx', 'enter')]))


# ---------------------------------------------------------------- rig, canvas, factories

ORDER = ['Glow', 'Car', 'Raccoon', 'Hairdryer', 'Toaster', 'Gasoline', 'Cake', 'Flatiron', 'Watermelon', 'WaterBasket', 'RaccoonBee', 'RaccoonPink']
EFFECTS = ['FxDeath', 'FxPunch', 'FxExplosion', 'FxFire', 'FxElectricityInWater', 'FxWaterImpact', 'FxCoinPickup']


def make_level_parts():
    prefab('Gameplay/CameraRig', obj('GameplayCameraRig', [
        comp('GameplayCamera', _camera='@camera', _pitchAnchor='@pitch', _rollAnchor='@roll', _targetCamera='@targetCamera')], [
        obj('PitchAnchor', oid='pitch', children=[
            obj('RollAnchor', oid='roll', children=[
                obj('Camera', [comp('Camera', 'camera', _fieldOfView=60, _nearClipPlane=0.1, _farClipPlane=400, _clearFlags='SolidColor',
                                    _backgroundColor=hexcol('#9CC9F2')),
                               comp('GameCamera', _camera='@camera')],
                    [obj('TargetCamera', [dict(comp('Camera', 'glowCamera', _depth=1, _cullingMask=0, _clearFlags='Nothing'), enabled=False),
                                          comp('TargetCamera', 'targetCamera', _camera='@glowCamera', shader='Glowshot/Glow',
                                               _targetGlowColor=[0, 1, 0, 1])])],
                    pos=[0, 1.7, -5.2], rot=[12, 0, 0], tag='MainCamera')])])]))

    stretch = dict(_anchorMin=[0, 0], _anchorMax=[1, 1], _anchoredPosition=[0, 0], _sizeDelta=[0, 0], _pivot=[0.5, 0.5])
    prefab('Gameplay/GameplayCanvas', obj('GameplayCanvas', [
        comp('RectTransform'),
        comp('Canvas', _renderMode='ScreenSpaceOverlay', _sortingOrder=0),
        comp('CanvasScaler', _uiScaleMode='ScaleWithScreenSize', _referenceResolution=[1080, 1920], _matchWidthOrHeight=0.5),
        comp('GraphicRaycaster')], [
        obj('TouchZone', [comp('RectTransform', **stretch), comp('Image', _color=[1, 1, 1, 0], _raycastTarget=True), comp('TouchZone')]),
        obj('JoystickArea', [comp('RectTransform', _anchorMin=[0, 0], _anchorMax=[1, 0.6], _anchoredPosition=[0, 0], _sizeDelta=[0, 0], _pivot=[0.5, 0.5]),
                             comp('Joystick', _rectTransform=None, _stick='@stick', _stickHandle='@handle')], [
            obj('Stick', [comp('RectTransform', 'stick', _anchorMin=[0.5, 0.5], _anchorMax=[0.5, 0.5], _anchoredPosition=[0, -300], _sizeDelta=[300, 300], _pivot=[0.5, 0.5]),
                          comp('Image', _sprite='res:UI/Circle', _color=[0.96, 0.95, 0.92, 0.35], _raycastTarget=False)], [
                obj('Handle', [comp('RectTransform', 'handle', _anchorMin=[0.5, 0.5], _anchorMax=[0.5, 0.5], _anchoredPosition=[0, 0], _sizeDelta=[130, 130], _pivot=[0.5, 0.5]),
                               comp('Image', _sprite='res:UI/Circle', _color=[0.96, 0.95, 0.92, 0.85], _raycastTarget=False)])])]),
        obj('JoystickTutorial', [comp('RectTransform', _anchorMin=[0.5, 0.2], _anchorMax=[0.5, 0.2], _anchoredPosition=[0, 0], _sizeDelta=[800, 120], _pivot=[0.5, 0.5]),
                                 comp('CanvasGroup', 'hintGroup', _alpha=0, _blocksRaycasts=False),
                                 comp('JoystickTutorial', _canvasGroup='@hintGroup')], [
            obj('Text', [comp('RectTransform', **stretch),
                         comp('Text', _text='Hold and drag to steer', _fontSize=56, _color=[0.96, 0.95, 0.92, 1], _alignment='MiddleCenter',
                              _font='res:Fonts/DejaVuSans', _raycastTarget=False)])], active=False, scale=[0, 0, 0])]))

    prefab('Gameplay/Factories', obj('GameplayFactories', children=[
        obj('ProjectileFactory', [comp('ProjectileFactory', _prefabs=[f'res:Projectiles/{n}' for n in ORDER])]),
        obj('EffectFactory', [comp('CustomVfxFactory', _prefabs=[f'res:Effects/{n}' for n in EFFECTS])])]))


# ---------------------------------------------------------------- the sandbox

def make_sandbox():
    ground = material('SandboxGround', hexcol('#8CC56B'), folder='Gameplay')
    wall = material('SandboxWall', hexcol('#4E8F4A'), folder='Gameplay')
    stripe = material('SandboxStripe', hexcol('#F4F1EA'), folder='Gameplay')
    prop = material('SandboxProp', hexcol('#E8C872'), folder='Gameplay')
    prop2 = material('SandboxProp2', hexcol('#A4744A'), folder='Gameplay')

    def box(name, pos, size, mat, layer='Default', rigid=None, visible=True):
        comps = []
        if visible:
            comps += [comp('MeshFilter', _primitive='Cube'), comp('MeshRenderer', _materials=[mat])]
        comps.append(comp('BoxCollider'))
        if rigid:
            comps.append(comp('Rigidbody', _mass=rigid))
        return obj(name, comps, pos=pos, scale=size, layer=layer)

    objects = [
        obj('Sun', [comp('Light', _type='Directional', _color=hexcol('#FFF1D6'), _intensity=1.05),
                    comp('SceneLighting', _ambientLight=[0.27, 0.31, 0.39, 1], _fog=True, _fogColor=hexcol('#E8F3FF'), _fogMode='Linear',
                         _fogStartDistance=25, _fogEndDistance=110, _skyGradient=True, _skyTopColor=hexcol('#7FB8F0'),
                         _skyHorizonColor=hexcol('#E8F3FF'), _skyGroundColor=hexcol('#C9DDB8'), _shadows=True, _shadowStrength=0.7,
                         _shadowDistance=40)], rot=[48, -30, 0]),
        box('Ground', [0, -0.5, 26], [30, 1, 72], ground),
        box('WallLeft', [-14.5, 1, 26], [1, 12, 72], wall, 'SideCollider'),
        box('WallRight', [14.5, 1, 26], [1, 12, 72], wall, 'SideCollider'),
        box('WallFar', [0, 1, 61.5], [30, 12, 1], wall, 'SideCollider'),
        box('WallBack', [0, 1, -9.5], [30, 12, 1], wall, 'SideCollider'),
        obj('Lid', [comp('BoxCollider')], pos=[0, 12.5, 26], scale=[30, 1, 72], layer='SideCollider'),
    ]
    for i, z in enumerate(range(4, 60, 8)):
        objects.append(prim(f'Lane{i + 1}', 'Cube', stripe, pos=[0, 0.01, z], scale=[0.25, 0.02, 3]))
    rnd = random.Random(7)
    for i in range(6):
        x, z = [-4, 4, -2, 2, -6, 6][i], [12, 12, 20, 20, 28, 28][i]
        objects.append(box(f'Crate{i + 1}', [x, 0.5, z], [1, 1, 1], prop2, rigid=4))
    for i in range(3):
        objects.append(box(f'Bale{i + 1}', [-1.5 + i * 1.5, 0.5, 36], [1.4, 1, 1], prop, rigid=15))
    objects.append(box('Bale4', [-0.75, 1.5, 36], [1.4, 1, 1], prop, rigid=15))
    objects.append(box('Bale5', [0.75, 1.5, 36], [1.4, 1, 1], prop, rigid=15))

    objects += [
        instance('Gameplay/CameraRig', 'GameplayCameraRig'),
        {'name': 'EventSystem', 'components': [comp('EventSystem')]},
        instance('Gameplay/GameplayCanvas', 'GameplayCanvas'),
        instance('Gameplay/Factories', 'GameplayFactories'),
        obj('SpawnPoints', [comp('ProjectileSpawnPointSet', 'spawnSet', _projectileSpawnPoints=['@start'])], [
            obj('start', [comp('ProjectileSpawnPoint', 'start', _tag='start', _projectileInitialCameraAnhor='@anchorProjectile',
                               _carInitialCameraAnhor='@anchorCar', _racoonInitialCameraAnhor='@anchorRaccoon')], [
                obj('ProjectileAnchor', oid='anchorProjectile'), obj('CarAnchor', oid='anchorCar'), obj('RaccoonAnchor', oid='anchorRaccoon')],
                pos=[0, 1.5, 0])]),
        obj('Session', [comp('GameplaySandbox', _spawnPointSet='@spawnSet')]),
    ]
    write_json(os.path.join(SCENES, 'GameplaySandbox.scene.json'), {'objects': objects})


def main():
    make_sounds()
    make_effects()
    M = make_visuals()
    for name, (radius, cls, ingame, shards) in FLYERS.items():
        flyer(name, radius, cls, ingame, shards, M)
    car()
    for name in ('Raccoon', 'RaccoonBee', 'RaccoonPink'):
        raccoon_placeholder(name)
    make_level_parts()
    make_sandbox()
    # The walking raccoons (projectiles, visuals, animator) come from their own generator.
    import runpy
    runpy.run_path(os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'raccoon', 'make_raccoon_assets.py'), run_name='__main__')


if __name__ == '__main__':
    main()
