#!/usr/bin/env bash
# Builds Kelvaran if needed and starts it. The tutor keeps the user records and drill files
# in ${XDG_DATA_HOME:-~/.local/share}/kelvaran (made on first use), or in --data-dir DIR.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The program alone: the tests and benchmarks are built by scripts/test.sh.
KELVARAN_TARGET=kelvaran "$root/scripts/setup.sh" "$root/build"
exec "$root/build/kelvaran" "$@"
