#!/usr/bin/env python3
"""Writes the raccoon content: the three raccoon projectiles (Raccoon, RaccoonBee, RaccoonPink) with
their visual sub-prefabs (a jointed raccoon with the ten hats and the skin switcher), the raccoon's
animator controller and clips, and the cage, party and washer prefabs. Deterministic.

    tools/raccoon/make_raccoon_assets.py            # from the repository root
"""
import importlib.util, json, math, os

HERE = os.path.dirname(os.path.abspath(__file__))
# The gameplay generator's helpers, loaded from its file (the tools folders are not packages).
gameplay_module = importlib.util.spec_from_file_location('gameplay_assets', os.path.join(HERE, '..', 'gameplay', 'make_gameplay_assets.py'))
G = importlib.util.module_from_spec(gameplay_module)
gameplay_module.loader.exec_module(G)
obj, comp, prim, built, instance, prefab, material, hexcol, write_json, RES = (
    G.obj, G.comp, G.prim, G.built, G.instance, G.prefab, G.material, G.hexcol, G.write_json, G.RES)

SKINS = {
    # type: (body value, fur, belly, dark parts)
    'Raccoon': ('RaccoonDefault', '#8D8F99', '#C9CAD1', '#2B2D42'),
    'RaccoonBee': ('RaccoonBee', '#FFD23D', '#FFE98A', '#2B2D42'),
    'RaccoonPink': ('RaccoonPink', '#FF8FC8', '#F4F1EA', '#7A3A5C'),
}
HATS = ['AcademyCap', 'Cap', 'Crown', 'Cylinder', 'GasMask', 'Glasses', 'HelmThor', 'HelmViking', 'WeddingB', 'WeddingD']


def mat(name, hx, **kw):
    return material(name, hexcol(hx), folder='Raccoon', **kw)


def hats(M):
    """The ten hats, on the head joint, all hidden (the skin switcher shows one)."""
    H = []
    H.append(obj('AcademyCap', children=[
        prim('Cap', 'Cylinder', M['dark'], pos=[0, 0.16, 0], scale=[0.2, 0.05, 0.2]),
        prim('Board', 'Cube', M['dark'], pos=[0, 0.22, 0], rot=[0, 45, 0], scale=[0.3, 0.02, 0.3]),
        prim('Tassel', 'Sphere', M['gold'], pos=[0.12, 0.2, 0.1], scale=[0.04, 0.08, 0.04])], active=False))
    H.append(obj('Cap', children=[
        prim('Crown', 'Sphere', M['red'], pos=[0, 0.14, 0], scale=[0.26, 0.16, 0.26]),
        prim('Visor', 'Cylinder', M['red'], pos=[0, 0.13, 0.13], scale=[0.2, 0.01, 0.16])], active=False))
    H.append(obj('Crown', children=[
        built('Band', 'Cone', {'radius': 0.12, 'topRadius': 0.14, 'height': 0.1, 'segments': 10}, M['gold'], pos=[0, 0.15, 0])] +
        [prim(f'Point{i}', 'Sphere', M['gold'], pos=[round(0.13 * math.sin(i * 1.2566), 3), 0.26, round(0.13 * math.cos(i * 1.2566), 3)],
              scale=[0.04, 0.06, 0.04]) for i in range(5)], active=False))
    H.append(obj('Cylinder', children=[
        prim('Brim', 'Cylinder', M['dark'], pos=[0, 0.14, 0], scale=[0.3, 0.01, 0.3]),
        prim('Top', 'Cylinder', M['dark'], pos=[0, 0.26, 0], scale=[0.18, 0.12, 0.18]),
        prim('Band', 'Cylinder', M['red'], pos=[0, 0.17, 0], scale=[0.185, 0.02, 0.185])], active=False))
    H.append(obj('GasMask', children=[
        prim('Face', 'Sphere', M['olive'], pos=[0, -0.02, 0.12], scale=[0.22, 0.18, 0.12]),
        prim('Filter', 'Cylinder', M['dark'], pos=[0, -0.08, 0.2], rot=[90, 0, 0], scale=[0.08, 0.04, 0.08]),
        prim('LensL', 'Cylinder', M['glass'], pos=[-0.06, 0.03, 0.17], rot=[90, 0, 0], scale=[0.06, 0.01, 0.06]),
        prim('LensR', 'Cylinder', M['glass'], pos=[0.06, 0.03, 0.17], rot=[90, 0, 0], scale=[0.06, 0.01, 0.06])], active=False))
    H.append(obj('Glasses', children=[
        built('RimL', 'Torus', {'radius': 0.04, 'tube': 0.008, 'segments': 14, 'sides': 5}, M['dark'], pos=[-0.06, 0.03, 0.15], rot=[90, 0, 0]),
        built('RimR', 'Torus', {'radius': 0.04, 'tube': 0.008, 'segments': 14, 'sides': 5}, M['dark'], pos=[0.06, 0.03, 0.15], rot=[90, 0, 0]),
        prim('Bridge', 'Cube', M['dark'], pos=[0, 0.03, 0.15], scale=[0.04, 0.01, 0.01])], active=False))
    H.append(obj('HelmThor', children=[
        prim('Dome', 'Sphere', M['steel'], pos=[0, 0.1, 0], scale=[0.26, 0.2, 0.26]),
        prim('WingL', 'Cube', M['white'], pos=[-0.14, 0.16, 0], rot=[0, 0, 30], scale=[0.02, 0.12, 0.08]),
        prim('WingR', 'Cube', M['white'], pos=[0.14, 0.16, 0], rot=[0, 0, -30], scale=[0.02, 0.12, 0.08])], active=False))
    H.append(obj('HelmViking', children=[
        prim('Dome', 'Sphere', M['steel'], pos=[0, 0.1, 0], scale=[0.26, 0.2, 0.26]),
        built('HornL', 'Cone', {'radius': 0.035, 'topRadius': 0.0, 'height': 0.14, 'segments': 8}, M['white'], pos=[-0.13, 0.14, 0], rot=[0, 0, 40]),
        built('HornR', 'Cone', {'radius': 0.035, 'topRadius': 0.0, 'height': 0.14, 'segments': 8}, M['white'], pos=[0.13, 0.14, 0], rot=[0, 0, -40])], active=False))
    H.append(obj('WeddingB', children=[
        prim('Top', 'Cylinder', M['dark'], pos=[0, 0.22, 0], scale=[0.15, 0.09, 0.15]),
        prim('Brim', 'Cylinder', M['dark'], pos=[0, 0.14, 0], scale=[0.24, 0.01, 0.24]),
        prim('Bow', 'Cube', M['dark'], pos=[0, -0.17, 0.1], scale=[0.1, 0.04, 0.02])], active=False))
    H.append(obj('WeddingD', children=[
        prim('Veil', 'Sphere', M['veil'], pos=[0, 0.06, -0.06], scale=[0.28, 0.26, 0.26]),
        prim('Flower', 'Sphere', M['pink'], pos=[0.08, 0.15, 0.04], scale=[0.06, 0.06, 0.06])], active=False))
    return H


