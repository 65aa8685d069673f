#!/usr/bin/env python3
"""scripts/check-layers on small trees: each fault it must catch, and a clean tree it must pass."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers")

# A clean tree: every arrow points down the order.
CLEAN = {
    "engine/core/scene.h": '#include <vector>\n',
    "game/core/cash.h": '#include "engine/core/scene.h"\n#include "game/time/clock.h"\n',
    "game/time/clock.h": '#include "game/ui/format.h"\n',
    "game/ui/format.h": "",
    "game/lot/tiles.h": '#include "game/core/cash.h"\n',
    "game/vehicles/car.cpp": '#include "game/lot/tiles.h"\n#include "game/vehicles/car.h"\n',
    "game/vehicles/car.h": "",
    "game/flow/save.cpp": '#include "game/vehicles/car.h"\n#include <nlohmann/json.hpp>\n',
    "game/scenes/town.cpp": '#include "game/flow/save.h"\n',
    "app/main.cpp": '#include <SDL.h>\n#include "game/scenes/town.h"\n',
}


def run(files, *args):
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w") as f:
                f.write(text)
        p = subprocess.run(
            [sys.executable, SCRIPT, "--root", root, *args], capture_output=True, text=True, timeout=60
        )
        return p.returncode, p.stdout, p.stderr


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        rc, out, err = run(CLEAN)
        self.assertEqual(rc, 0, err)
        self.assertIn("no cycle", out)

    def test_each_fault_fails_and_names_the_file(self):
        cases = [
            ("engine into game", "engine/core/scene.h", '#include "game/core/cash.h"\n', "the engine includes"),
            ("engine into app", "engine/core/scene.h", '#include "app/gl.h"\n', "the engine includes"),
            ("game into SDL", "game/lot/tiles.h", "#include <SDL.h>\n", "the game includes SDL.h"),
            ("game into SDL2/", "game/lot/tiles.h", "#include <SDL2/SDL_mixer.h>\n", "the game includes"),
            ("game into GL", "game/lot/tiles.h", "#include <GL/glcorearb.h>\n", "the game includes"),
            ("game into ImGui", "game/lot/tiles.h", '#include "imgui.h"\n', "the game includes imgui.h"),
            ("game into stb", "game/lot/tiles.h", "#include <stb_image_write.h>\n", "the game includes"),
            ("game into app", "game/lot/tiles.h", '#include "app/renderer.h"\n', "the game includes"),
            ("an include up the order", "game/lot/tiles.h", '#include "game/vehicles/car.h"\n',
             "game/lot includes game/vehicles, a higher folder"),
            ("core into a subsystem", "game/core/cash.h", '#include "game/lot/tiles.h"\n',
             "game/core includes game/lot"),
            ("peers", "game/ui/format.h", '#include "game/dmon/dmon.h"\n', "game/ui includes game/dmon, a peer"),
            ("a folder without a line", "game/weatherish/rain.cpp", '#include "game/core/cash.h"\n',
             "game/weatherish: not in the order"),
            ("a source outside a folder", "game/loose.cpp", "", "outside a folder"),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name):
                files = dict(CLEAN)
                files[path] = files.get(path, "") + text
                rc, _, err = run(files)
                self.assertEqual(rc, 1, name)
                self.assertIn(expected, err)
                self.assertIn(path if path.startswith(("engine", "game/loose")) else path.split("/")[1], err)

    def test_a_cycle_is_named(self):
        files = dict(CLEAN)
        files["game/lot/tiles.h"] += '#include "game/vehicles/car.h"\n'
        rc, out, err = run(files, "--graph")
        self.assertEqual(rc, 1)
        self.assertIn("cycle among game/lot, game/vehicles", err)
        self.assertIn("lot <-> vehicles", out)

    def test_graph_lists_folders_top_to_bottom_with_counts(self):
        rc, out, _ = run(CLEAN, "--graph")
        self.assertEqual(rc, 0)
        lines = [l.split()[0] for l in out.splitlines()[1:] if l.startswith("  ")]
        self.assertEqual(lines, ["scenes", "flow", "vehicles", "lot", "core", "time", "ui"])
        self.assertIn("vehicles   -> lot 1", out)
        self.assertIn("cycles: none", out)

    def test_a_folder_to_come_may_be_absent_and_then_lands_in_its_place(self):
        files = dict(CLEAN)
        files["game/services/car_wash.cpp"] = '#include "game/vehicles/car.h"\n#include "game/core/cash.h"\n'
        self.assertEqual(run(files)[0], 0)
        files["game/vehicles/car.cpp"] += '#include "game/services/car_wash.h"\n'
        self.assertEqual(run(files)[0], 1)

    def test_bad_arguments_show_the_usage(self):
        rc, _, err = run(CLEAN, "--nonsense")
        self.assertEqual(rc, 2)
        self.assertIn("--graph", err)


if __name__ == "__main__":
    unittest.main(verbosity=2)
