"""The thirteen locations, one function each, in the notation of the level brief: metres, y up,
yaw in degrees (0 faces +z), positions are centres unless a function says "base" (the point on the
ground an object stands on). Read by levelgen.py; each function gets the Location builder class."""

import math

# Prop shapes, each in the bounds of the unit shape its prop is scaled from (a box 1 x 1 x 1, a
# cylinder 1 across and 2 high), so the collider keeps the size the level brief gives.
ROUNDED = ('RoundedBox', {'size': [1, 1, 1], 'radius': 0.12, 'segments': 2})
PILLOW = ('RoundedBox', {'size': [1, 1, 1], 'radius': 0.3, 'segments': 3})
TRAFFIC_CONE = ('Lathe', {'profile': [[0, -1], [0.5, -1], [0.5, -0.9], [0.34, -0.9], [0.09, 1], [0, 1]], 'segments': 14})
BARREL = ('Lathe', {'profile': [[0, -1], [0.42, -1], [0.48, -0.5], [0.5, 0], [0.48, 0.5], [0.42, 1], [0, 1]], 'segments': 16})
BIN = ('Lathe', {'profile': [[0, -1], [0.42, -1], [0.47, 0.82], [0.5, 0.84], [0.5, 0.96], [0.3, 1], [0, 1]], 'segments': 16})
URN = ('Lathe', {'profile': [[0, -1], [0.3, -1], [0.3, -0.85], [0.5, -0.3], [0.45, 0.4], [0.28, 0.75], [0.36, 1], [0, 1]], 'segments': 16})
BUCKET = ('Lathe', {'profile': [[0, -1], [0.4, -1], [0.5, 1], [0, 1]], 'segments': 14})
CAFE_TABLE = ('Lathe', {'profile': [[0, -1], [0.28, -1], [0.28, -0.92], [0.07, -0.86], [0.07, 0.84], [0.5, 0.86], [0.5, 1], [0, 1]], 'segments': 18})
TYRE = ('Lathe', {'profile': [[0.2, -0.75], [0.4, -1], [0.5, -0.55], [0.5, 0.55], [0.4, 1], [0.2, 0.75]], 'segments': 16})
# A chair seen from the side (seat, back and legs), pushed across its width: it faces -x.
CHAIR = ('Extrusion', {'outline': [[-0.5, -0.5], [-0.36, -0.5], [-0.36, -0.04], [0.3, -0.04], [0.3, -0.5], [0.5, -0.5],
                                   [0.5, 0.5], [0.32, 0.5], [0.32, 0.06], [-0.5, 0.06]], 'depth': 1})
# A folding lawn chair: low seat, back leaning out.
LAWN_CHAIR = ('Extrusion', {'outline': [[-0.5, -0.5], [-0.38, -0.5], [-0.3, -0.12], [0.2, -0.12], [0.3, -0.5], [0.42, -0.5],
                                        [0.34, -0.12], [0.5, 0.5], [0.36, 0.5], [0.22, 0.0], [-0.5, 0.0]], 'depth': 1})
GABLE = ('Extrusion', {'outline': [[-0.5, -0.5], [0.5, -0.5], [0, 0.5]], 'depth': 1})  # a roof's triangle, its ridge front to back
# Two wheels for a cart or barrow, in a unit box: cylinders turned on their side.
def wheels(xs, y, z, d, rot=(0, 0, 90), col='#2B2D42'):
    return [(f'Wheel {i}', 'Cylinder', (x, y, z), (d, 0.08, d), col, rot) for i, x in enumerate(xs)]


def strike1(L):
    l = L('Level_Strike1', 'Training Meadow', (-15, 15), (-8, 60),
          {'ground': '#8CC56B', 'sky': ('#7FB8F0', '#E8F3FF'), 'shirts': ['#E8C872', '#A4744A', '#F4F1EA'], 'tree': '#4E8F4A'},
          1.5, '#4E8F4A', limit=60)
    l.spawn('start')
    l.ring('r1', (0, 2.5, 15))
    l.ring('r2', (-6, 3.5, 27))
    l.ring('r3', (6, 5, 38))
    l.breakable('dummy', (0, 0.9, 50), (0.8, 1.8, 0.8), [
        ('Straw', 'Capsule', (0, 0, 0), (0.8, 0.9, 0.8), '#E8C872'),
        ('Band', 'Cylinder', (0, 0.2, 0), (0.86, 0.12, 0.86), l.accent('dummy')),
        ('Post', 'Cylinder', (0, 1.0, 0), (0.15, 0.25, 0.15), '#A4744A')], stars=2, shards=6)
    l.breakable('bullseye', (8, 1.5, 50), (2, 2, 0.3), [
        ('Disc', 'Cylinder', (0, 0, 0), (2, 0.15, 2), '#F4F1EA', (90, 0, 0)),
        ('Ring', 'Cylinder', (0, 0, -0.02), (1.4, 0.15, 1.4), l.accent('bullseye'), (90, 0, 0)),
        ('Centre', 'Cylinder', (0, 0, -0.04), (0.6, 0.15, 0.6), '#E8403A', (90, 0, 0)),
        ('LegL', 'Cube', (-0.6, -0.9, 0.3), (0.12, 1.6, 0.12), '#A4744A'),
        ('LegR', 'Cube', (0.6, -0.9, 0.3), (0.12, 1.6, 0.12), '#A4744A')], stars=3)
    for i, (x, y) in enumerate([(3, 0), (3, 1), (-3, 0), (-3, 1), (3.8, 0), (-3.8, 0)]):
        l.prop(f'Hay Bale {i + 1}', 'box', (x if abs(x) < 3.5 else x, y, 44 if abs(x) < 3.5 else 45.2), (1.5, 1, 1), 15, '#E8C872',
               look=ROUNDED, parts=[(f'Twine {k}', 'Cube', (xk, 0, 0), (0.04, 1.02, 1.02), '#A4744A') for k, xk in enumerate((-0.22, 0.22))])
    for i, (x, z) in enumerate([(6, 20), (-6, 20), (0, 32)]):
        l.prop(f'Cone {i + 1}', 'cyl', (x, 0, z), (0.3, 0.5), 1, '#F28A30', look=TRAFFIC_CONE)
    for i, z in enumerate([8, 22, 36, 52]):
        l.tree(f'Oak W{i}', (-11.5, 0, z), 5.5, '#5E9A55')
        l.tree(f'Oak E{i}', (11.5, 0, z + 6), 4.5, '#6FAE5A')
    for i, z in enumerate(range(-4, 58, 4)):
        l.block(f'Fence Post {i}', (-13.2, 0.5, z), (0.15, 1, 0.15), '#A4744A')
    l.block('Fence Rail', (-13.2, 0.8, 26), (0.08, 0.12, 62), '#C08A52')
    l.block('Bench', (10, 0.45, 4), (0.5, 0.1, 1.8), '#A4744A', parts=[
        (f'Bench Leg {i}', 'Cube', (0, -2.25, z), (0.8, 4.5, 0.06), '#6B4A3A') for i, z in enumerate((-0.42, 0.42))] + [
        ('Bench Back', 'Cube', (0.45, 3.5, 0), (0.12, 3.5, 1), '#A4744A')])
    l.star_line('A', 4, (0, 2, 6), (0, 2.4, 12))
    l.star_line('B', 4, (-1, 2, 6), (-5, 3.2, 22))
    l.star_line('C', 4, (-3, 4, 30), (3, 4.6, 35))
    return l


