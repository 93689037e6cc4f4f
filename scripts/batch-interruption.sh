#!/usr/bin/env bash
# How fast `nct-probability --cdf --batch` ends on SIGTERM, SIGHUP and SIGINT while its streams are
# always ready: input from a file of LINES (default 20,000,000, enough to outlast the second on 15
# cores) lines "3.0<TAB>10<TAB>3.0", output to a file. The signal is sent one second after the start; the script prints, for each signal and
# each of REPEATS (default 3) runs, the time from kill(2) to the end of the process, the status a
# shell reports, the lines written and whether the output ends with a whole line.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build_dir=${NCT_BUILD_DIR:-$root/build}
lines=${1:-20000000}
repeats=${2:-3}
cmake --build "$build_dir" --target nct-probability >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 - "$build_dir/cli/nct-probability" "$work" "$lines" "$repeats" <<'PYTHON'
import os, signal, subprocess, sys, time
program, work, lines, repeats = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
line = b"3.0\t10\t3.0\n"
with open(f"{work}/input", "wb") as f:
    f.write(line * lines)
expected = b"3.0\t10\t3.0\t0.47276290990071762\t\n"
print(f"input: {lines} lines; signal sent 1 s after the start")
for name in ("SIGTERM", "SIGHUP", "SIGINT"):
    number = getattr(signal, name)
    for _ in range(repeats):
        with open(f"{work}/input", "rb") as source, open(f"{work}/output", "wb") as sink:
            child = subprocess.Popen([program, "--cdf", "--batch"], stdin=source, stdout=sink,
                                     env=dict(os.environ, LC_ALL="C"))
            time.sleep(1)
            sent = time.monotonic()
            child.send_signal(number)
            code = child.wait()
            ended = time.monotonic()
        output = open(f"{work}/output", "rb").read()
        status = 128 - code if code < 0 else code
        whole = len(output) % len(expected) == 0 and output == expected * (len(output) // len(expected))
        print(f"{name:8} {1000 * (ended - sent):7.1f} ms  status {status}  "
              f"{len(output) // len(expected):8} lines  {'whole lines' if whole else 'CUT OR WRONG LINE'}")
PYTHON
