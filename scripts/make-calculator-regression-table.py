#!/usr/bin/python3
"""Writes the calculator's regression table: a few thousand varied (t, df, delta) texts with the exact
standard output, standard error and exit status that `nct-probability T DF DELTA` gives for them.

    scripts/make-calculator-regression-table.py BUILT_NCT_PROBABILITY [TABLE]

TABLE defaults to tests/data/calculator_texts.tsv. The inputs come from a fixed seed, so the same
program always writes the same table; rerun it only when a change of a result text is intended.
Each row runs in its own process, in the C locale or in de_DE.UTF-8 (comma as decimal separator,
compiled with localedef into a temporary directory and found through LOCPATH).

Table format, one row a line, seven tab-separated fields:
    locale  t  df  delta  exit-status  standard-output  standard-error
Backslash, tab, newline, carriage return and the other control bytes are written as \\\\, \\t, \\n,
\\r and \\xHH; a field that is not valid UTF-8 has all its bytes above 0x7F written as \\xHH too.
Lines starting with '#' are comments.
"""

import concurrent.futures
import os
import pathlib
import random
import subprocess
import sys
import tempfile

COMMA_LOCALE = "de_DE.UTF-8"
SEED = 11


def escape(data: bytes) -> str:
    try:
        data.decode("utf-8")
        escape_high = False
    except UnicodeDecodeError:
        escape_high = True
    out = []
    for byte in data:
        if byte == 0x5C:
            out.append("\\\\")
        elif byte == 0x09:
            out.append("\\t")
        elif byte == 0x0A:
            out.append("\\n")
        elif byte == 0x0D:
            out.append("\\r")
        elif byte < 0x20 or byte == 0x7F or (escape_high and byte >= 0x80):
            out.append(f"\\x{byte:02X}")
        else:
            out.append(chr(byte))
    text = "".join(out)
    # Non-escaped bytes above 0x7F are valid UTF-8 here; reassemble them into characters.
    return text.encode("latin-1").decode("utf-8") if not escape_high else text


def number_text(rng: random.Random, value: float, separator: str) -> str:
    """`value` written the ways a user might type it."""
    style = rng.randrange(10)
    if style == 0:
        text = repr(value)
    elif style == 1:
        text = f"{value:.{rng.randrange(1, 21)}g}"
    elif style == 2:
        text = f"{value:.{rng.randrange(0, 8)}E}"
    elif style == 3:
        text = f"{value:.{rng.randrange(0, 6)}e}".replace("e+", "e")
    elif style == 4:
        text = f"{value:.{rng.randrange(0, 10)}f}"
    elif style == 5:
        text = f"{value:.{rng.randrange(2, 5)}g}"
    else:
        text = f"{value:.{rng.randrange(3, 16)}g}"
    if "inf" in text or "nan" in text:
        text = repr(value)
    decoration = rng.randrange(12)
    if decoration == 0 and not text.startswith("-"):
        text = "+" + text
    elif decoration == 1:
        text = " " * rng.randrange(1, 3) + text + " " * rng.randrange(0, 3)
    elif decoration == 2 and text.lstrip("+-").startswith("0."):
        sign = text[0] if text[0] in "+-" else ""
        text = sign + text.lstrip("+-")[1:]  # ".5"
    elif decoration == 3 and text.lstrip("+-")[:1].isdigit():
        sign = text[0] if text[0] in "+-" else ""
        text = sign + "00" + text.lstrip("+-")
    return text.replace(".", separator)


def log_uniform(rng: random.Random, low: float, high: float) -> float:
    return 10 ** rng.uniform(low, high)


def signed(rng: random.Random, value: float) -> float:
    return value if rng.random() < 0.5 else -value


