"""The include check on small trees of its own: each fault it exists for is
found, and a tree that keeps its layers passes."""

import sys
import tempfile
import unittest
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from check_includes import check  # noqa: E402

# Three floors: base, then core/a and core/b beside each other, then top.
MAP = """\
library base base
links base Some::External
kernels base base/Fast.cpp
library core_a core/a
links core_a base
kernels core_a
library core_b core/b
links core_b base
kernels core_b
library top top
links top core_a core_b
kernels top
"""

LAYERED = {
    "base/Picture.h": "#pragma once\n#include <vector>\n",
    "base/Picture.cpp": '#include "base/Picture.h"\n',
    "base/Fast.h": "#pragma once\n",
    "base/Fast.cpp": '#include "base/Fast.h"\n#include "bitmap/CpuDispatch.h"\n',
    "core/a/Rule.h": '#pragma once\n#include "base/Picture.h"\n',
    "core/a/Rule.cpp": '#include "core/a/Rule.h"\n',
    "core/b/Other.h": '#pragma once\n#include "base/Picture.h"\n',
    "top/Window.cpp": '#include "core/a/Rule.h"\n#include "core/b/Other.h"\n',
}


class IncludeCheck(unittest.TestCase):
    def problems(self, changes):
        files = dict(LAYERED, **changes)
        with tempfile.TemporaryDirectory() as folder:
            src = Path(folder) / "src"
            for name, text in files.items():
                if text is None:
                    continue
                (src / name).parent.mkdir(parents=True, exist_ok=True)
                (src / name).write_text(text)
            (Path(folder) / "layering.txt").write_text(MAP)
            return check(src, Path(folder) / "layering.txt")

    def assertOneProblem(self, changes, *words):
        problems = self.problems(changes)
        self.assertEqual(len(problems), 1, problems)
        for word in words:
            self.assertIn(word, problems[0])

    def test_layered_tree_passes(self):
        self.assertEqual(self.problems({}), [])

    def test_include_up_fails(self):
        self.assertOneProblem({"base/Picture.cpp": '#include "base/Picture.h"\n#include "top/Menu.h"\n',
                               "top/Menu.h": "#pragma once\n"},
                              "base/Picture.cpp", '"top/Menu.h"', "up or sideways")

    def test_include_sideways_in_a_header_fails(self):
        # Only top includes Other.h, and top reaches core_a: the build would not see it.
        self.assertOneProblem({"core/b/Other.h": '#pragma once\n#include "core/a/Rule.h"\n'},
                              "core/b/Other.h", "core_a", "core_b does not link")

    def test_files_including_each_other_fail_also_through_a_third(self):
        problems = self.problems({
            "core/a/One.h": '#pragma once\n#include "core/a/Two.h"\n',
            "core/a/Two.h": '#pragma once\n#include "core/a/Three.h"\n',
            "core/a/Three.h": "#pragma once\n",
            "core/a/Three.cpp": '#include "core/a/Three.h"\n#include "core/a/One.h"\n',
        })
        self.assertEqual(problems, ["files that include each other, directly or through others: "
                                    "core/a/One, core/a/Three, core/a/Two"])

    def test_a_source_and_its_header_count_as_one_file(self):
        # Picture.cpp -> Fast.h and Fast.cpp -> Picture.h: the two files depend on each other.
        problems = self.problems({"base/Picture.cpp": '#include "base/Picture.h"\n#include "base/Fast.h"\n',
                                  "base/Fast.cpp": '#include "base/Fast.h"\n#include "base/Picture.h"\n'
                                                   '#include "bitmap/CpuDispatch.h"\n'})
        self.assertEqual(problems, ["files that include each other, directly or through others: "
                                    "base/Fast, base/Picture"])

    def test_dispatching_source_outside_the_kernels_fails(self):
        dispatching = '#include "core/a/Rule.h"\n#if defined(GAZOU_BASELINE_ONLY)\n#endif\n'
        self.assertOneProblem({"core/a/Rule.cpp": dispatching}, "core/a/Rule.cpp", "not among the KERNELS")

    def test_kernel_without_dispatch_fails(self):
        self.assertOneProblem({"base/Fast.cpp": '#include "base/Fast.h"\n'}, "base/Fast.cpp", "built twice")

    def test_file_of_no_library_fails(self):
        self.assertOneProblem({"stray/Thing.cpp": "int x;\n"}, "stray/Thing.cpp", "in no library")


if __name__ == "__main__":
    unittest.main()