def body(name, body_value, fur_hex, belly_hex, dark_hex):
    M = {'fur': mat(name + 'Fur', fur_hex), 'belly': mat(name + 'Belly', belly_hex), 'dark': mat(name + 'Dark', dark_hex),
         'eye': mat('RaccoonEye', '#F4F1EA'), 'pupil': mat('RaccoonPupil', '#2B2D42'), 'nose': mat('RaccoonNose', '#2B2D42'),
         'gold': mat('HatGold', '#FFD23D'), 'red': mat('HatRed', '#E8403A'), 'olive': mat('HatOlive', '#6B7A4A'),
         'glass': mat('HatGlass', '#9FD8FF'), 'steel': mat('HatSteel', '#B9BDC7'), 'white': mat('HatWhite', '#F4F1EA'),
         'veil': material('HatVeil', hexcol('#F4F1EA', 0.6), 'Unlit/Transparent', folder='Raccoon'), 'pink': mat('HatPink', '#FF8FC8'),
         'wing': material('BeeWing', hexcol('#E6F6FF', 0.55), 'Unlit/Transparent', folder='Raccoon')}
    fur, belly, dark = M['fur'], M['belly'], M['dark']
    mask = M['pupil'] if name != 'RaccoonBee' else M['dark']
    head = obj('Head', pos=[0, 0.2, 0.18], children=[
        prim('Skull', 'Sphere', fur, scale=[0.3, 0.26, 0.27]),
        prim('Muzzle', 'Sphere', belly, pos=[0, -0.04, 0.12], scale=[0.14, 0.1, 0.12]),
        prim('Nose', 'Sphere', M['nose'], pos=[0, -0.02, 0.18], scale=[0.05, 0.04, 0.04]),
        built('Mask', 'RoundedBox', {'size': [0.3, 0.075, 0.08], 'radius': 0.03, 'segments': 2}, mask, pos=[0, 0.03, 0.1]),
        prim('EyeL', 'Sphere', M['eye'], pos=[-0.065, 0.035, 0.13], scale=[0.065, 0.065, 0.04]),
        prim('EyeR', 'Sphere', M['eye'], pos=[0.065, 0.035, 0.13], scale=[0.065, 0.065, 0.04]),
        prim('PupilL', 'Sphere', M['pupil'], pos=[-0.065, 0.035, 0.15], scale=[0.035, 0.04, 0.02]),
        prim('PupilR', 'Sphere', M['pupil'], pos=[0.065, 0.035, 0.15], scale=[0.035, 0.04, 0.02]),
        obj('EarL', pos=[-0.1, 0.12, -0.01], children=[prim('Ear', 'Sphere', fur, scale=[0.1, 0.1, 0.04]),
                                                       prim('Inner', 'Sphere', dark, pos=[0, 0, 0.015], scale=[0.06, 0.06, 0.02])]),
        obj('EarR', pos=[0.1, 0.12, -0.01], children=[prim('Ear', 'Sphere', fur, scale=[0.1, 0.1, 0.04]),
                                                      prim('Inner', 'Sphere', dark, pos=[0, 0, 0.015], scale=[0.06, 0.06, 0.02])]),
        obj('Hats', children=hats(M))])
    torso_parts = [prim('Chest', 'Capsule', fur, pos=[0, 0, 0], rot=[90, 0, 0], scale=[0.3, 0.22, 0.26]),
                   prim('Belly', 'Sphere', belly, pos=[0, -0.03, 0.04], scale=[0.22, 0.17, 0.3])]
    if name == 'RaccoonBee':
        torso_parts += [prim(f'Stripe{i}', 'Cylinder', dark, pos=[0, 0, -0.1 + i * 0.1], rot=[90, 0, 0], scale=[0.305, 0.02, 0.235]) for i in range(3)]
        torso_parts += [prim('WingL', 'Sphere', M['wing'], pos=[-0.1, 0.13, -0.02], rot=[0, 0, 30], scale=[0.16, 0.02, 0.1]),
                        prim('WingR', 'Sphere', M['wing'], pos=[0.1, 0.13, -0.02], rot=[0, 0, -30], scale=[0.16, 0.02, 0.1])]
    arm = lambda n, x: obj(n, pos=[x, -0.02, 0.12], children=[prim('Paw', 'Capsule', fur, pos=[0, -0.08, 0.02], scale=[0.07, 0.09, 0.07]),
                                                             prim('Hand', 'Sphere', dark, pos=[0, -0.16, 0.02], scale=[0.06, 0.05, 0.06])])
    torso = obj('Torso', pos=[0, 0.3, 0], children=torso_parts + [head, arm('ArmL', -0.12), arm('ArmR', 0.12)])
    leg = lambda n, x, z: obj(n, pos=[x, 0.18, z], children=[prim('Leg', 'Capsule', fur, pos=[0, -0.08, 0], scale=[0.08, 0.09, 0.08]),
                                                            prim('Foot', 'Sphere', dark, pos=[0, -0.16, 0.02], scale=[0.08, 0.04, 0.1])])
    tail = obj('Tail', pos=[0, 0.3, -0.22], rot=[-40, 0, 0], children=[
        prim('Fluff', 'Capsule', fur, pos=[0, 0, -0.16], rot=[90, 0, 0], scale=[0.13, 0.2, 0.13])] +
        [prim(f'Ring{i + 1}', 'Cylinder', dark, pos=[0, 0, -0.06 - i * 0.08], rot=[90, 0, 0], scale=[0.135, 0.018, 0.135]) for i in range(4)])
    rig = obj('Rig', children=[torso, tail, leg('LegFL', -0.1, 0.1), leg('LegFR', 0.1, 0.1), leg('LegBL', -0.1, -0.12), leg('LegBR', 0.1, -0.12)])
    for h in head['children'][-1]['children']:
        h['id'] = body_value + h['name']
    # Each body carries its own animator: the clips drive the joints below it.
    return obj(body_value, [comp('Animator', _controller='res:Raccoon/Raccoon')], [rig], oid=body_value)


