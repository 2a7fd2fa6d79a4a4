#!/usr/bin/env bash
# Runs a benchmark from a copy in a fresh temporary folder, with
# KIVO_SOURCE_DIR unset: what a build folder outside the source tree gives.
# Usage: run-elsewhere.sh <benchmark> [ARGS...]
set -euo pipefail
elsewhere="$(mktemp -d "${TMPDIR:-/tmp}/kivo-bench.XXXXXX")"
trap 'rm -rf "$elsewhere"' EXIT
program="$elsewhere/build/bench/$(basename "$1")"
mkdir -p "$(dirname "$program")"
cp "$1" "$program"
shift
cd "$elsewhere"
env -u KIVO_SOURCE_DIR "$program" "$@"
