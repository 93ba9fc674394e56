#!/usr/bin/env bash
# Builds Kelvaran if needed and starts it. The user records and drill files are kept in
# ~/.local/share/kelvaran, which is created on first use.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/setup.sh" "$root/build"
data="${XDG_DATA_HOME:-$HOME/.local/share}/kelvaran"
mkdir -p "$data"
cd "$data"
exec "$root/build/kelvaran" "$@"