def visual(shown):
    """The raccoon with its three bodies (only `shown` active) and each body's ten hats."""
    bodies, children, hat_refs = [], [], []
    for name, (value, fur, belly, dark) in SKINS.items():
        b = body(name, value, fur, belly, dark)
        b['active'] = name == shown
        children.append(b)
        bodies.append({'value': value, 'object': '@' + value})
        hat_refs += [{'value': h, 'object': f'@{value}{h}'} for h in HATS]
    prefab('Projectiles/Visuals/' + shown, obj(shown + 'Visual', [comp('AnimalSkinSelector', _bodies=bodies, _hats=hat_refs)], children))


# ---------------------------------------------------------------- the animator controller

def rot_track(path, keys):
    return {'path': path, 'property': 'rotation', 'keys': [[t, x, y, z] for t, x, y, z in keys]}


def pos_track(path, keys):
    return {'path': path, 'property': 'position', 'keys': [[t, x, y, z] for t, x, y, z in keys]}


def cycle(length, n, f):
    return [(round(length * i / n, 4),) + f(i / n) for i in range(n + 1)]


TORSO = (0, 0.3, 0)
HEAD = (0, 0.2, 0.18)
TAIL_REST = (-40, 0, 0)


def clips():
    s = lambda p: math.sin(2 * math.pi * p)
    C = {}
    C['Idle0'] = {'length': 2.0, 'tracks': [
        pos_track('Rig/Torso', cycle(2.0, 8, lambda p: (0, 0.3 + 0.012 * s(p), 0))),
        rot_track('Rig/Tail', cycle(2.0, 8, lambda p: (-40, 18 * s(p), 0))),
        rot_track('Rig/Torso/Head', cycle(2.0, 8, lambda p: (0, 8 * s(p / 2 if p < 1 else p), 0)))]}
    C['Idle1'] = {'length': 0.6, 'tracks': [  # working at a cage lock: paws up, shaking
        rot_track('Rig/Torso/ArmL', cycle(0.6, 6, lambda p: (-100 + 20 * s(p), 0, 0))),
        rot_track('Rig/Torso/ArmR', cycle(0.6, 6, lambda p: (-100 - 20 * s(p), 0, 0))),
        rot_track('Rig/Torso', cycle(0.6, 6, lambda p: (-12, 0, 4 * s(p)))),
        rot_track('Rig/Tail', cycle(0.6, 6, lambda p: (-40, 25 * s(p), 0)))]}
    C['Idle2'] = {'length': 0.3, 'tracks': [  # electrocuted: rigid shaking
        rot_track('Rig/Torso', cycle(0.3, 6, lambda p: (5 * s(p * 3), 0, 8 * s(p * 2)))),
        rot_track('Rig/Torso/ArmL', cycle(0.3, 6, lambda p: (0, 0, -70 + 15 * s(p * 2)))),
        rot_track('Rig/Torso/ArmR', cycle(0.3, 6, lambda p: (0, 0, 70 - 15 * s(p * 2)))),
        rot_track('Rig/Tail', [(0, -80, 0, 0), (0.3, -80, 0, 0)])]}
    C['Run'] = {'length': 0.4, 'tracks': [
        rot_track('Rig/LegFL', cycle(0.4, 8, lambda p: (40 * s(p), 0, 0))),
        rot_track('Rig/LegBR', cycle(0.4, 8, lambda p: (40 * s(p), 0, 0))),
        rot_track('Rig/LegFR', cycle(0.4, 8, lambda p: (-40 * s(p), 0, 0))),
        rot_track('Rig/LegBL', cycle(0.4, 8, lambda p: (-40 * s(p), 0, 0))),
        rot_track('Rig/Torso/ArmL', cycle(0.4, 8, lambda p: (-35 * s(p), 0, 0))),
        rot_track('Rig/Torso/ArmR', cycle(0.4, 8, lambda p: (35 * s(p), 0, 0))),
        pos_track('Rig/Torso', cycle(0.4, 8, lambda p: (0, 0.3 + 0.03 * abs(s(p)), 0))),
        rot_track('Rig/Tail', cycle(0.4, 8, lambda p: (-25 + 10 * s(p * 2), 12 * s(p), 0)))]}
    C['Jump_Begin'] = {'length': 0.3, 'tracks': [
        pos_track('Rig', [(0, 0, 0, 0), (0.1, 0, -0.06, 0), (0.3, 0, 0.25, 0)]),
        rot_track('Rig/Torso', [(0, 0, 0, 0), (0.3, -25, 0, 0)])]}
    C['Jump_Finish'] = {'length': 0.3, 'tracks': [
        pos_track('Rig', [(0, 0, 0.25, 0), (0.2, 0, -0.05, 0), (0.3, 0, 0, 0)]),
        rot_track('Rig/Torso', [(0, -25, 0, 0), (0.3, 0, 0, 0)])]}
    C['Face_Attack'] = {'length': 0.5, 'tracks': [
        rot_track('Rig/Torso', [(0, 0, 0, 0), (0.5, -50, 0, 0)]),
        pos_track('Rig', [(0, 0, 0, 0), (0.25, 0, 0.3, 0), (0.5, 0, 0.4, 0)]),
        rot_track('Rig/Torso/ArmL', [(0, 0, 0, 0), (0.5, -150, 0, -20)]),
        rot_track('Rig/Torso/ArmR', [(0, 0, 0, 0), (0.5, -150, 0, 20)])]}
    C['Face_Grab'] = {'length': 0.4, 'tracks': [
        rot_track('Rig/Torso', cycle(0.4, 4, lambda p: (-80, 0, 10 * s(p)))),
        rot_track('Rig/Torso/ArmL', cycle(0.4, 4, lambda p: (-160, 0, -40 + 15 * s(p)))),
        rot_track('Rig/Torso/ArmR', cycle(0.4, 4, lambda p: (-160, 0, 40 - 15 * s(p)))),
        rot_track('Rig/Tail', cycle(0.4, 4, lambda p: (-70, 30 * s(p), 0)))]}
    C['Washing'] = {'length': 0.8, 'tracks': [
        rot_track('Rig/Torso/ArmL', cycle(0.8, 8, lambda p: (-70 + 30 * s(p), 0, -20))),
        rot_track('Rig/Torso/ArmR', cycle(0.8, 8, lambda p: (-70 - 30 * s(p), 0, 20))),
        rot_track('Rig/Torso', cycle(0.8, 8, lambda p: (0, 10 * s(p), 0))),
        rot_track('Rig/Torso/Head', cycle(0.8, 8, lambda p: (5 * s(p * 2), 0, 0)))]}
    C['Throw_Idle'] = {'length': 1.0, 'tracks': [
        rot_track('Rig/Torso/ArmR', cycle(1.0, 4, lambda p: (-140 + 5 * s(p), 0, 0))),
        rot_track('Rig/Tail', cycle(1.0, 4, lambda p: (-40, 15 * s(p), 0)))]}
    C['Throw'] = {'length': 1.7, 'tracks': [
        rot_track('Rig/Torso/ArmR', [(0, -140, 0, 0), (1.0, -170, 0, 0), (1.5, -200, 0, 0), (1.7, -40, 0, 0)]),
        rot_track('Rig/Torso', [(0, 0, 0, 0), (1.0, 15, 0, 0), (1.7, -25, 0, 0)])]}
    return C


