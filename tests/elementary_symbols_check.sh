#!/usr/bin/env bash
# Fails if the calculator's method (or the platform's elementary functions) calls the C library's
# exponential, logarithm or power, or uses an x87 transcendental instruction, whose last bits differ
# between makes of processor.
#   tests/elementary_symbols_check.sh METHOD_LIBRARY PLATFORM_LIBRARY
set -euo pipefail
method=$1
platform=$2
status=0
for library in "$method" "$platform"; do
  undefined=$(nm -u "$library" | awk '{ print $NF }')
  calls=$(grep -E '^(__)?(exp|exp2|expm1|log|log2|log10|log1p|pow)(f|l|f64x)?(_finite)?(@.*)?$' <<<"$undefined" || true)
  instructions=$(objdump -d --no-show-raw-insn "$library" |
    grep -E '[[:space:]](f2xm1|fyl2x|fyl2xp1|fscale|fsin|fcos|fsincos|fptan|fpatan)([[:space:]]|$)' || true)
  if [ -n "$calls" ]; then
    echo "$library calls the C library's elementary functions:" $calls
    status=1
  fi
  if [ -n "$instructions" ]; then
    echo "$library uses x87 transcendental instructions:"
    echo "$instructions"
    status=1
  fi
done
# The method's own exp, ln and power are the platform's.
method_calls=$(nm -u "$method")
for name in _ZN3nct8platform3expEe _ZN3nct8platform2lnEe _ZN3nct8platform5powerEee; do
  if ! grep -qF "$name" <<<"$method_calls"; then
    echo "$method does not call $name"
    status=1
  fi
done
[ "$status" -ne 0 ] || echo "no C library exp, log or pow and no x87 transcendental instruction"
exit "$status"
