"""Writes the JSON lists of an example game's project folder.

Objects are described in Python; their code lives in hand-written files under
`actions/OBJECT/`, named as `vnt dump` names them (KIND_NUMBER_ACTION_ARGUMENT.txt), and the
lists refer to those files, so the code stays readable and editable on its own.
"""

import json
from pathlib import Path

KINDS = ['create', 'destroy', 'alarm', 'step', 'collision', 'keyboard', 'mouse', 'other', 'draw']


class Project:
    def __init__(self, folder):
        self.folder = Path(folder)
        self.sprites, self.backgrounds, self.sounds = [], [], []
        self.scripts, self.objects, self.rooms = [], [], []
        self.next_id = 100001
        self._events = []

    def index(self, kind, name):
        return [entry['name'] for entry in getattr(self, kind)].index(name)

    def sprite(self, name, images, origin=(0, 0), box=None, transparent=True):
        for i, image in enumerate(images):
            image.save(self.folder / 'sprites' / name / f'{i}.png')
        entry = {'name': name, 'XOrigin': origin[0], 'YOrigin': origin[1],
                 'Transparent': transparent, 'Precise': False,
                 'Images': [f'sprites/{name}/{i}.png' for i in range(len(images))]}
        if box:
            entry.update(BBoxLeft=box[0], BBoxTop=box[1], BBoxRight=box[2], BBoxBottom=box[3])
        self.sprites.append(entry)

    def background(self, name, image, transparent=False):
        image.save(self.folder / 'backgrounds' / f'{name}.png')
        self.backgrounds.append({'name': name, 'Transparent': transparent,
                                 'Picture': f'backgrounds/{name}.png'})

    def sound(self, name, kind, extension):
        self.sounds.append({'name': name, 'kind': kind, 'file_type': extension,
                            'file': f'sounds/{name}{extension}'})

    def script(self, name):
        self.code_file(f'scripts/{name}.txt')
        self.scripts.append({'name': name, 'Source': {'file': f'scripts/{name}.txt'}})

    def code_file(self, path):
        if not (self.folder / path).is_file():
            raise SystemExit(f'missing code file {self.folder / path}')
        return {'file': path}

    def object(self, name, sprite=None, solid=False, depth=0, parent=None, events=()):
        """events: (kind, number) pairs, each with one code action in its own file; the
        number of a collision event may be given as the other object's name."""
        entry = {'name': name, 'SpriteIndex': self.index('sprites', sprite) if sprite else -1,
                 'Solid': solid, 'Depth': depth,
                 'ParentIndex': self.index('objects', parent) if parent else -1, 'Events': {}}
        self.objects.append(entry)
        self._events.append((entry, events))

    def _resolve_events(self):
        # Collision numbers name objects that may be defined after the one that collides.
        for entry, events in self._events:
            for kind, number in events:
                if isinstance(number, str):
                    number = self.index('objects', number)
                path = f'actions/{entry["name"]}/{kind}_{number}_0_0.txt'
                action = {'ActionId': 34, 'AppliesTo': -1, 'Relative': False,
                          'Arguments': [self.code_file(path)]}
                entry['Events'].setdefault(kind, []).append({'number': number, 'actions': [action]})
            for kind in entry['Events']:
                entry['Events'][kind].sort(key=lambda event: event['number'])
            entry['Events'] = {k: entry['Events'][k] for k in KINDS if k in entry['Events']}

    def room(self, name, caption, width, height, speed=30, layers=(), views=(), instances=(),
             colour=None):
        entry = {'name': name, 'Caption': caption, 'Speed': speed, 'Width': width,
                 'Height': height, 'BackgroundShowColor': colour is not None,
                 'ViewsEnabled': bool(views), 'Backgrounds': list(layers), 'Views': list(views),
                 'Instances': []}
        if colour is not None:
            entry['BackgroundColor'] = colour[0] + colour[1] * 256 + colour[2] * 65536
        for x, y, obj in instances:
            entry['Instances'].append({'x': x, 'y': y, 'object_index': self.index('objects', obj),
                                       'id': self.next_id})
            self.next_id += 1
        self.rooms.append(entry)

    def write(self, game_id, settings, information):
        self._resolve_events()

        def dump(name, value):
            (self.folder / name).write_text(json.dumps(value, indent=2) + '\n')

        for kind in ('sprites', 'backgrounds', 'sounds', 'scripts', 'objects', 'rooms'):
            dump(f'{kind}.json', getattr(self, kind))
        dump('project.json', {
            'format': 1, 'game_id': game_id, 'mode_word': 2,
            'last_instance_id': self.next_id - 1,
            'room_order': list(range(len(self.rooms))),
            'settings': settings,
            'information': {'color': 16777215, 'text': {'file': information}}})