def controller():
    triggers = ['Idle', 'Run', 'Jump_Begin', 'Jump_Finish', 'Face_Attack', 'Face_Grab', 'Washing', 'Throw_Idle', 'Throw']
    params = [{'name': t, 'type': 'Trigger'} for t in triggers] + [{'name': 'IdleIndex', 'type': 'Int', 'default': 0}]
    idle_states = []
    for i in range(3):
        # The normal idle leads to the other two; they lead back to it once the index changes
        # (1 to 2 passes through the normal idle).
        if i == 0:
            others = [{'to': f'Idle{j}', 'duration': 0.15, 'conditions': [{'parameter': 'IdleIndex', 'mode': 'Equals', 'threshold': j}]}
                      for j in (1, 2)]
        else:
            others = [{'to': 'Idle0', 'duration': 0.15, 'conditions': [{'parameter': 'IdleIndex', 'mode': 'NotEqual', 'threshold': i}]}]
        idle_states.append({'name': f'Idle{i}', 'clip': f'Idle{i}', 'loop': True, 'transitions': others})
    idle = {'name': 'Idle', 'defaultState': 'Idle0', 'states': idle_states, 'transitions': []}
    oneshots = {'Jump_Begin': 'Jump_Finish', 'Jump_Finish': 'Idle', 'Throw': 'Idle'}
    states = []
    for t in triggers[1:]:
        st = {'name': t, 'clip': t, 'loop': t not in oneshots and t != 'Face_Attack', 'transitions': []}
        if t in oneshots:
            st['transitions'].append({'to': oneshots[t], 'hasExitTime': True, 'exitTime': 1.0, 'duration': 0.1})
        if t == 'Face_Attack':
            st['transitions'].append({'to': 'Face_Grab', 'hasExitTime': True, 'exitTime': 1.0, 'duration': 0.1})
        states.append(st)
    any_state = [{'to': t if t != 'Idle' else 'Idle', 'duration': 0.12, 'canTransitionToSelf': False,
                  'conditions': [{'parameter': t, 'mode': 'If'}]} for t in triggers]
    write_json(os.path.join(RES, 'Raccoon', 'Raccoon.controller.json'), {
        'parameters': params, 'clips': clips(),
        'stateMachine': {'name': 'Base Layer', 'defaultState': 'Idle', 'states': states, 'stateMachines': [idle],
                         'anyStateTransitions': any_state}})