def strike2(L):
    l = L('Level_Strike2', 'Sculpture Garden', (-20, 20), (-8, 56),
          {'ground': '#D8D2C4', 'sky': ('#8DB9E8', '#F2F6FA'), 'shirts': ['#5E9A55', '#A8743F', '#8DB9E8', '#ECE8E1']},
          5, '#ECE8E1', limit=70)
    l.spawn('gate')
    l.spawn('side', (-14, 1.5, 4), 30)
    bronze, marble = '#A8743F', '#ECE8E1'
    l.block('Thinker Plinth', (-7, 0.5, 16), (1, 1, 1), marble)
    l.breakable('thinker', (-7, 1.7, 16), (0.8, 1.4, 0.6), [
        ('Body', ('RoundedBox', {'size': [0.8, 1.4, 0.6], 'radius': 0.15, 'segments': 2}), (0, 0, 0), (1, 1, 1), bronze),
        ('Head', 'Sphere', (0, 1.0, 0.05), (0.7, 0.7, 0.7), bronze),
        ('Sash', 'Cube', (0, 0.2, 0), (0.82, 0.15, 0.62), l.accent('thinker'))], stars=3, shards=6)
    l.column('Bust Column', (7, 0, 26), 0.6, 1.6, marble)
    l.breakable('bust', (7, 2.1, 26), (1, 1, 1), [
        ('Head', 'Sphere', (0, 0, 0), (1, 1, 1), bronze),
        ('Band', 'Cylinder', (0, -0.35, 0), (0.74, 0.1, 0.74), l.accent('bust'))], stars=3)
    l.breakable('obelisk', (0, 3, 48), (1.2, 6, 1.2), [
        ('Shaft', 'Cube', (0, -0.3, 0), (1.2, 5.4, 1.2), marble),
        ('Tip', ('Cone', {'radius': 0.85, 'topRadius': 0, 'height': 0.6, 'segments': 4}), (0, 2.7, 0), (1, 1, 1), l.accent('obelisk'))], stars=5, shards=8)
    l.person('guard', (0, 0, 36), 180, look={'trousers': '#2B2D42'})
    l.person('painter', (-10, 0, 34), 180, attachment=('painter easel', (-10, 1.2, 33.3), (1, 1.4, 0.1), '#F4F1EA', [
        ('Canvas', 'Cube', (0, 0.2, 0), (0.9, 0.8, 0.04), '#F4F1EA'),
        ('Paint', 'Sphere', (-0.15, 0.25, -0.03), (0.4, 0.3, 0.02), l.accent('painter')),
        ('Paint Dab', 'Sphere', (0.22, 0.05, -0.03), (0.18, 0.14, 0.02), '#F2C230'),
        ('Ledge', 'Cube', (0, -0.22, -0.03), (1.0, 0.05, 0.1), '#A4744A')] + [
        (f'Easel Leg {i}', 'Cube', (x, -0.1, 0.02), (0.05, 1.4, 0.05), '#A4744A', (0, 0, r)) for i, (x, r) in enumerate([(-0.3, -8), (0.3, 8)])]))
    for i, (x, z) in enumerate([(3, 44), (-3, 44), (3, 52), (-3, 52)]):
        l.prop(f'Urn {i + 1}', 'cyl', (x, 0, z), (0.5, 0.8), 5, '#B5654A', look=URN)
    for i, z in enumerate([6, 20, 34, 46]):
        l.block(f'Box Hedge W{i}', (-16, 0.5, z), (2, 1, 4), '#5E9A55')
        l.block(f'Box Hedge E{i}', (16, 0.5, z + 4), (2, 1, 4), '#5E9A55')
    l.block('Path', (0, 0.01, 24), (4, 0.02, 62), '#C9C2B6')
    for i, z in enumerate([10, 30]):
        l.column(f'Arch Pillar W{i}', (-19, 0, z), 0.8, 5, marble)
    # A colonnade along the museum's side walls (looks only, clear of every route), in a warmer
    # stone than the marble so the court's edge reads against the gravel.
    for i, z in enumerate(range(-2, 54, 8)):
        for side, x in (('W', -18.9), ('E', 18.9)):
            if side == 'W' and z in (6, 30):
                continue
            l.visual(f'Colonnade {side}{i}', ('Lathe', {'profile': [[0, 0], [0.5, 0], [0.5, 0.04], [0.36, 0.07], [0.3, 0.93], [0.5, 0.96], [0.5, 1], [0, 1]],
                                                       'segments': 14}), (x, 0, z), (0.9, 4.6, 0.9), '#E2D6C0')
    l.visual('Cornice', 'Cube', (0, 4.9, 54.8), (38, 0.4, 0.4), '#CBBFA8')
    l.block('Museum Door', (0, 1.5, 54.9), (3, 3, 0.3), '#A8743F')
    l.star_line('A', 5, (0, 2, 5), (-6, 2, 13))
    l.star_line('B', 4, (-3, 2, 19), (5, 2, 24))
    l.star_line('C', 4, (-12, 2, 8), (-10, 1.6, 28))
    return l


def strike3(L):
    l = L('Level_Strike3', 'Harbour Pier', (-20, 20), (-8, 72),
          {'ground': '#B58A5C', 'sky': ('#6FB3F2', '#DFF1FF'), 'shirts': ['#E8403A', '#F2C230', '#3FA7C9', '#F4F1EA']},
          3, '#9A9A94', limit=60, ground=False)
    planks = '#B58A5C'
    l.block('Deck', (0, -0.5, 24), (8, 1, 64), planks)
    l.block('Platform', (0, -0.5, 64), (16, 1, 16), planks)
    # Seams between the deck's planks, so it reads as boards at speed.
    for i, x in enumerate(range(-3, 4)):
        l.visual(f'Plank Seam {i}', 'Cube', (x, 0.004, 24), (0.05, 0.01, 64), '#8F6A44')
    l.block('Seabed', (0, -4.5, 32), (40, 1, 80), '#C9B48A')
    l.visual('Sea', 'Cube', (0, -1.4, 32), (38, 0.2, 78), '#3FA7C9')
    l.water('Sea Water', (0, -2.5, 32), (40, 3, 80))
    for i, z in enumerate(range(-6, 56, 6)):
        l.column(f'Pile W{i}', (-4.2, -4, z), 0.4, 4.4, '#7A5236')
        l.column(f'Pile E{i}', (4.2, -4, z), 0.4, 4.4, '#7A5236')
    l.spawn('pier')
    l.person('fisher1', (-3.5, 0, 14), -90, look={'trousers': '#2F4858'})
    l.person('fisher2', (3.5, 0, 34), 90, look={'trousers': '#2F4858'})
    l.breakable('crates', (0, 1, 26), (2, 2, 2), [
        ('Crate', 'Cube', (0, 0, 0), (2, 2, 2), '#C08A52')] + [
        (f'Post {i}', 'Cube', (x, 0, z), (0.22, 2.02, 0.22), '#8A5A3B') for i, (x, z) in enumerate([(-0.95, -0.95), (0.95, -0.95), (-0.95, 0.95), (0.95, 0.95)])] + [
        (f'Slat {i}', 'Cube', (0, y, 0), (2.03, 0.1, 2.03), '#A4744A') for i, y in enumerate((-0.6, 0.6))] + [
        ('Band', 'Cube', (0, 0, 0), (2.04, 0.25, 2.04), l.accent('crates'))], stars=2, shards=8)
    l.column('Lighthouse', (0, 0, 64), 3, 8.4, '#F4F1EA')
    l.column('Lighthouse Stripe', (0, 3, 64), 3.05, 1.5, '#E8403A')
    l.breakable('lamp', (0, 9.6, 64), (2.4, 2.4, 2.4), [
        ('Glass', 'Sphere', (0, 0, 0), (2.4, 2.4, 2.4), '*#FFE7A8'),
        ('Cap', 'Cylinder', (0, 1.1, 0), (1.2, 0.15, 1.2), l.accent('lamp'))], stars=5, shards=6)
    for i, (x, z) in enumerate([(3.3, 6), (-3.3, 6), (3.3, 22), (-3.3, 22), (3.3, 44), (-3.3, 44)]):
        l.prop(f'Barrel {i + 1}', 'cyl', (x, 0, z), (0.6, 0.9), 10, '#7A5236' if i % 2 else '#3FA7C9', look=BARREL,
               parts=[(f'Hoop {k}', 'Cylinder', (0, y, 0), (1.01, 0.04, 1.01), '#5B5F66') for k, y in enumerate((-0.6, 0.6))])
    for i, z in enumerate([2, 18, 30, 50]):
        l.visual(f'Buoy {i}', 'Sphere', (-9 if i % 2 else 9, -1.2, z + 4), (0.8, 0.8, 0.8), '#E8403A')
    l.block('Boat Hull', (-10, -1.0, 40), (3, 1.2, 7), '#F4F1EA')
    l.block('Boat Cabin', (-10, 0.1, 41), (2, 1.2, 2.5), '#5B7A99')
    l.block('Rope Coil', (2.8, 0.1, 12), (0.6, 0.2, 0.6), '#D9C79A',
            shape=('Lathe', {'profile': [[0.2, -0.5], [0.42, -0.5], [0.5, -0.25], [0.5, 0.25], [0.42, 0.5], [0.2, 0.5], [0.2, -0.5]], 'segments': 16}))
    l.star_line('A', 4, (-1, 1.5, 4), (-3, 1.3, 11))
    l.star_line('B', 4, (0, 4, 48), (0, 8.5, 60))
    return l


