#!/usr/bin/env bash
# Runs one fuzz target for a few seconds over its seed corpus, as a test:
# a fixed seed and a fresh working corpus each time, so a run repeats what
# the last one did for the same code. A crash leaves its input in $3.
# Usage: run-briefly.sh <fuzz target> <seed corpus folder> <artifact folder>
set -euo pipefail
work="$(mktemp -d "${TMPDIR:-/tmp}/kivo-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
mkdir -p "$3"
"$1" -seed=1 -max_total_time=4 -timeout=30 -rss_limit_mb=2048 -artifact_prefix="$3/" "$work" "$2"