# ---------------------------------------------------------------- the projectiles

def projectile(name):
    prefab(f'Projectiles/{name}', obj(name, [
        comp('Rigidbody', 'body', _mass=1, _useGravity=False, _isKinematic=True),
        comp('SphereCollider', _center=[0, 1.0, 0.9], _radius=1.0, _isTrigger=True),
        comp('Timeline'),
        comp('Animal', _type=name, _hand='@hand', _controllerHeight=0.6, _controllerRadius=0.24, _slopeLimit=45, _stepOffset=0.3, _cameraAnchor='@cam',
             _punchVfx='@punch', _enterVfx='@enter', _collectibleAnchor='@collect')], [
        instance(f'Projectiles/Visuals/{name}', 'Visual', 'visual'),
        obj('Hand', oid='hand', pos=[0.2, 0.55, 0.25]),
        obj('CameraAnchor', oid='cam', pos=[0, 0.3, 0]),
        obj('CollectibleAnchor', oid='collect', pos=[0, 0.62, -0.05]),
        instance('Effects/ProjectilePunch', 'PunchVfx', 'punch'),
        instance('Effects/ProjectileEnter', 'EnterVfx', 'enter')]))


# ---------------------------------------------------------------- cage, party, washer

def cage_controller():
    door = lambda angle: [[0, 0, 0, 0], [0.6, 0, angle, 0]]
    write_json(os.path.join(RES, 'Raccoon', 'Cage.controller.json'), {
        'parameters': [{'name': 'Open', 'type': 'Trigger'}],
        'clips': {'Closed': {'length': 1.0, 'tracks': [{'path': 'Door', 'property': 'rotation', 'keys': [[0, 0, 0, 0], [1.0, 0, 0, 0]]}]},
                  'Open': {'length': 0.6, 'tracks': [{'path': 'Door', 'property': 'rotation', 'keys': [[0, 0, 0, 0], [0.45, 0, -120, 0], [0.6, 0, -110, 0]]}]}},
        'stateMachine': {'name': 'Base Layer', 'defaultState': 'Closed', 'states': [
            {'name': 'Closed', 'clip': 'Closed', 'loop': True, 'transitions': [{'to': 'Opened', 'conditions': [{'parameter': 'Open', 'mode': 'If'}]}]},
            {'name': 'Opened', 'clip': 'Open', 'loop': False, 'transitions': []}]}})