def town(L):
    l = L('Gameplay', 'Town Square', (-25, 25), (-10, 60),
          {'ground': '#C9C2B6', 'sky': ('#79B5F0', '#EAF4FF'), 'shirts': ['#F2B5A0', '#A8D5C2', '#F5D98F', '#7D6B91']},
          6, '#F2B5A0')
    l.spawn('south')
    # A round stone basin drawn inside its square collider, the water filling it to under the rim.
    l.block('Fountain Basin', (-6, 0.4, 12), (8, 0.8, 8), '#ECE8E1',
            shape=('Lathe', {'profile': [[0, -0.5], [0.5, -0.5], [0.5, 0.5], [0.45, 0.5], [0.45, 0.3], [0, 0.3]], 'segments': 32}))
    l.visual('Fountain Water', 'Cylinder', (-6, 0.72, 12), (7.2, 0.05, 7.2), '#5BC6D9')
    l.visual('Fountain Bowl', ('Lathe', {'profile': [[0, 0], [0.15, 0], [0.9, 0.3], [0.8, 0.32], [0, 0.2]], 'segments': 20}), (-6, 2.3, 12), (1, 1, 1), '#ECE8E1')
    l.water('Fountain Water Volume', (-6, 0.5, 12), (7, 0.6, 7))
    l.column('Fountain Spout', (-6, 0.8, 12), 0.6, 1.6, '#ECE8E1')
    l.person(None, (-7.5, 0, 12), 90, look={'shirt': '#FFD98A'})
    l.person(None, (-4.5, 0, 12), -90, look={'shirt': '#A8D5C2'})
    l.person('waiter', (10, 0, 16), -90, look={'trousers': '#2B2D42'},
             attachment=('waiter tray', (9.8, 1.3, 15.6), (0.6, 0.05, 0.4), '#D9DDE3', [
                 ('Tray', ('RoundedBox', {'size': [0.6, 0.04, 0.4], 'radius': 0.015, 'segments': 1}), (0, -0.005, 0), (1, 1, 1), '#D9DDE3'),
                 ('Glass', 'Cylinder', (-0.12, 0.07, 0), (0.08, 0.06, 0.08), l.accent('waiter')),
                 ('Cup', 'Cylinder', (0.14, 0.05, 0.05), (0.1, 0.04, 0.1), '#F4F1EA')]))
    l.person('diner1', (11, 0, 21), 90)
    l.person('diner2', (13, 0, 21), -90)
    l.prop('Cafe Table', 'cyl', (12, 0, 21), (1, 0.8), 20, '#F4F1EA', look=CAFE_TABLE)
    for i, (x, z) in enumerate([(11, 19.6), (13, 19.6), (11, 22.4), (13, 22.4), (14.4, 20.2), (14.4, 21.8), (9.6, 20.2), (9.6, 22.4)]):
        l.prop(f'Chair {i + 1}', 'box', (x, 0, z), (0.5, 0.9, 0.5), 6, '#A8743F', look=CHAIR,
               rot=(0, 180 if x > 12 else 0, 0))
    l.block('Mayor Plinth', (-12, 0.75, 32), (2, 1.5, 2), '#ECE8E1')
    l.breakable('mayor', (-12, 2.6, 32), (0.8, 2.2, 0.6), [
        ('Body', ('RoundedBox', {'size': [0.8, 1.5, 0.5], 'radius': 0.15, 'segments': 2}), (0, -0.25, 0), (1, 1, 1), '#A8743F'),
        ('Head', 'Sphere', (0, 0.8, 0), (0.5, 0.5, 0.5), '#A8743F'),
        ('Sash', 'Cube', (0, 0.0, 0), (0.82, 0.18, 0.52), l.accent('mayor'))], stars=4, shards=8)
    l.breakable('propane', (-14, 0.6, 44), (0.6, 1.2, 0.6), [
        ('Tank', 'Capsule', (0, 0, 0), (0.6, 0.6, 0.6), '#F4F1EA'),
        ('Band', 'Cylinder', (0, 0.1, 0), (0.62, 0.08, 0.62), l.accent('propane'))], stars=2, radius=6, deco=True)
    l.prop('Hot-Dog Cart', 'box', (-16.5, 0, 44), (2, 1.2, 1), 40, '#E8403A', look=ROUNDED, parts=[
        ('Counter', 'Cube', (0, 0.52, 0), (1.04, 0.06, 1.04), '#F4F1EA'),
        ('Umbrella Pole', 'Cylinder', (0.3, 1.0, 0), (0.02, 0.5, 0.04), '#F4F1EA'),
        ('Umbrella', ('Cone', {'radius': 0.5, 'topRadius': 0.02, 'height': 1, 'segments': 12}), (0.3, 1.6, 0), (0.8, 0.3, 1.6), '#F5D98F')] +
        [(f'Back {n}', *w[1:]) for n, w in enumerate(wheels((-0.35, 0.35), -0.4, -0.52, 0.3, (90, 0, 0)))] +
        wheels((-0.35, 0.35), -0.4, 0.52, 0.3, (90, 0, 0)))
    l.person(None, (-16, 0, 46), 180, look={'shirt': '#F4F1EA'})
    for i, (x, z) in enumerate([(20, 10), (-20, 20), (20, 34), (-20, 50)]):
        l.prop(f'Bin {i + 1}', 'cyl', (x, 0, z), (0.6, 1), 8, '#5E9A55', look=BIN)
    shops = ['#F2B5A0', '#A8D5C2', '#F5D98F']
    for i, z in enumerate(range(-4, 58, 10)):
        for side, x in (('W', -23.2), ('E', 23.2)):
            c = shops[(i + (side == 'E')) % 3]
            f = 0.505 if side == 'W' else -0.505  # the front, facing the square
            windows = [(f'Window Up {k}', 'Cube', (f, 0.22, wz), (0.01, 0.2, 0.11), '#5B7A99') for k, wz in enumerate((-0.3, 0, 0.3))]
            windows += [(f'Shop Window {k}', 'Cube', (f, -0.3, wz), (0.01, 0.22, 0.22), '#8FB8CC') for k, wz in enumerate((-0.28, 0.28))]
            windows += [('Trim', 'Cube', (f, 0.47, 0), (0.03, 0.06, 1.0), '#F4F1EA')]
            l.block(f'Shop {side}{i}', (x, 3, z + 5), (2.5, 6, 9.4), c, parts=windows)
            l.block(f'Awning {side}{i}', (x + (1.7 if side == 'W' else -1.7), 2.6, z + 5), (1.2, 0.12, 7), '#E8403A' if i % 2 else '#F4F1EA')
            l.block(f'Door {side}{i}', (x + (1.27 if side == 'W' else -1.27), 1.1, z + 5), (0.05, 2.2, 1.2), '#6B4A3A')
    for i, z in enumerate([6, 26, 46]):
        l.lamp_post(f'Lamp {i}', (17, 0, z))
        l.lamp_post(f'Lamp W{i}', (-17, 0, z + 8))
    l.block('Crossing', (0, 0.01, 2), (6, 0.02, 2), '#F4F1EA')
    l.star_line('A', 5, (1, 1.4, 5), (8, 1.3, 13))
    l.star_line('B', 5, (0, 1, 4), (8, 1, 19))
    return l


def forest(L):
    l = L('Forest', 'Lakeside Camp', (-30, 30), (-10, 70),
          {'ground': '#6FA85A', 'sky': ('#F6C28B', '#FCE9D2'), 'shirts': ['#8A5A3B', '#E8403A', '#F2C230', '#3D4A6B'], 'tree': '#2F6B45'},
          6, '#2F6B45')
    l.spawn('trail')
    l.spawn('shore', (18, 1.5, 8), 0)
    l.trail('Ground', 'Aircraft')
    for i, z in enumerate([5, 25, 45, 65]):
        l.pine(f'Pine W{i}', (-26, 0, z))
        l.pine(f'Pine E{i}', (26, 0, 50 if z == 45 else z))
    for i, (x, z) in enumerate([(-22, 12), (-24, 40), (24, 60), (22, 15), (-27, 55), (27, 30), (8, 64), (-6, 66)]):
        l.pine(f'Pine {i}', (x, 0, z), 6 + (i % 3), 0.6)
    l.block('Cabin', (-20, 2, 58), (8, 4, 6), '#8A5A3B')
    l.block('Cabin Roof', (-20, 4.6, 58), (8.6, 1.2, 6.6), '#6B3F2A', shape=GABLE)
    for i, x in enumerate((-22.5, -17.5)):
        l.visual(f'Cabin Window {i}', 'Cube', (x, 2.3, 54.97), (1.2, 1.0, 0.06), '#F5D98F')
    l.block('Cabin Door', (-20, 1.1, 54.95), (1.2, 2.2, 0.1), '#4A3222')
    l.person('lumberjack', (-12, 0, 22), 45, look={'trousers': '#3D4A6B'})
    for i in range(4):
        l.prop(f'Log {i + 1}', 'cyl', (-10.5 + i * 0.5, 0, 20.5 - i * 0.6), (0.4, 2), 20, '#8A5A3B', rot=(0, 0, 90))
    l.breakable('outhouse', (-18, 1.2, 32), (1.4, 2.4, 1.4), [
        ('Box', 'Cube', (0, 0, 0), (1.4, 2.4, 1.4), '#A4744A'),
        ('Roof', 'Cube', (0, 1.25, 0), (1.6, 0.15, 1.6), l.accent('outhouse')),
        ('Door', 'Cube', (0, -0.1, -0.705), (0.9, 2.0, 0.03), '#8A5A3B'),
        ('Moon', 'Sphere', (0.0, 0.7, -0.73), (0.25, 0.25, 0.05), '#F2C230')], stars=3, shards=6)
    l.block('Stone Ring', (-8, 0.2, 40), (3, 0.4, 3), '#8E8E86', shape='Cylinder')
    for i, r in enumerate([0, 60, 120]):
        l.visual(f'Campfire Log {i}', 'Cylinder', (-8, 0.5, 40), (0.25, 0.5, 0.25), '#6B3F2A', rot=(60, r, 0))
    l.visual('Campfire Glow', 'Sphere', (-8, 0.6, 40), (0.7, 0.9, 0.7), '*' + l.accent('campfire'))
    l.trigger('campfire', (-8, 1.25, 40), (3, 2.5, 3), 'Pyro', 'FxFire', 6, cam=(-8, 5, 32))
    l.person(None, (-10.5, 0, 40), 90)
    l.person(None, (-5.5, 0, 40), -90)
    l.visual('Lake Water', 'Cube', (18, 0.55, 38), (20, 0.1, 16), '#4FA3C8')
    for i, (x, z, w, d) in enumerate([(18, 29.5, 21, 1), (18, 46.5, 21, 1), (7.5, 38, 1, 16), (28.5, 38, 1, 16)]):
        l.block(f'Lake Rocks {i}', (x, 0.25, z), (w, 0.5, d), '#8E8E86')
    l.trigger('lake', (18, 1, 38), (20, 2, 16), 'Electric', 'FxElectricityInWater', 10, cam=(18, 6, 26))
    l.water('Lake Water Volume', (18, 0.55, 38), (20, 1.1, 16))
    # Swimmers float at the surface (0.6 m), heads out: standing on the lake bed the water hid them.
    swimmers = [l.person(None, (x, 0.38, z), yaw, anims=['Swimming_On'], beach=True) for x, z, yaw in [(13, 35, 30), (18, 40, 200), (23, 36, -60)]]
    l.reactions('lake', ['Bath_Sho\u0441k', 'Electric_Shok'], swimmers)
    l.ring('r1', (14, 2, 22))
    l.prop('Canoe', 'box', (9, 0, 28), (0.8, 0.4, 4), 30, '#E8403A', look=('RoundedBox', {'size': [1, 1, 1], 'radius': 0.45, 'segments': 4}),
           parts=[('Seat', 'Cube', (0, 0.3, 0), (0.9, 0.1, 0.05), '#A4744A'), ('Paddle', 'Cube', (0.2, 0.52, 0.1), (0.12, 0.05, 0.4), '#C08A52')])
    l.block('Jetty', (18, 0.1, 28), (2, 0.2, 3), '#A4744A')
    return l


