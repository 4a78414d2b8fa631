#!/usr/bin/env bash
# Runs a command with a TMPDIR and an XDG_RUNTIME_DIR of its own, made fresh
# and removed when it ends, so that tests running side by side (and two test
# runs on one machine) share no temporary files, sockets or runtime state.
#
#   own_dirs.sh COMMAND [ARG...]
set -euo pipefail
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -m 700 "$work/tmp" "$work/runtime"
status=0
TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" "$@" || status=$?
exit "$status"