def make_targets():
    bars = mat('CageBars', '#7D8590')
    base = mat('CageBase', '#5B5F66')
    accent = mat('AnimalAccent', '#7BC043', colors={'_EmissionColor': hexcol('#2E5A18')})
    cage_controller()
    # A solid bar cage 1.4 x 1.2 x 1.4 with a door on the front (+z) that swings open, a caged
    # raccoon (the visual, no walking animal) running off along its path, and a 4 x 2 x 4 trigger.
    w, h = 1.4, 1.2
    parts = [built('Floor', 'RoundedBox', {'size': [w, 0.08, w], 'radius': 0.03, 'segments': 2}, base, pos=[0, 0.04, 0]),
             built('Roof', 'RoundedBox', {'size': [w, 0.08, w], 'radius': 0.03, 'segments': 2}, accent, pos=[0, h, 0])]
    n = 6
    for side, (dx, dz, rot) in {'Back': (0, -1, 0), 'Left': (-1, 0, 90), 'Right': (1, 0, 90)}.items():
        for i in range(n):
            o = -w / 2 + (i + 0.5) * w / n
            x, z = (o, dz * w / 2) if dx == 0 else (dx * w / 2, o)
            parts.append(prim(f'{side}Bar{i + 1}', 'Cylinder', bars, pos=[round(x, 3), h / 2, round(z, 3)], scale=[0.05, h / 2, 0.05]))
    door = obj('Door', pos=[-w / 2, 0, w / 2], children=[
        prim(f'Bar{i + 1}', 'Cylinder', bars, pos=[round((i + 0.5) * w / n, 3), h / 2, 0], scale=[0.05, h / 2, 0.05]) for i in range(n)] + [
        prim('Lock', 'Cube', accent, pos=[w - 0.12, h / 2, 0.03], scale=[0.12, 0.16, 0.06])])
    parts.append(door)
    parts.append(obj('Solid', [comp('BoxCollider', _center=[0, h / 2, 0], _size=[w, h, w])], active=True) if False else
                 obj('Walls', [comp('BoxCollider', _center=[0, h / 2, -w / 2], _size=[w, h, 0.1]),
                               comp('BoxCollider', _center=[-w / 2, h / 2, 0], _size=[0.1, h, w]),
                               comp('BoxCollider', _center=[w / 2, h / 2, 0], _size=[0.1, h, w])]))
    caged = instance('Projectiles/Visuals/Raccoon', 'CagedRaccoon', 'caged', pos=[0, 0.08, 0])
    caged_path = obj('CagedRaccoonPath', [comp('TweenPath', 'path', _waypoints=[[0, 0, 1.5], [0, 0, 6]], _duration=3, _isLocal=False,
                                               _relative=True, _ease='Linear')], [caged])
    prefab('Raccoon/AnimalCage', obj('AnimalCage', [
        comp('BoxCollider', _center=[0, 1, 0], _size=[4, 2, 4], _isTrigger=True),
        comp('Animator', 'cageAnimator', _controller='res:Raccoon/Cage'),
        comp('AnimalCage', _animator='@cageAnimator', _path='@path', _openingTime=2)], parts + [caged_path]))

    # The party: a junction box the wire runs from (the raccoon bites it), string lights on poles,
    # a cut cable shown after, and the lights' particles. Guests are the level's spawn points.
    box = mat('JunctionBox', '#5B5F66')
    cable = mat('Cable', '#2B2D42')
    bulbs = [mat('BulbWarm', '#FFD98A', colors={'_EmissionColor': hexcol('#FFD98A')}),
             mat('BulbPink', '#FF8FC8', colors={'_EmissionColor': hexcol('#C0568F')}),
             mat('BulbBlue', '#3D8BFF', colors={'_EmissionColor': hexcol('#2A5FB0')})]
    wire = [prim('Cable', 'Cylinder', cable, pos=[-2, 1.5, 0], rot=[0, 0, 90], scale=[0.03, 2, 0.03]),
            prim('Drop', 'Cylinder', cable, pos=[0, 0.9, 0], scale=[0.03, 0.6, 0.03])]
    for i in range(9):
        wire.append(prim(f'Bulb{i + 1}', 'Sphere', bulbs[i % 3], pos=[-0.3 - i * 0.45, 1.42, 0], scale=[0.12, 0.16, 0.12]))
    broken = [prim('CableCut', 'Cylinder', cable, pos=[0, 0.9, 0], scale=[0.03, 0.35, 0.03]),
              prim('CableEnd', 'Cylinder', cable, pos=[-0.15, 0.25, 0.1], rot=[0, 0, 70], scale=[0.03, 0.2, 0.03]),
              prim('Spark', 'Sphere', bulbs[0], pos=[0, 0.55, 0], scale=[0.08, 0.08, 0.08])]
    lights = G.particles(duration=2.0, lifetime=(0.6, 1.0), speed=(0.2, 0.6), size=(0.15, 0.3), color=hexcol('#FFD98A'), color2=hexcol('#FF8FC8'),
                         rate=20, shape='Box', radius=2.0, fade=G.FADE_OUT, max_particles=80)
    lights['fields']['main']['loop'] = True
    lights['fields']['main']['playOnAwake'] = False
    lights['id'] = 'lights'
    prefab('Raccoon/Party', obj('Party', [
        comp('BoxCollider', _center=[0, 0.75, 0], _size=[2.5, 1.5, 2.5], _isTrigger=True),
        comp('Party', _target='@box', _autoFinishTransform='@box', _wire='@wire', _wireBroken='@broken', _particleSystem='@lights',
             _sadAnimations=['Sad_1', 'Sad_2', 'Sad_3', 'Sad_4', 'Sad_5'], _characterSpawnPoints=[])], [
        obj('JunctionBox', [comp('MeshFilter', _builder='RoundedBox', _builderParams={'size': [0.5, 0.6, 0.3], 'radius': 0.05, 'segments': 2}),
                            comp('MeshRenderer', _materials=[accent])], oid='box', pos=[0, 0.3, 0]),
        obj('Wire', children=wire, oid='wire'),
        obj('WireBroken', children=broken, oid='broken'),
        obj('PoleL', children=[prim('Pole', 'Cylinder', mat('Pole', '#A4744A'), pos=[0, 0.8, 0], scale=[0.06, 0.8, 0.06])], pos=[-4.3, 0, 0]),
        obj('Lights', [lights, G.fx_renderer('res:Materials/Effects/SoftAdditive')], pos=[-2, 1.6, 0])]))

    # The washer: an open machine 1.4 x 1.4 x 1.4 with a round drum door, the animal's place in the
    # drum and a 2 x 1.5 x 1.5 trigger in front of it. Its front is +z: a level turns it to face the
    # raccoon's way in.
    shell = mat('WasherShell', '#F4F1EA')
    dark = mat('WasherDrum', '#2B2D42')
    prefab('Raccoon/Washer', obj('Washer', [
        comp('BoxCollider', _center=[0, 0.75, 1.7], _size=[2, 1.5, 1.5], _isTrigger=True),
        comp('Washer', _animalTarget='@place', _cameraTarget='@view')], [
        obj('Body', [comp('MeshFilter', _builder='RoundedBox', _builderParams={'size': [1.4, 1.4, 1.4], 'radius': 0.1, 'segments': 3}),
                     comp('MeshRenderer', _materials=[shell]), comp('BoxCollider', _center=[0, 0, -0.3], _size=[1.4, 1.4, 0.8])], pos=[0, 0.7, 0]),
        built('Drum', 'Cone', {'radius': 0.45, 'topRadius': 0.45, 'height': 0.05, 'segments': 28}, dark, pos=[0, 0.65, 0.69], rot=[90, 0, 0]),
        built('DoorRing', 'Torus', {'radius': 0.5, 'tube': 0.06, 'segments': 28, 'sides': 8}, accent, pos=[0, 0.65, 0.72], rot=[90, 0, 0]),
        prim('Panel', 'Cube', mat('WasherPanel', '#A8C9D8'), pos=[0, 1.3, 0.66], scale=[1.2, 0.14, 0.06]),
        obj('AnimalPlace', oid='place', pos=[0, 0.6, 0]),
        obj('CameraView', oid='view', pos=[0, 1.6, 5], rot=[8, 180, 0])]))