def generated_numbers(rng: random.Random):
    """(t, df, delta) as numbers, in groups that reach every path of the computation."""
    rows = []
    # Anywhere in the usual range.
    for _ in range(1300):
        rows.append((rng.uniform(-12, 12), log_uniform(rng, -1.3, 3.5), rng.uniform(-9, 9)))
    # Whole and half-whole degrees of freedom (exact log-gamma products), small whole t and delta.
    for _ in range(350):
        rows.append((rng.randrange(-8, 9) / rng.choice([1, 2, 4]), rng.randrange(1, 60) / rng.choice([1, 2]),
                     rng.randrange(-6, 7) / rng.choice([1, 2])))
    # t < 0 with delta > 0 (and the mirror): small probabilities from 1 - sum, where digits cancel.
    for _ in range(500):
        t = -log_uniform(rng, -1, 1.6)
        delta = rng.uniform(1.5, 11)
        rows.append((t, log_uniform(rng, -1, 3), delta) if rng.random() < 0.75 else (-t, log_uniform(rng, -1, 3), -delta))
    # Near |delta| = 2.5, where the normal tail switches method.
    for _ in range(150):
        rows.append((rng.uniform(-6, 6), log_uniform(rng, -0.5, 2), signed(rng, 2.5 + rng.uniform(-0.05, 0.05))))
    # Large |delta|: slow series, up to the 100-pass limit without convergence.
    for _ in range(350):
        rows.append((rng.uniform(-5, 30), log_uniform(rng, -0.5, 3), signed(rng, rng.uniform(8, 40))))
    # Tiny and huge magnitudes.
    for _ in range(200):
        rows.append((signed(rng, log_uniform(rng, -300, 300)), log_uniform(rng, -300, 300),
                     signed(rng, log_uniform(rng, -300, 3))))
    # Very large df: the incomplete beta series runs into its 100,000-term limit for some.
    for _ in range(50):
        rows.append((rng.uniform(-4, 4), log_uniform(rng, 6.5, 12), rng.uniform(-3, 3)))
    return rows


FIXED_ROWS = [
    ("3.0", "10", "3.0"), ("1", "1", "0"), ("0", "4", "1"), ("5", "10", "12"), ("-2", "5", "1"),
    # Zero and negative degrees of freedom.
    ("3", "0", "3"), ("3", "-0", "3"), ("3", "0.0", "3"), ("3", "0e99", "1"), ("-0", "-0", "-0"),
    ("3", "-1e-5000", "3"), ("3", "-1", "3"), ("3", "-1e-300", "3"), ("1", "-0.0", "-2"),
    # Faults and the edges of the extended range.
    ("1e3000", "10", "3"), ("-1e3000", "10", "3"), ("1", "1", "1e2467"), ("1", "1e4932", "1"),
    ("1e4932", "10", "3"), ("3", "1e4932", "3"), ("3", "10", "-1e4932"), ("1e2466", "10", "3"),
    ("-1e2466", "10", "3"), ("1e2467", "10", "3"), ("3", "10", "1e2466"), ("3", "10", "-1e2466"),
    ("1e-4950", "10", "3"), ("3", "1e-4950", "3"), ("3", "10", "1e-4950"), ("1e-4000", "10", "1"),
    ("-1e-4000", "10", "1"), ("1e2000", "10", "1"), ("-1e2000", "10", "1"), ("1e-2000", "1e-4000", "1"),
    ("3", "1e-300", "1"), ("3", "1e4931", "1"), ("3", "1e4000", "1"), ("0.1", "1e4000", "1"),
    ("3", "1e300", "1"), ("0.5", "1e20", "1"), ("3", "1e20", "1"), ("0.5", "1e10", "1"),
    ("1e4933", "1", "1"), ("1", "1e4933", "1"), ("1", "1", "1e4933"), ("1e-5000", "1e-5000", "1e-5000"),
    ("3", "10", "40"), ("-3", "10", "40"), ("3", "10", "-40"), ("3", "10", "1e-300"),
    # The incomplete beta's 100,000-term limit.
    ("3", "1e9", "1"), ("3", "4294967296", "1"), ("2", "1e9", "-1"), ("-3", "1e9", "1"), ("1", "5e8", "0"),
    ("4", "2e9", "2"), ("0.5", "1e9", "1"), ("3", "1e11", "1"), ("-1", "3e9", "0.5"),
]

