"""The README's Python examples give the results they show: each ```python block of its section on
the Python module that starts with `>>> import nct` (the others need SciPy), run as a doctest, as
scripts/package-check.sh runs them against the installed package."""

import doctest
from pathlib import Path

import pytest

README = Path(__file__).resolve().parents[2] / "README.md"


def examples():
    section = README.read_text().split("\n## Python module\n", 1)[1].split("\n## ", 1)[0]
    blocks = [block.split("```", 1)[0] for block in section.split("```python\n")[1:]]
    return [pytest.param(block, id=f"example{number}")
            for number, block in enumerate((b for b in blocks if b.startswith(">>> import nct")), 1)]


@pytest.mark.parametrize("text", examples())
def test_readme_example(text):
    runner = doctest.DocTestRunner()
    runner.run(doctest.DocTestParser().get_doctest(text, {}, "README", str(README), 0))
    assert runner.tries > 0 and runner.failures == 0