# ---------------------------------------------------------------- the win emoji

def face(kind):
    grey, dark, white, pink = hexcol('#8D8F99'), hexcol('#2B2D42'), hexcol('#F4F1EA'), hexcol('#FF8FC8')
    gold = hexcol('#FFD23D')
    def px(x, y):
        y = -y
        inside = lambda cx, cy, rx, ry: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1
        if not (inside(0, -0.05, 0.82, 0.78) or inside(-0.55, 0.62, 0.22, 0.22) or inside(0.55, 0.62, 0.22, 0.22)):
            return (0, 0, 0, 0)
        if inside(-0.55, 0.62, 0.11, 0.11) or inside(0.55, 0.62, 0.11, 0.11):
            return dark
        for ex in (-0.3, 0.3):
            if kind == 'wink' and ex > 0 and abs(y - 0.12) < 0.04 and abs(x - ex) < 0.16:
                return dark
            if kind == 'stars' and inside(ex, 0.12, 0.15, 0.15):
                a = math.atan2(y - 0.12, x - ex)
                r = math.hypot(x - ex, y - 0.12)
                return gold if r < 0.07 + 0.08 * (math.cos(5 * a) + 1) / 2 else dark
            if kind != 'wink' or ex < 0:
                if inside(ex, 0.12, 0.07, 0.09):
                    return dark
                if inside(ex, 0.12, 0.15, 0.15):
                    return white
        if abs(y - 0.12) < 0.17 and abs(x) < 0.72:
            return dark
        if inside(0, -0.32, 0.34, 0.26):
            if inside(0, -0.18, 0.1, 0.07):
                return dark
            if y < -0.34 and inside(0, -0.36, 0.2, 0.14) and not inside(0, -0.3, 0.2, 0.12):
                return pink if kind == 'happy' else dark
            return white
        return grey
    return px