ODD_TEXTS = [
    "", " ", "   ", "abc", "x", "1e", "e5", "E", "--1", "+-1", "-+1", "++1", "1.2.3", "1..2", ".", "-.", "+.",
    "+.5", "-.5", "5.", "-5.", ".5e1", "0x10", "0X1p3", "inf", "-inf", "INF", "nan", "NAN", "infinity", "1e+",
    "1e-", "1e+-5", "1E5", "1e05", "1e0000000000000000000005", "1e-0000000000000000000005", "1 2", "1\t2",
    "\t1", "1\t", "\n1", "1\n", "1\r", "１", "３．０", "1,5", "1,", ",5", "1_000", "1'000", "1 000", "一",
    "0001", "000", "-000.000", "+0", "1e4933", "-1e4933", "1e-4952", "1e-5000", "-1e-5000",
    "123456789012345678901234567890", "0.000000000000000000000000000000000001",
    "3.00000000000000000000000000000000000000001", "1e999999999999", "1e-999999999999",
    "3\u00a0", "\u30003", "3 ", " 3", "3d0", "3f", "3L", "+", "-", "e", "1e1e1", "1.e3", ".e3", "0.0e-0",
    "\x7f", "\x01", "\udce3\udc81", "é", "12345678901234567890", "18446744073709551616",
]


def odd_rows(rng: random.Random, separator: str):
    rows = []
    plain = [("3.0", "10", "3.0"), ("-1.5", "2.5", "0.5"), ("2", "7", "-1")]
    for text in ODD_TEXTS:
        for position in range(3):
            base = list(rng.choice(plain))
            base = [b.replace(".", separator) for b in base]
            base[position] = text
            rows.append(tuple(base))
    return rows


def comma_rows(rng: random.Random):
    rows = []
    for t, df, delta in generated_numbers(rng)[::6]:
        rows.append(tuple(number_text(rng, v, ",") for v in (t, df, delta)))
    rows += [tuple(f.replace(".", ",") for f in row) for row in FIXED_ROWS[:20]]
    rows += odd_rows(rng, ",")
    # Full stops are not numbers here.
    rows += [("3.0", "10", "3"), ("3", "10.5", "3"), ("3", "10", "3.0"), ("1,5.2", "3", "3"), ("1.000,5", "3", "3")]
    return rows


def all_rows():
    rng = random.Random(SEED)
    rows = [("C", *row) for row in FIXED_ROWS]
    rows += [("C", *(number_text(rng, v, ".") for v in numbers)) for numbers in generated_numbers(rng)]
    rows += [("C", *row) for row in odd_rows(rng, ".")]
    rows += [(COMMA_LOCALE, *row) for row in comma_rows(rng)]
    unique = []
    seen = set()
    for row in rows:
        if row not in seen:
            seen.add(row)
            unique.append(row)
    return unique


def run_row(program: str, locale_dir: str, row):
    locale, *texts = row
    environment = {"LC_ALL": locale, "LOCPATH": locale_dir}
    completed = subprocess.run([program, *texts], env=environment, capture_output=True, check=False)
    fields = [locale, *texts]
    return "\t".join([*(escape(f.encode("utf-8", "surrogateescape")) for f in fields), str(completed.returncode),
                      escape(completed.stdout), escape(completed.stderr)])


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    program = os.path.abspath(sys.argv[1])
    root = pathlib.Path(__file__).resolve().parent.parent
    table = pathlib.Path(sys.argv[2]) if len(sys.argv) == 3 else root / "tests/data/calculator_texts.tsv"
    rows = all_rows()
    with tempfile.TemporaryDirectory() as locale_dir:
        subprocess.run(["localedef", "-i", "de_DE", "-f", "UTF-8", os.path.join(locale_dir, COMMA_LOCALE)],
                       check=True, capture_output=True)
        with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
            lines = list(pool.map(lambda row: run_row(program, locale_dir, row), rows))
    header = [
        "# The texts of `nct-probability T DF DELTA`, written by scripts/make-calculator-regression-table.py",
        "# and replayed by the calculator_texts test. Fields: locale, t, df, delta, exit status, standard",
        "# output, standard error (escapes: \\\\ \\t \\n \\r \\xHH).",
    ]
    table.parent.mkdir(parents=True, exist_ok=True)
    table.write_text("\n".join(header + lines) + "\n", encoding="utf-8")
    statuses = {}
    for line in lines:
        status = line.split("\t")[4]
        statuses[status] = statuses.get(status, 0) + 1
    print(f"wrote {len(lines)} rows to {table}; exit statuses {dict(sorted(statuses.items()))}")


if __name__ == "__main__":
    main()
