#!/usr/bin/env python3
"""Installs the build into a temporary prefix and checks it as a desktop would see it: the
desktop entry is valid and opens game files, game files are recognised by name and by their
first bytes, the manual pages read, and the Debian package holds all of it and names its
dependencies.

usage: desktop_install.py BUILD_DIR MIME_PROBE
"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

EXPECTED_FILES = [
    "usr/bin/vantor", "usr/bin/vnt",
    "usr/share/applications/vantor.desktop",
    "usr/share/mime/packages/vantor.xml",
    "usr/share/icons/hicolor/scalable/apps/vantor.svg",
    "usr/share/icons/hicolor/scalable/mimetypes/application-x-vantor-game.svg",
    "usr/share/man/man6/vantor.6.gz", "usr/share/man/man1/vnt.1.gz",
    "usr/share/games/vantor/demo.vnt",
    "usr/share/doc/vantor/README.md", "usr/share/doc/vantor/docs/player.md",
    "usr/share/doc/vantor/docs/authoring.md", "usr/share/doc/vantor/docs/vnt-play.md",
    "usr/share/doc/vantor/docs/project-format.md", "usr/share/doc/vantor/docs/language.md",
    "usr/share/doc/vantor/docs/reference/index.md",
    "usr/share/doc/vantor/docs/reference/functions.md",
]
GAME_TYPE = "application/x-vantor-game"

faults = []


def check(condition, what):
    if not condition:
        faults.append(what)


def run(args, **kw):
    return subprocess.run(args, capture_output=True, text=True, **kw)


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    build, probe = (os.path.abspath(p) for p in sys.argv[1:])
    with tempfile.TemporaryDirectory() as work:
        prefix = os.path.join(work, "usr")
        installed = run(["cmake", "--install", build, "--prefix", prefix])
        check(installed.returncode == 0, f"cmake --install failed: {installed.stderr}")

        vnt = os.path.join(prefix, "bin/vnt")
        for option, expected in [("--version", "vnt (Vantor) "), ("--help", "usage: vnt ")]:
            shown = run([vnt, option])
            check(shown.returncode == 0 and shown.stdout.startswith(expected) and
                  not shown.stderr, f"vnt {option}: status {shown.returncode}, "
                  f"output {shown.stdout!r}, errors {shown.stderr!r}")

        entry = os.path.join(prefix, "share/applications/vantor.desktop")
        valid = run(["desktop-file-validate", entry])
        check(valid.returncode == 0 and not valid.stdout.strip(),
              f"desktop-file-validate: {valid.stdout}{valid.stderr}")
        with open(entry) as f:
            lines = f.read().splitlines()
        for line in ["Exec=env VANTOR_WORKING_FOLDER=game vantor %f", "Categories=Game;", f"MimeType={GAME_TYPE};"]:
            check(line in lines, f"the desktop entry lacks {line}")

        # The install brought the desktop's caches up to date itself.
        mime = os.path.join(prefix, "share/mime")
        check(os.path.exists(os.path.join(mime, "mime.cache")), "the install left no mime.cache")
        check(os.path.exists(os.path.join(prefix, "share/applications/mimeinfo.cache")),
              "the install left no mimeinfo.cache for the desktop entry")

        # Every page an installed page links to is installed.
        docs = os.path.join(prefix, "share/doc/vantor")
        for folder, _, files in os.walk(docs):
            for name in files:
                if not name.endswith(".md"):
                    continue
                with open(os.path.join(folder, name)) as f:
                    for link in re.findall(r"\]\(([^)#]+)\)", f.read()):
                        if "://" in link:
                            continue
                        check(os.path.exists(os.path.join(folder, link)),
                              f"{os.path.relpath(os.path.join(folder, name), docs)} links to "
                              f"{link}, which is not installed")
        demo = os.path.join(prefix, "share/games/vantor/demo.vnt")
        renamed = os.path.join(work, "a game without its extension")
        shutil.copy(demo, renamed)
        text = os.path.join(work, "notes.txt")
        with open(text, "w") as f:
            f.write("not a game\n")
        cheat = os.path.join(work, "text-named-like-a-game")
        with open(cheat, "wb") as f:
            f.write(b"\x92\xd5\x12\x00 almost the number")
        env = dict(os.environ, XDG_DATA_DIRS=os.path.join(prefix, "share"),
                   XDG_DATA_HOME=os.path.join(work, "data-home"))
        types = run([probe, demo, renamed, text, cheat], env=env).stdout.split()
        check(types[:2] == [GAME_TYPE, GAME_TYPE], f"game files seen as {types[:2]}")
        check(GAME_TYPE not in types[2:], f"other files seen as {types[2:]}")

        for page in ["man6/vantor.6.gz", "man1/vnt.1.gz"]:
            shown = run(["man", "-l", os.path.join(prefix, "share/man", page)],
                        env=dict(os.environ, MANWIDTH="80"))
            check(shown.returncode == 0 and "SYNOPSIS" in shown.stdout and
                  "@VERSION@" not in shown.stdout, f"man {page}: {shown.stderr}")
            plain = run(["col", "-b"], input=shown.stdout).stdout
            # A command's synopsis stays on its line: none is cut after an open bracket.
            for line in plain.splitlines():
                check(line.count("[") == line.count("]"),
                      f"man {page}: a line breaks inside brackets: {line.strip()!r}")
            if page.startswith("man6"):
                check("1 when the game file could not be loaded" in " ".join(plain.split()),
                      f"man {page}: the exit statuses are not the real ones")

        packaged = run(["cpack", "-G", "DEB", "--config",
                        os.path.join(build, "CPackConfig.cmake"), "-B", work])
        check(packaged.returncode == 0, f"cpack: {packaged.stdout[-800:]}{packaged.stderr}")
        debs = [f for f in os.listdir(work) if f.startswith("vantor_") and f.endswith(".deb")]
        check(len(debs) == 1, f"packages made: {debs}")
        if debs:
            deb = os.path.join(work, debs[0])
            listing = run(["dpkg-deb", "-c", deb]).stdout
            names = {line.split()[-1].lstrip("./") for line in listing.splitlines()}
            for name in EXPECTED_FILES:
                check(name in names, f"the package lacks {name}")
            depends = run(["dpkg-deb", "-f", deb, "Depends"]).stdout
            for package in ["libqt6widgets6", "libopenal1", "libsndfile1", "libfluidsynth3",
                            "timgm6mb-soundfont", "fonts-liberation2"]:
                check(package in depends, f"the package does not depend on {package}")
    for fault in faults:
        print("FAILED: " + fault)
    print("ok" if not faults else f"{len(faults)} faults")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