def make_emoji():
    sprites = []
    for kind in ('happy', 'wink', 'stars'):
        G.write_png(os.path.join(RES, 'Raccoon', 'Emoji', kind.capitalize() + '.png'), 128, 128, face(kind))
        sprites.append('res:Raccoon/Emoji/' + kind.capitalize())
    prefab('Raccoon/AnimalEmoji', obj('AnimalEmoji', [
        comp('RectTransform', _anchorMin=[0.5, 0.72], _anchorMax=[0.5, 0.72], _anchoredPosition=[600, 0], _sizeDelta=[260, 260], _pivot=[0.5, 0.5]),
        comp('Image', 'image', _sprite=sprites[0], _raycastTarget=False),
        comp('AnimalEmoji', _image='@image', _sprites=sprites)]))


def make_preview():
    """A still scene showing the three skins from the front, a few hats, and the three targets."""
    objects = [
        obj('Sun', [comp('Light', _type='Directional', _color=hexcol('#FFF1D6'), _intensity=1.05),
                    comp('SceneLighting', _ambientLight=[0.36, 0.4, 0.5, 1], _skyGradient=True, _skyTopColor=hexcol('#7FBDF2'),
                         _skyHorizonColor=hexcol('#EAF6FF'), _skyGroundColor=hexcol('#C9DDB8'), _shadows=True, _shadowStrength=0.6,
                         _shadowDistance=20)], rot=[48, 150, 0]),
        obj('Camera', [comp('Camera', _fieldOfView=40, _nearClipPlane=0.1, _farClipPlane=100, _clearFlags='SolidColor',
                            _backgroundColor=hexcol('#9CC9F2'))], pos=[0, 2.6, 8.5], rot=[14, 180, 0], tag='MainCamera'),
        obj('Ground', [comp('MeshFilter', _primitive='Cube'), comp('MeshRenderer', _materials=[mat('PreviewLawn', '#86C46A')])],
            pos=[0, -0.05, 0], scale=[20, 0.1, 20]),
    ]
    for i, (name, hat) in enumerate([('Raccoon', 'Crown'), ('RaccoonBee', None), ('RaccoonPink', 'Glasses')]):
        o = instance(f'Projectiles/Visuals/{name}', name, pos=[-0.8 + 0.8 * i, 0, 1.6], rot=[0, 20 - 20 * i, 0])
        if hat:
            o['overrides'] = [{'path': f'{SKINS[name][0]}/Rig/Torso/Head/Hats/{hat}', 'active': True}]
        objects.append(o)
    objects += [instance('Raccoon/AnimalCage', 'Cage', pos=[1.6, 0, -0.8], rot=[0, -25, 0]),
                instance('Raccoon/Washer', 'Washer', pos=[-1.6, 0, -0.8], rot=[0, 25, 0]),
                instance('Raccoon/Party', 'Party', pos=[0.5, 0, -3.5])]
    write_json(os.path.join(G.SCENES, 'RaccoonPreview.scene.json'), {'objects': objects})


def main():
    controller()
    for name in SKINS:
        visual(name)
        projectile(name)
    make_targets()
    make_emoji()
    make_preview()


if __name__ == '__main__':
    main()
