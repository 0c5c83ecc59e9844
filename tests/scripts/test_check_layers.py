#!/usr/bin/env python3
"""The layer checker on small trees: each bad include fails with its place."""
import os
import re
import subprocess
import sys
import tempfile
import unittest

REPO = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..")
SCRIPT = os.path.join(REPO, "scripts", "check_layers.py")


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


def run(files):
    """Runs the checker over a tree of {path: text}; returns (exit code, output lines)."""
    with tempfile.TemporaryDirectory() as root:
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True)
        return done.returncode, done.stdout.splitlines()


class IncludeCases(unittest.TestCase):
    CASES = [
        # (file, include, allowed)
        ("platform/word/a.cpp", "platform/system/system.h", True),
        ("platform/ui/a.cpp", "platform/runtime/failure.h", True),
        ("platform/runtime/a.cpp", "platform/word/word.h", False),
        ("platform/word/a.cpp", "core/preferences.h", False),
        # The platform's layers among themselves.
        ("platform/db/a.cpp", "platform/system/registry.h", True),
        ("platform/word/a.cpp", "platform/mathlayout/box.h", True),
        ("platform/latex/export/a.cpp", "platform/mathlayout/eq.h", True),
        ("platform/word/a.cpp", "platform/word/docx.h", True),
        ("platform/system/a.cpp", "platform/db/db.h", False),
        ("platform/mathlayout/a.cpp", "platform/latex/latex.h", False),
        ("platform/ui/a.cpp", "platform/word/word.h", False),
        ("platform/runtime/a.cpp", "platform/system/system.h", False),
        ("platform/word/a.cpp", "platform/db/db.h", False),
        ("platform/system/a.cpp", "platform/script/program.h", False),
        ("core/a.cpp", "platform/word/word.h", True),
        ("core/a.cpp", "formula/services.h", False),
        ("formula/a.cpp", "core/doc_steps.h", True),
        ("formula/a.cpp", "graph/model/model.h", False),
        ("graph/model/a.cpp", "formula/services.h", True),
        ("graph/model/a.cpp", "formula/insert.h", False),
        ("graph/writer/a.cpp", "graph/model/records.h", True),
        ("graph/writer/a.cpp", "graph/dialog/services.h", False),
        ("graph/dialog/a.cpp", "graph/writer/services.h", True),
        ("graph/dialog/a.cpp", "graph/writer/shapes.h", False),
        ("graph/conics/a.cpp", "graph/dialog/graph_tab.h", True),
        ("graph/conics/a.cpp", "graph/dialog/tab_support.h", True),
        ("graph/conics/a.cpp", "graph/dialog/frm_graph.h", False),
        ("graph/functions/a.cpp", "graph/dialog/item_kinds.h", True),
        ("graph/functions/a.cpp", "graph/dialog/preview.h", False),
        ("graph/conics/a.cpp", "graph/functions/services.h", False),
        ("graph/functions/a.cpp", "graph/conics/conic.h", False),
        ("charts/a.cpp", "graph/model/model.h", True),
        ("charts/a.cpp", "algebra/services.h", False),
        ("algebra/a.cpp", "charts/services.h", True),
        ("algebra/a.cpp", "charts/frm_interval.h", False),
        ("algebra/a.cpp", "formula/services.h", True),
        ("setup/main.cpp", "algebra/frm_equation.h", False),
        ("documents/a.cpp", "formula/services.h", True),
        ("app/main.cpp", "formula/commands.h", True),
        ("app/main.cpp", "graph/conics/conic.h", True),
        ("setup/main.cpp", "app/x.h", False),
        ("tests/core/t.cpp", "app/x.h", True),
        ("bench/b.cpp", "graph/conics/conic.h", True),
        ("formula/a.cpp", "ui_frm_gs.h", True),
    ]

    def test_each_include(self):
        for path, include, allowed in self.CASES:
            with self.subTest(path=path, include=include):
                code, lines = run({path: f'// a file\n#include <vector>\n#include "{include}"\n'})
                if allowed:
                    self.assertEqual((code, lines), (0, []))
                else:
                    self.assertEqual(code, 1)
                    self.assertEqual(len(lines), 1, lines)
                    self.assertTrue(lines[0].startswith(f"{path}:3: "), lines[0])
                    self.assertIn(include, lines[0])


class Trees(unittest.TestCase):
    def test_every_bad_include_is_named_with_its_line(self):
        code, lines = run({
            "core/a.cpp": '#include "core/b.h"\n#include "formula/services.h"\n',
            "core/b.h": "#pragma once\n",
            "graph/conics/c.cpp": '#include "graph/model/model.h"\n\n#include "formula/eq_code.h"\n',
        })
        self.assertEqual(code, 1)
        self.assertEqual(sorted(line.split(": ")[0] for line in lines), ["core/a.cpp:2", "graph/conics/c.cpp:3"])

    def test_a_folder_outside_the_table_is_named(self):
        code, lines = run({"widgets/w.cpp": "int x;\n"})
        self.assertEqual(code, 1)
        self.assertTrue(lines[0].startswith("widgets/w.cpp:1: "), lines)

    def test_a_platform_folder_outside_the_table_is_named(self):
        code, lines = run({"platform/net/n.cpp": '#include "platform/runtime/utf8.h"\n', "platform/loose.cpp": "int x;\n"})
        self.assertEqual(code, 1)
        self.assertEqual(sorted(line.split(": ")[0] for line in lines), ["platform/loose.cpp:1", "platform/net/n.cpp:1"])

    def test_build_trees_are_not_read(self):
        code, lines = run({
            "build-test/core/moc_a.cpp": '#include "formula/services.h"\n',
            "out/CMakeCache.txt": "",
            "out/app/gen.cpp": '#include "formula/insert.h"\n',
        })
        self.assertEqual((code, lines), (0, []))


def repo_text(path):
    with open(os.path.join(REPO, path), encoding="utf-8") as f:
        return f.read()


class ScratchTool(unittest.TestCase):
    """A tool at the charts' rank that draws with the drawing kit alone
    (tests/scratch_tool/scratch_figure.cpp, whose figure a C++ test places in
    the in-process host), checked together with the real headers it uses."""

    KIT = ("core/drawing_kit.h", "core/drawing_kit.cpp", "core/shape_names.h", "graph/writer/services.h")
    SCRATCH = "tests/scratch_tool/scratch_figure.cpp"

    def tree(self, extra=""):
        files = {path: repo_text(path) for path in self.KIT}
        files["charts/scratch_figure.cpp"] = repo_text(self.SCRATCH) + extra
        return files

    def test_it_includes_only_the_kit_and_the_writer_services(self):
        included = {m.group(1) for m in map(INCLUDE.match, repo_text(self.SCRATCH).splitlines()) if m}
        self.assertEqual(included, {"core/drawing_kit.h", "graph/writer/services.h"})

    def test_the_kit_and_the_writer_services_pass_the_check(self):
        self.assertEqual(run(self.tree()), (0, []))

    def test_reaching_past_them_fails(self):
        for include in ("graph/writer/emission.h", "graph/dialog/frm_graph.h", "algebra/services.h"):
            with self.subTest(include=include):
                code, lines = run(self.tree(f'#include "{include}"\n'))
                self.assertEqual(code, 1)
                self.assertEqual(len(lines), 1, lines)
                self.assertTrue(lines[0].startswith("charts/scratch_figure.cpp:"), lines[0])
                self.assertIn(include, lines[0])


if __name__ == "__main__":
    unittest.main()