def demolition(L):
    l = L('Demolition', 'Demolition Yard', (-30, 30), (-10, 70),
          {'ground': '#C7A57A', 'sky': ('#9CC3E6', '#F1E6D3'), 'shirts': ['#F2C230', '#F28A30', '#A9A9A4']},
          3, '#A9A9A4', limit=80)
    l.spawn('gate')
    l.trail('Ground', 'Aircraft')
    l.block('Crane Tower', (-20, 5.5, 30), (1.5, 11, 1.5), '#F2C230')
    l.block('Crane Jib', (-14, 11.2, 30), (14, 0.6, 0.8), '#F2C230')
    l.visual('Crane Cable', 'Cube', (-10, 9.3, 30), (0.05, 3.2, 0.05), '#2B2D42')
    l.block('Wrecking Ball', (-10, 7, 30), (1.5, 1.5, 1.5), '#2B2D42', shape='Sphere')
    # Brick courses in mortar lines on both faces; the target mark is the family colour on a pale
    # board, so it reads against the red-brown brick.
    courses = [(f'Course {n}{i}', 'Cube', (0, -1.5 + i * 0.5, side * 0.505), (8.0, 0.05, 0.02), '#D8C8B4')
               for i in range(7) for n, side in (('S', -1), ('N', 1))]
    l.breakable('wall', (0, 2, 22), (8, 4, 1), [
        ('Bricks', 'Cube', (0, 0, 0), (8, 4, 1), '#B5654A')] + courses + [
        ('Cap', 'Cube', (0, 2.04, 0), (8.1, 0.1, 1.1), '#A9A9A4'),
        ('Board', 'Cube', (0, 0.5, -0.53), (2.6, 2.6, 0.04), '#F4F1EA'),
        ('Mark', 'Cube', (0, 0.5, -0.56), (2, 2, 0.04), l.accent('wall'))], stars=3, shards=12)
    l.breakable('toilet', (12, 1.15, 30), (1.3, 2.3, 1.3), [
        ('Cabin', ('RoundedBox', {'size': [1.3, 2.3, 1.3], 'radius': 0.12, 'segments': 2}), (0, 0, 0), (1, 1, 1), '#4F86B8'),
        ('Door', ('RoundedBox', {'size': [0.8, 1.9, 0.06], 'radius': 0.03, 'segments': 1}), (0, -0.1, -0.66), (1, 1, 1), '#3F6F9A'),
        ('Vent', 'Cube', (0, 0.95, -0.66), (0.5, 0.12, 0.04), '#2B2D42'),
        ('Roof', ('RoundedBox', {'size': [1.4, 0.14, 1.4], 'radius': 0.05, 'segments': 1}), (0, 1.2, 0), (1, 1, 1), l.accent('toilet'))], stars=2, shards=6)
    l.person('foreman', (-4, 0, 44), 180, look={'hair': '#F2C230'})
    l.breakable('drums', (-10, 0.6, 46), (2, 1.2, 1.2), [
        ('Drum1', 'Cylinder', (-0.5, 0, 0), (0.8, 0.6, 0.8), '#E8403A'),
        ('Drum2', 'Cylinder', (0.45, 0, 0.1), (0.8, 0.6, 0.8), '#E8403A'),
        ('Pallet', 'Cube', (0, -0.55, 0), (2, 0.1, 1.2), '#A4744A')], stars=3, radius=6, deco=True)
    l.person(None, (-12, 0, 43), 90)
    l.person(None, (-7, 0, 48), 0)
    for i in range(6):
        l.prop(f'Cone {i + 1}', 'cyl', (4 if i % 2 else -4, 0, 8 + i * 1.6), (0.3, 0.5), 1, '#F28A30')
    for i in range(12):
        l.prop(f'Cinder Block {i + 1}', 'box', (8 + (i % 3) * 0.42, (i // 6) * 0.2, 12 + ((i // 3) % 2) * 0.22), (0.4, 0.2, 0.2), 3, '#A9A9A4',
               look=('RoundedBox', {'size': [1, 1, 1], 'radius': 0.06, 'segments': 1}))
    for i in range(2):
        l.prop(f'Wheelbarrow {i + 1}', 'box', (-6 + i * 1.2, 0, 26), (0.6, 0.5, 1.2), 15, '#F28A30',
               look=PILLOW, parts=[
                   ('Wheel', 'Cylinder', (0, -0.25, 0.42), (0.5, 0.12, 0.25), '#2B2D42', (0, 0, 90)),
                   ('Handle L', 'Cube', (-0.35, 0.05, -0.45), (0.06, 0.06, 0.5), '#5B5F66'),
                   ('Handle R', 'Cube', (0.35, 0.05, -0.45), (0.06, 0.06, 0.5), '#5B5F66')])
    l.block('Rubble 1', (18, 0.5, 50), (4, 1, 3), '#A9A9A4', rot=(0, 20, 0))
    l.block('Rubble 2', (-22, 0.4, 60), (5, 0.8, 4), '#A9A9A4', rot=(0, -15, 0))
    l.block('Site Hut', (22, 1.4, 8), (5, 2.8, 3), '#F4F1EA')
    l.block('Site Hut Stripe', (22, 2.5, 6.45), (5, 0.3, 0.1), '#F2C230')
    l.block('Container', (-22, 1.3, 12), (2.5, 2.6, 6), '#F28A30')
    return l


def electric1(L):
    l = L('Level_Electric1', 'Backyard Hot Tub', (-15, 15), (-6, 45),
          {'ground': '#7DB765', 'sky': ('#F29E7A', '#FBD9B8'), 'shirts': ['#5BC6D9', '#F4F1EA', '#FF8FC8']},
          2, '#C89B6D', limit=60)
    l.spawn('porch')
    l.spawn('lawn', (-9, 1.5, 1), 15)
    wood = '#8E5E3C'
    l.block('Tub Floor', (0, 0.1, 30), (4, 0.2, 4), wood)
    for n, c, s in [('N', (0, 0.5, 31.85), (4, 1, 0.3)), ('S', (0, 0.5, 28.15), (4, 1, 0.3)),
                    ('W', (-1.85, 0.5, 30), (0.3, 1, 3.4)), ('E', (1.85, 0.5, 30), (0.3, 1, 3.4))]:
        l.block('Tub Wall ' + n, c, s, wood)
    l.visual('Tub Water', 'Cube', (0, 0.75, 30), (3.4, 0.1, 3.4), '#5BC6D9')
    l.visual('Tub Rim', 'Cube', (0, 1.02, 28.15), (4, 0.05, 0.32), l.accent('tub'))
    l.trigger('tub', (0, 1.2, 30), (3.4, 2, 3.4), 'Electric', 'FxElectricityInWater', 3, cam=(0, 4, 23))
    l.water('Tub Water Volume', (0, 0.5, 30), (3.4, 0.6, 3.4))
    # The bathers (children in beach looks) sit on the tub's benches, heads and shoulders over the
    # water: sat on the floor the water hid them.
    for n, x in (('W', -1.2), ('E', 1.2)):
        l.visual(f'Tub Bench {n}', 'Cube', (x, 0.4, 30), (0.6, 0.4, 3.4), wood)
    bathers = [l.person(None, (x, 0.55, 30), yaw, anims=['Bath'], beach=True) for x, yaw in [(-0.8, 90), (0.8, -90)]]
    l.reactions('tub', ['Bath_Sho\u0441k', 'Electric_Shok'], bathers)
    for tag, x, z in [('gnome1', -5, 14), ('gnome2', 5, 22)]:
        l.breakable(tag, (x, 0.5, z), (0.5, 1, 0.5), [
            ('Body', 'Capsule', (0, -0.1, 0), (0.5, 0.4, 0.5), '#3D8BFF'),
            ('Face', 'Sphere', (0, 0.2, 0.05), (0.32, 0.32, 0.32), '#F3D2B3'),
            ('Hat', ('Cone', {'radius': 0.22, 'topRadius': 0, 'height': 0.45, 'segments': 12}), (0, 0.5, 0), (1, 1, 1), l.accent(tag))], stars=2)
    l.column('Clothesline Post W', (-4, 0, 10), 0.12, 2.2, '#C89B6D')
    l.column('Clothesline Post E', (4, 0, 10), 0.12, 2.2, '#C89B6D')
    l.visual('Clothesline', 'Cube', (0, 2.1, 10), (8, 0.03, 0.03), '#F4F1EA')
    for i, (x, c) in enumerate([(-2.5, '#FF8FC8'), (-0.6, '#F4F1EA'), (1.6, '#5BC6D9')]):
        l.visual(f'Laundry {i}', 'Cube', (x, 1.75, 10), (0.9, 0.7, 0.03), c)
    for i, (x, z) in enumerate([(3.5, 25), (3.5, 27), (-3.5, 25), (-3.5, 27)]):
        l.prop(f'Lawn Chair {i + 1}', 'box', (x, 0, z), (0.6, 0.8, 0.6), 5, '#F4F1EA', look=LAWN_CHAIR, rot=(0, 0 if x > 0 else 180, 0))
    l.prop('Beach Ball', 'sphere', (2.5, 0, 33), 0.5, 1, '#FF8FC8')
    l.block('Porch', (0, 0.15, -3.5), (8, 0.3, 4), '#A4744A')
    l.block('House', (0, 2.5, -5.2), (14, 5, 0.6), '#F4F1EA', parts=[
        ('Back Door', 'Cube', (0, -0.28, 0.52), (0.09, 0.44, 0.04), '#8E5E3C')] + [
        (f'House Window {i}', 'Cube', (x, 0.08, 0.52), (0.11, 0.24, 0.04), '#5B7A99') for i, x in enumerate((-0.36, -0.2, 0.2, 0.36))] + [
        ('Eave', 'Cube', (0, 0.52, 0.6), (1.03, 0.06, 2.2), '#B5654A')])
    for i, z in enumerate([12, 26, 40]):
        l.tree(f'Tree W{i}', (-12, 0, z), 4.5, '#5E9A55')
        l.tree(f'Tree E{i}', (12, 0, z + 3), 4, '#6FAE5A')
    for i, x in enumerate([-6, -2, 2, 6]):
        l.visual(f'Garden Light {i}', 'Sphere', (x, 2.0, 43.8), (0.3, 0.3, 0.3), '*#FFD98A')
    l.star_line('A', 5, (0, 1.5, 6), (0, 1.3, 24))
    l.star_line('B', 4, (-8, 1.5, 6), (-6, 1, 11))
    return l


def electric2(L):
    l = L('Level_Electric2', 'Indoor Pool', (-20, 20), (-8, 60),
          {'ground': '#E6F2F5', 'sky': ('#CFEFF7', '#EAF8FB'), 'shirts': ['#E8403A', '#3EB6D6', '#F2C230']},
          6, '#BFE3EA', limit=60, ground=False, indoor=True, lid=6.5, fog_start=40)
    tiles = '#E6F2F5'
    l.block('Ground South', (0, -0.5, 7), (40, 1, 30), tiles)
    l.block('Ground North', (0, -0.5, 53.5), (40, 1, 13), tiles)
    l.block('Ground West', (-13, -0.5, 34.5), (14, 1, 25), tiles)
    l.block('Ground East', (13, -0.5, 34.5), (14, 1, 25), tiles)
    l.block('Pool Floor', (0, -2.1, 34.5), (12, 1, 25), '#BFE3EA')
    for n, c, s in [('W', (-6.25, -0.8, 34.5), (0.5, 1.6, 25)), ('E', (6.25, -0.8, 34.5), (0.5, 1.6, 25))]:
        l.visual('Pool Side ' + n, 'Cube', c, s, '#BFE3EA')
    l.visual('Pool Water', 'Cube', (0, -0.25, 34.5), (12, 0.1, 25), '#3EB6D6')
    for i, x in enumerate([-3, 0, 3]):
        l.visual(f'Lane Rope {i}', 'Cube', (x, -0.18, 34.5), (0.08, 0.08, 25), '#E8403A')
    l.visual('Glass Roof', 'Cube', (0, 6.05, 26), (40, 0.1, 68), '#CFEFF7')
    l.spawn('deck')
    l.trigger('pool', (0, -0.3, 34.5), (12, 2.6, 25), 'Electric', 'FxElectricityInWater', 8, cam=(0, 6, 16))
    l.water('Pool Water Volume', (0, -0.9, 34.5), (12, 1.4, 25))
    # Swimmers float at the surface (-0.2 m), heads out: on the pool floor they were 1.4 m under.
    swimmers = [l.person(None, (x, -0.42, z), yaw, anims=['Swimming_On'], beach=True) for x, z, yaw in [(-3, 28, 0), (2, 34, 160), (-1, 41, 20)]]
    l.reactions('pool', ['Bath_Sho\u0441k', 'Electric_Shok'], swimmers)
    l.ring('r1', (0, 3, 14))
    l.block('Lifeguard Chair', (9, 1, 36), (1, 2, 1), '#F4F1EA')
    l.person('lifeguard', (9, 2, 36), -90, look={'trousers': '#E8403A'},
             attachment=('lifeguard tube', (9, 2.9, 35.3), (0.7, 0.15, 0.7), '#E8403A', [
                 ('Ring', ('Torus', {'radius': 0.26, 'tube': 0.09, 'segments': 18, 'sides': 8}), (0, 0, 0), (1, 1, 1), '#E8403A'),
                 ] + [(f'Band {i}', 'Cube', (x, 0, z), (sx, 0.2, sz), l.accent('lifeguard'))
                      for i, (x, z, sx, sz) in enumerate([(0.26, 0, 0.22, 0.08), (-0.26, 0, 0.22, 0.08), (0, 0.26, 0.08, 0.22), (0, -0.26, 0.08, 0.22)])]))
    l.breakable(None, (3, 0.3, 27), (1.6, 1.6, 1.6), [
        ('Body', 'Sphere', (0, 0, 0), (1.6, 1.2, 1.6), '#F2C230'),
        ('Head', 'Sphere', (0, 0.8, 0.6), (0.8, 0.8, 0.8), '#F2C230'),
        ('Beak', 'Sphere', (0, 0.75, 1.0), (0.35, 0.15, 0.3), '#F28A30')], stars=3, name='Inflatable Duck')
    l.person(None, (-11, 0.4, 26), 0)
    l.person(None, (-11, 0.4, 32), 0)
    for i, (x, z) in enumerate([(-11, 20), (-13, 20), (-11, 38), (-13, 38), (-11, 44), (-13, 44)]):
        l.prop(f'Lounger {i + 1}', 'box', (x, 0, z), (0.7, 0.4, 1.9), 10, '#F4F1EA', look=PILLOW,
               parts=[('Pad', ('RoundedBox', {'size': [1, 1, 1], 'radius': 0.2, 'segments': 2}), (0, 0.35, 0), (0.92, 0.35, 0.96), '#3EB6D6')])
    for i in range(3):
        l.prop(f'Beach Ball {i + 1}', 'sphere', (-15 + i * 0.6, 0, 20 + i * 0.5), 0.5, 1, ['#E8403A', '#FFD23D', '#3D8BFF'][i])
    for i, z in enumerate([0, 16, 32, 48]):
        l.block(f'Pillar W{i}', (-18.5, 3, z), (1, 6, 1), '#D9EEF2')
        l.block(f'Pillar E{i}', (18.5, 3, z), (1, 6, 1), '#D9EEF2')
    l.block('Diving Board', (0, 0.6, 50), (1, 0.15, 4), '#4F86B8',
            parts=[('Board Stand', 'Cube', (0, -2.3, 0.3), (0.6, 3.4, 0.25), '#D9EEF2')])
    l.star_line('A', 5, (0, 1.5, 5), (0, 2.8, 11))
    l.star_line('B', 4, (2, 3, 18), (8.5, 2.9, 33))
    return l


def explosion1(L):
    l = L('Level_Explosion1', 'Roadside Gas Station', (-25, 25), (-8, 60),
          {'ground': '#E3C79A', 'sky': ('#6CB0F2', '#F7E8C8'), 'shirts': ['#E8403A', '#3D8BFF', '#F4F1EA']},
          5, '#F4F1EA', limit=70)
    l.block('Asphalt', (3, 0.01, 30), (26, 0.02, 60), '#5B5F66')
    for i, z in enumerate(range(-4, 58, 6)):
        l.block(f'Road Mark {i}', (3, 0.025, z), (0.2, 0.02, 2.5), '#F4F1EA')
    l.block('Canopy', (8.5, 5, 30), (16, 0.5, 8), '#F4F1EA')
    l.block('Canopy Trim', (8.5, 4.7, 30), (16.1, 0.15, 8.1), '#E8403A')
    for x in (1.5, 15.5):
        for z in (27, 33):
            l.column(f'Canopy Post {x} {z}', (x, 0, z), 0.35, 4.75, '#F4F1EA')
    l.block('Shop', (6, 2, 54), (12, 4, 8), '#F4F1EA', parts=[
        (f'Shop Window {i}', 'Cube', (x, 0.02, -0.505), (0.2, 0.35, 0.01), '#8FB8CC') for i, x in enumerate((-0.28, 0.28))])
    l.block('Shop Sign', (6, 4.4, 49.9), (8, 0.8, 0.2), '#E8403A')
    l.block('Shop Door', (6, 1.1, 49.95), (1.6, 2.2, 0.1), '#5B7A99')
    l.spawn('road')
    l.block('Grill', (-8, 0.9, 24), (1.5, 0.2, 0.8), '#2B2D42')
    l.block('Grill Stand', (-8, 0.4, 24), (0.4, 0.8, 0.4), '#5B5F66')
    l.visual('Grill Coals', 'Cube', (-8, 1.02, 24), (1.3, 0.05, 0.6), '*' + l.accent('bbq'))
    l.trigger('bbq', (-8, 1.25, 24), (2.5, 2.5, 2), 'Pyro', 'FxFire', 7, cam=(-8, 5, 16))
    griller = l.person(None, (-8, 0, 25.5), 180, anims=['Simple_1'], look={'shirt': '#F4F1EA'})
    guest = l.person(None, (-10.5, 0, 23), 90, anims=['Dance_1', 'Dance_5'])
    l.reactions('bbq', ['Electric_Shok'], [griller, guest])
    l.breakable('propane', (-12, 0.7, 27), (1.8, 1.4, 0.7), [
        (f'Tank{i}', 'Capsule', (-0.6 + i * 0.6, 0, 0), (0.55, 0.7, 0.55), '#F4F1EA') for i in range(3)], stars=2, radius=6, deco=True)
    for tag, x in [('pump1', 5), ('pump2', 12)]:
        l.breakable(tag, (x, 1, 30), (1, 2, 0.8), [
            ('Body', ('RoundedBox', {'size': [1, 2, 0.8], 'radius': 0.1, 'segments': 2}), (0, 0, 0), (1, 1, 1), '#3D8BFF'),
            ('Screen', 'Cube', (0, 0.5, -0.41), (0.6, 0.4, 0.02), '#F4F1EA'),
            ('Top', 'Cube', (0, 1.02, 0), (1.02, 0.12, 0.82), l.accent(tag) if tag in l.accents else '#E8403A')], stars=2, radius=7, deco=True)
    l.breakable(None, (18, 1.8, 46), (2.5, 2.5, 8), [
        ('Tank', 'Capsule', (0, 0, 0), (2.5, 4, 2.5), '#D9DDE3', (90, 0, 0)),
        ('Cab', 'Cube', (0, -0.4, 5), (2.4, 2.4, 2), '#E8403A'),
        ('Windscreen', 'Cube', (0, 0.2, 6.01), (2.0, 0.8, 0.02), '#5B7A99')] + [
        (f'Wheel {i}', 'Cylinder', (x, -1.35, z), (0.9, 0.2, 0.9), '#2B2D42', (0, 0, 90))
        for i, (x, z) in enumerate([(sx, sz) for sx in (-1.05, 1.05) for sz in (-3, -1.8, 5)])], stars=5, radius=10, deco=True, name='Tanker')
    l.person('attendant', (8.5, 0, 27), 180, look={'trousers': '#2B2D42'})
    l.block('Fireworks Stall', (-4, 0.75, 46), (3, 1.5, 1.5), '#E8403A', parts=[
        ('Counter', 'Cube', (0, 0.52, 0), (1.04, 0.05, 1.06), '#F4F1EA'),
        ('Front Stripe', 'Cube', (0, 0.1, -0.505), (1.0, 0.12, 0.01), '#F2C230')] + [
        (f'Stall Post {i}', 'Cube', (x, 1.0, 0.45), (0.03, 1.0, 0.06), '#F4F1EA') for i, x in enumerate((-0.48, 0.48))] + [
        ('Stall Awning', 'Cube', (0, 1.5, 0.1), (1.1, 0.05, 1.0), '#F2C230')])
    for i in range(4):
        l.visual(f'Rocket {i}', 'Cylinder', (-5.2 + i * 0.8, 1.8, 46), (0.15, 0.3, 0.15), ['#FFD23D', '#3D8BFF', '#FF8FC8', '#7BC043'][i])
    l.trigger('fireworks', (-4, 1.5, 46), (3.5, 3, 2.5), 'Pyro', 'FxExplosion', 6, cam=(-4, 9, 36))
    for i in range(6):
        l.prop(f'Oil Can {i + 1}', 'box', (-0.5 + (i % 3) * 0.3, 0, 49.2 + (i // 3) * 0.3), (0.2, 0.3, 0.2), 2, '#F2C230', look=ROUNDED,
               parts=[('Spout', 'Cylinder', (0.2, 0.6, 0), (0.25, 0.15, 0.25), '#E8403A')])
    for i in range(4):
        l.prop(f'Tyre {i + 1}', 'cyl', (12.5, i * 0.26, 49.3), (0.7, 0.25), 8, '#3A3D4A', look=TYRE)
    for i, (x, z) in enumerate([(-23.5, 10), (23.5, 20), (-23.5, 40)]):
        face = 0.52 if x < 0 else -0.52  # the side the road sees
        l.block(f'Billboard {i}', (x, 3.5, z), (0.3, 3, 6), '#F4F1EA', parts=[
            ('Poster', 'Cube', (face, 0, 0), (0.05, 0.86, 0.94), ['#F28A30', '#5B7A99', '#F2C230'][i]),
            ('Poster Band', 'Cube', (face * 1.04, -0.2, 0), (0.05, 0.18, 0.94), '#F4F1EA')] + [
            (f'Billboard Leg {k}', 'Cube', (0, -0.83, lz), (0.6, 0.67, 0.035), '#5B5F66') for k, lz in enumerate((-0.3, 0.3))])
    for i, (x, z) in enumerate([(-18, 6), (20, 4), (-20, 52)]):
        l.column(f'Cactus {i}', (x, 0, z), 0.5, 2.2, '#5E9A55')
        for side in (-1, 1):
            h = 1.0 + 0.3 * (side + 1) / 2
            l.visual(f'Cactus {i} Elbow {side}', 'Capsule', (x + side * 0.32, h, z), (0.22, 0.2, 0.22), '#5E9A55', rot=(0, 0, 90))
            l.visual(f'Cactus {i} Arm {side}', 'Capsule', (x + side * 0.48, h + 0.35, z), (0.22, 0.35, 0.22), '#5E9A55')
    l.star_line('A', 5, (-1, 1.5, 5), (-6, 1.3, 19))
    l.star_line('B', 5, (1, 1.5, 5), (7, 1.2, 22))
    l.star_line('C', 4, (4, 1.5, 34), (-2, 1.5, 42))
    return l


def real_prefab(l, tag, kind, prefab, pos, rot=None, overrides=(), children=()):
    """A raccoon target placed as its prefab (cage, party, washer), with `overrides` on it."""
    l.targets.setdefault(tag, kind)
    t = {'_localPosition': [float(v) for v in pos]}
    if rot is not None:
        t['_localRotation'] = [float(v) for v in rot]
    o = {'prefab': prefab, 'name': tag, 'id': tag + '_self', 'transform': t, 'overrides': list(overrides)}
    if children:
        for c in children:
            l._claim(c['name'], tag)
        o['children'] = list(children)
    return l.add(o, 'Targets')


def view(l, name, uid, cam, look_at):
    """A camera place at `cam` looking at `look_at`; returns its id."""
    d = [look_at[i] - cam[i] for i in range(3)]
    yaw = math.degrees(math.atan2(d[0], d[2]))
    pitch = math.degrees(math.atan2(-d[1], math.hypot(d[0], d[2])))
    l.add({'name': name, 'id': uid, 'transform': {'_localPosition': [float(v) for v in cam],
                                                   '_localRotation': [round(pitch, 3), round(yaw, 3), 0.0]},
           'components': []}, 'Views')
    return uid


def raccoon1(L):
    l = L('Level_Raccoon1', 'Backyard Picnic', (-12, 12), (-6, 40),
          {'ground': '#86C46A', 'sky': ('#7FBDF2', '#EAF6FF'), 'shirts': ['#E8403A', '#F4F1EA', '#3D8BFF']},
          1.5, '#F4F1EA', limit=70)
    l.spawn('bush')
    l.visual('Bush', 'Sphere', (0, 0.5, -3), (3, 1.6, 1.6), '#4E8F4A')
    l.breakable('trash', (-4, 0.5, 10), (0.7, 1, 0.7), [
        ('Bin', 'Cylinder', (0, 0, 0), (0.7, 0.5, 0.7), '#7D8590'),
        ('Lid', 'Cylinder', (0, 0.52, 0), (0.76, 0.04, 0.76), l.accent('trash'))], stars=2, shards=5)
    l.breakable(None, (5, 0.3, 8), (0.6, 0.6, 0.6), [
        ('Pot', 'Cylinder', (0, 0, 0), (0.6, 0.3, 0.6), '#B5654A'),
        ('Flowers', 'Sphere', (0, 0.4, 0), (0.6, 0.4, 0.6), '#FF8FC8')], stars=1, name='Flower Pot')
    l.thing('snack1', (3, 0.15, 17), (0.4, 0.3, 0.3), '#F5D98F', parts=[  # a sandwich
        ('Bread Low', ('RoundedBox', {'size': [0.4, 0.1, 0.3], 'radius': 0.04, 'segments': 2}), (0, -0.09, 0), (1, 1, 1), '#F5D98F'),
        ('Lettuce', ('RoundedBox', {'size': [0.42, 0.05, 0.32], 'radius': 0.02, 'segments': 2}), (0, -0.015, 0), (1, 1, 1), l.accent('snack1')),
        ('Cheese', 'Cube', (0, 0.025, 0), (0.38, 0.03, 0.28), '#F2C230'),
        ('Bread High', ('RoundedBox', {'size': [0.4, 0.1, 0.3], 'radius': 0.04, 'segments': 2}), (0, 0.09, 0), (1, 1, 1), '#F5D98F')])
    l.thing('snack2', (-3, 0.15, 24), (0.4, 0.3, 0.4), '#C08A52', parts=[  # a pie
        ('Pie', ('Lathe', {'profile': [[0, -0.15], [0.16, -0.15], [0.2, 0.05], [0.2, 0.1], [0, 0.13]], 'segments': 16}), (0, 0, 0), (1, 1, 1), '#C08A52'),
        ('Filling', 'Cylinder', (0, 0.1, 0), (0.3, 0.03, 0.3), l.accent('snack2'))])
    l.block('Blanket', (0, 0.01, 33.5), (3, 0.02, 2.5), '#E8403A')
    for i in range(3):
        l.block(f'Blanket Check {i}', (-1 + i, 0.015, 33.5), (0.5, 0.02, 2.5), '#F4F1EA')
    l.person('picnicker', (0, 0, 34), 180)
    l.block('Basket', (1.2, 0.2, 33), (0.6, 0.4, 0.4), '#C08A52', shape=('RoundedBox', {'size': [1, 1, 1], 'radius': 0.12, 'segments': 2}), parts=[
        ('Handle', ('Torus', {'radius': 0.4, 'tube': 0.05, 'segments': 20, 'sides': 6}), (0, 0.5, 0), (1, 1, 1), '#8A5A3B', (90, 0, 0)),
        ('Lid Cloth', 'Cube', (0, 0.48, 0), (0.9, 0.08, 0.9), '#F4F1EA')])
    l.prop('Beach Ball', 'sphere', (-6, 0, 20), 0.5, 1, '#3D8BFF')
    l.prop('Lawn Chair 1', 'box', (6, 0, 30), (0.6, 0.8, 0.6), 5, '#F4F1EA', look=LAWN_CHAIR)
    l.prop('Lawn Chair 2', 'box', (-6, 0, 30), (0.6, 0.8, 0.6), 5, '#F4F1EA', look=LAWN_CHAIR, rot=(0, 180, 0))
    l.tree('Apple Tree', (8, 0, 20), 4.5, '#5E9A55')
    l.tree('Maple', (-8, 0, 36), 5, '#6FAE5A')
    l.block('Shed', (-9, 1.2, 3), (3, 2.4, 3), '#C08A52', parts=[
        ('Shed Roof', GABLE, (0, 0.65, 0), (1.15, 0.3, 1.1), '#8A5A3B'),
        ('Shed Door', 'Cube', (0, -0.15, -0.505), (0.32, 0.7, 0.01), '#8A5A3B')])
    l.star_line2('A', 4, (0, 3), (-3, 8))
    l.star_line2('B', 4, (-2, 12), (2, 15))
    l.star_line2('C', 4, (1, 19), (-2, 22))
    return l


def raccoon_save1(L):
    l = L('Level_Raccoon_Save1', 'Animal-Control Yard', (-15, 15), (-6, 52),
          {'ground': '#B9B9B4', 'sky': ('#A9C3DB', '#E9EEF2'), 'shirts': ['#3D8BFF', '#7D8590', '#F4F1EA']},
          3, '#B5654A', limit=80, courses='#D8C8B4')
    l.spawn('hole')
    # Parking bays painted on the concrete by the van and the office.
    for i, x in enumerate((7.8, 12.2)):
        l.visual(f'Bay Line {i}', 'Cube', (x, 0.004, 40), (0.12, 0.01, 8), '#F2C230')
    l.visual('Bay Line End', 'Cube', (10, 0.004, 44), (4.5, 0.01, 0.12), '#F2C230')
    l.visual('Hole', 'Cylinder', (0, 0.01, -2), (1.4, 0.02, 1.4), '#2B2D42')
    l.block('Van', (10, 1.5, 40), (3, 3, 7), '#F4F1EA', parts=[
        ('Windscreen', 'Cube', (0, 0.22, -0.503), (0.86, 0.3, 0.01), '#5B7A99'),
        ('Headlight L', 'Sphere', (-0.36, -0.2, -0.5), (0.08, 0.06, 0.02), '#FFE7A8'),
        ('Headlight R', 'Sphere', (0.36, -0.2, -0.5), (0.08, 0.06, 0.02), '#FFE7A8')] + [
        (f'Wheel {i}', 'Cylinder', (x, -0.375, z), (0.25, 0.03, 0.1), '#2B2D42', (0, 0, 90))
        for i, (x, z) in enumerate([(-0.5, -0.3), (0.5, -0.3), (-0.5, 0.3), (0.5, 0.3)])])
    l.block('Van Stripe', (10, 1.6, 40), (3.05, 0.4, 7.05), '#3D8BFF')
    routes = {'cage1': ((-6, 14), [(-13, 20), (-13, 50)]), 'cage2': ((6, 26), [(13, 30), (13, 50)]),
              'cage3': ((-2, 40), [(-2, 50)])}
    for tag, ((x, z), route) in routes.items():
        # The door (+z) faces the first leg of the way out.
        yaw = round(math.degrees(math.atan2(route[0][0] - x, route[0][1] - z)), 3)
        real_prefab(l, tag, 'AnimalCage', 'Raccoon/AnimalCage', (x, 0, z), rot=(0, yaw, 0), overrides=[
            {'type': 'AnimalCage', 'fields': {'_tag': tag, '_openingTime': 2}},
            {'path': 'CagedRaccoonPath', 'type': 'TweenPath',
             'fields': {'_waypoints': [[float(px), 0.0, float(pz)] for px, pz in route], '_relative': False}}])
    l.person('catcher', (5, 0, 44), -90, look={'trousers': '#2B2D42'})
    for i in range(4):
        l.prop(f'Barrel {i + 1}', 'cyl', (-12, 0, 8 + i * 6), (0.6, 0.9), 10, '#7D8590', look=BARREL)
    for i in range(2):
        l.prop(f'Pet Carrier {i + 1}', 'box', (-12, 0, 11 + i * 12), (0.5, 0.4, 0.6), 3, '#F4F1EA', look=PILLOW,
               parts=[('Grille', ('RoundedBox', {'size': [1, 1, 1], 'radius': 0.2, 'segments': 2}), (0, -0.02, -0.5), (0.6, 0.6, 0.04), '#7D8590'),
                      ('Handle', 'Cube', (0, 0.55, 0), (0.3, 0.1, 0.1), '#7D8590')])
    l.block('Office', (-10, 1.5, 48), (8, 3, 6), '#D9DDE3', parts=[
        (f'Office Window {i}', 'Cube', (x, 0.12, -0.505), (0.16, 0.3, 0.01), '#5B7A99') for i, x in enumerate((-0.3, 0.3))] + [
        ('Office Sign', 'Cube', (0, 0.4, -0.505), (0.4, 0.1, 0.01), '#4F86B8'),
        ('Office Roof', 'Cube', (0, 0.52, 0), (1.04, 0.06, 1.06), '#7D8590')])
    l.block('Office Door', (-10, 1.1, 44.95), (1.2, 2.2, 0.1), '#4F86B8')
    l.lamp_post('Yard Lamp', (12, 0, 10))
    l.star_line2('A', 4, (-1, 3), (-5, 10))
    l.star_line2('B', 4, (-3, 17), (4, 23))
    l.star_line2('C', 4, (4, 30), (-1, 36))
    return l


def raccoon_party(L):
    l = L('Level_Raccoon_Party', 'Garden Party', (-15, 15), (-6, 46),
          {'ground': '#3F6B45', 'sky': ('#243352', '#4B4F7A'), 'shirts': ['#FF8FC8', '#FFD23D', '#3D8BFF', '#F4F1EA']},
          2.5, '#2E5538', limit=80, night=True, fog_start=30)
    l.spawn('hedge')
    for x in (-5, 5):
        for z in (25, 35):
            l.lamp_post(f'Light Pole {x} {z}', (x, 0, z), 3.5, '#2B2D42', '*#FFD98A')
    for i in range(10):
        z = 25 + (i % 5) * 2.5
        x = -5 if i < 5 else 5
        l.visual(f'String Light {i}', 'Sphere', (x * (1 - (i % 5) * 0.0), 3.2, z), (0.22, 0.22, 0.22), '*#FFD98A')
    l.visual('String Wire W', 'Cube', (-5, 3.35, 30), (0.03, 0.03, 10), '#2B2D42')
    l.visual('String Wire E', 'Cube', (5, 3.35, 30), (0.03, 0.03, 10), '#2B2D42')
    l.visual('String Wire Cross', 'Cube', (0, 3.35, 35), (10, 0.03, 0.03), '#2B2D42')
    root = (9, 0, 38)
    guests = []
    for i, (base, yaw, anims) in enumerate([((-3, 0, 30), 0, ['Dance_1', 'Dance_2']), ((2, 0, 29), 0, ['Dance_3']),
                                            ((-1, 0, 32), 0, ['Dance_4', 'Dance_5']), ((0, 0, 37), 180, ['Dance_2'])]):
        name = 'DJ' if i == 3 else f'Guest {i + 1}'
        guests.append({'name': name, 'id': f'party_guest{i + 1}',
                       'transform': {'_localPosition': [base[0] - root[0], base[1] - root[1], base[2] - root[2]],
                                     '_localRotation': [0, yaw, 0]},
                       'components': [{'type': 'CharacterSpawnPoint',
                                       'fields': {'_tag': '', '_beachLook': False, '_defaultAnimationSet': anims}}]})
    views = [view(l, 'Party View Box', 'party_view0', (7, 2, 33), (9, 0.3, 38)),
             view(l, 'Party View Guests', 'party_view', (0, 4, 20), (0, 1, 32))]
    real_prefab(l, 'party', 'Party', 'Raccoon/Party', root, overrides=[
        {'type': 'Party', 'fields': {'_tag': 'party', '_characterSpawnPoints': ['@' + g['id'] for g in guests],
                                     '_cameraTarget0': '@' + views[0], '_cameraTarget': '@' + views[1]}}],
        children=guests)
    l.block('DJ Desk', (0, 0.5, 38), (2, 1, 0.8), '#2B2D42')
    l.thing('sausage', (-5, 0.15, 12), (0.5, 0.3, 0.3), '#B5654A', parts=[  # a hot dog in its bun
        ('Bun', ('RoundedBox', {'size': [0.46, 0.16, 0.28], 'radius': 0.07, 'segments': 2}), (0, -0.06, 0), (1, 1, 1), '#E8C872'),
        ('Sausage', 'Capsule', (0, 0.05, 0), (0.14, 0.26, 0.14), '#B5654A', (0, 0, 90)),
        ('Relish', 'Cube', (0, 0.12, 0), (0.3, 0.02, 0.05), l.accent('sausage'))])
    l.thing('cake', (-8, 0.15, 21), (0.5, 0.3, 0.5), '#FF8FC8', parts=[
        ('Cake', 'Cylinder', (0, -0.04, 0), (0.48, 0.11, 0.48), '#FF8FC8'),
        ('Icing', 'Cylinder', (0, 0.08, 0), (0.5, 0.02, 0.5), '#F4F1EA'),
        ('Candle', 'Cylinder', (0, 0.13, 0), (0.04, 0.04, 0.04), l.accent('cake')),
        ('Flame', 'Sphere', (0, 0.19, 0), (0.04, 0.06, 0.04), '*#FFD98A')])
    l.breakable(None, (6, 0.25, 14), (0.8, 0.5, 0.5), [('Cooler', ('RoundedBox', {'size': [0.8, 0.5, 0.5], 'radius': 0.06, 'segments': 2}), (0, 0, 0), (1, 1, 1), '#4F86B8'),
                                                    ('Lid', 'Cube', (0, 0.27, 0), (0.82, 0.06, 0.52), '#F4F1EA')], stars=2, name='Cooler')
    for i in range(4):
        l.prop(f'Chair {i + 1}', 'box', (-10 + (i % 2) * 1.2, 0, 8 + i * 2.5), (0.5, 0.9, 0.5), 5, '#F4F1EA', look=CHAIR, rot=(0, 180, 0))
    for i, c in enumerate(['#FF8FC8', '#FFD23D', '#3D8BFF']):
        # Balloons float on their strings (they fell to the lawn) until something knocks them away.
        l.prop(f'Balloon {i + 1}', 'sphere', (-8 + i * 0.5, 1.2 + 0.25 * i, 26), 0.4, 0.2, c,
               parts=[('String', 'Cylinder', (0, -0.5 - (1.21 + 0.25 * i) / 0.8, 0), (0.03, (1.21 + 0.25 * i) / 0.8, 0.03), '#F4F1EA')],
               body={'_useGravity': False, '_drag': 1.5, '_angularDrag': 1.5})
    l.block('Buffet Table', (-9, 0.4, 16), (1, 0.8, 3), '#F4F1EA')
    l.star_line2('A', 4, (-1, 3), (-4, 9))
    l.star_line2('B', 4, (-6, 14), (-8, 19))
    l.star_line2('C', 5, (-6, 24), (7, 36))
    return l


def raccoon_items1(L):
    l = L('Level_Raccoon_Items1', 'Night Laundromat', (-10, 10), (-6, 40),
          {'ground': '#D9DDE3', 'sky': ('#2A3450', '#A8C9D8'), 'shirts': ['#A8C9D8', '#F2C230', '#7D6B91']},
          4, '#A8C9D8', limit=80, indoor=True, lid=4.5, fog_start=30)
    l.visual('Ceiling', 'Cube', (0, 4.05, 17), (20, 0.1, 46), '#8FA9B8')
    for i, z in enumerate([4, 14, 24, 34]):
        l.visual(f'Ceiling Light {i}', 'Cube', (0, 3.95, z), (0.4, 0.06, 3), '*#F4F6FF')
    l.spawn('door')
    for side, x in (('W', -8.5), ('E', 8.5)):
        for i, z in enumerate([8, 14, 20, 26, 32]):
            front = 0.505 if side == 'W' else -0.505
            l.block(f'Washer {side}{i}', (x, 0.6, z), (1.2, 1.2, 1.2), '#F4F1EA',
                    parts=[('Panel', 'Cube', (front, 0.4, 0), (0.01, 0.14, 0.96), '#A8C9D8'),
                           ('Knob', 'Sphere', (front, 0.4, 0.3), (0.04, 0.08, 0.08), '#2B2D42')])
            l.visual(f'Washer Door {side}{i}', 'Cylinder', (x + (0.61 if side == 'W' else -0.61), 0.65, z), (0.7, 0.02, 0.7), '#2B2D42',
                     rot=(0, 0, 90))
    l.thing('sock', (-4, 0.15, 9), (0.3, 0.3, 0.3), '#FF8FC8', parts=[  # folded, with a tag
        ('Folded', ('RoundedBox', {'size': [0.3, 0.24, 0.3], 'radius': 0.06, 'segments': 2}), (0, -0.030, 0), (1, 1, 1), '#FF8FC8'),
        ('Fold', 'Cube', (0, 0.090, 0), (0.270, 0.01, 0.015), '#F4F1EA'),
        ('Tag', 'Cube', (0.150, 0, 0), (0.02, 0.1, 0.08), l.accent('sock'))])
    l.thing('shirt', (4, 0.15, 16), (0.5, 0.3, 0.4), '#4F86B8', parts=[  # folded, with a tag
        ('Folded', ('RoundedBox', {'size': [0.5, 0.24, 0.4], 'radius': 0.06, 'segments': 2}), (0, -0.030, 0), (1, 1, 1), '#4F86B8'),
        ('Fold', 'Cube', (0, 0.090, 0), (0.450, 0.01, 0.015), '#F4F1EA'),
        ('Tag', 'Cube', (0.250, 0, 0), (0.02, 0.1, 0.08), l.accent('shirt'))])
    l.thing('towel', (-3, 0.15, 23), (0.6, 0.3, 0.5), '#F2C230', parts=[  # folded, with a tag
        ('Folded', ('RoundedBox', {'size': [0.6, 0.24, 0.5], 'radius': 0.06, 'segments': 2}), (0, -0.030, 0), (1, 1, 1), '#F2C230'),
        ('Fold', 'Cube', (0, 0.090, 0), (0.540, 0.01, 0.015), '#F4F1EA'),
        ('Tag', 'Cube', (0.300, 0, 0), (0.02, 0.1, 0.08), l.accent('towel'))])
    # The machine's front is +z: turned round, it faces the door.
    real_prefab(l, 'washer', 'Washer', 'Raccoon/Washer', (0, 0, 37), rot=(0, 180, 0),
                overrides=[{'type': 'Washer', 'fields': {'_tag': 'washer'}}])
    l.breakable(None, (5, 0.3, 6), (0.8, 0.6, 0.8), [('Basket', 'Cylinder', (0, 0, 0), (0.8, 0.3, 0.8), '#C08A52')], stars=2, name='Laundry Basket')
    l.person(None, (-6, 0, 30), 90, look={'shirt': '#7D6B91'})
    l.visual('Puddle', 'Cylinder', (-5, 0.01, 27), (2, 0.01, 2), '#5BC6D9')
    l.water('Puddle Volume', (-5, 0.1, 27), (2, 0.2, 2))
    for i in range(6):
        l.prop(f'Detergent {i + 1}', 'box', (6, 0, 10 + i * 0.5), (0.2, 0.3, 0.2), 1, ['#3D8BFF', '#F2C230'][i % 2], look=ROUNDED,
               parts=[('Cap', 'Cylinder', (0, 0.55, 0), (0.4, 0.1, 0.4), '#F4F1EA')])
    l.prop('Cart 1', 'box', (6, 0, 18), (0.6, 1, 1), 10, '#7D8590', look=PILLOW,
           parts=[('Laundry', 'Sphere', (0, 0.35, 0), (0.8, 0.3, 0.8), '#F4F1EA')] + wheels((-0.52, 0.52), -0.45, 0.3, 0.12))
    l.prop('Cart 2', 'box', (6, 0, 26), (0.6, 1, 1), 10, '#7D8590', look=PILLOW,
           parts=[('Laundry', 'Sphere', (0, 0.35, 0), (0.8, 0.3, 0.8), '#FF8FC8')] + wheels((-0.52, 0.52), -0.45, 0.3, 0.12))
    l.prop('Mop Bucket', 'cyl', (6, 0, 30), (0.4, 0.4), 3, '#F2C230', look=BUCKET,
           parts=[('Mop', 'Cylinder', (0.1, 2.5, 0), (0.08, 2.2, 0.08), '#C08A52', (0, 0, 8))])
    l.block('Folding Table', (-5, 0.45, 15), (1, 0.9, 2.5), '#8FA9B8')
    l.star_line2('A', 4, (-1, 3), (-3, 7))
    l.star_line2('B', 4, (-2, 11), (3, 14))
    l.star_line2('C', 4, (2, 18), (-2, 21))
    l.star_line2('D', 4, (-2, 26), (0, 33))
    return l


ALL = [strike1, strike2, strike3, town, forest, demolition, electric1, electric2, explosion1,
       raccoon1, raccoon_save1, raccoon_party, raccoon_items1]
