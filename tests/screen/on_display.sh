#!/usr/bin/env bash
# Runs a command on a display of its own: a fresh Xvfb of the given size,
# with openbox managing its windows when asked, so the same check runs as a
# player sees it with a window manager and without one. The command gets
# its own TMPDIR and XDG_RUNTIME_DIR.
#
#   on_display.sh [--wm] WIDTHxHEIGHT COMMAND [ARG...]
set -euo pipefail
wm=0
if [ "${1:-}" = --wm ]; then wm=1; shift; fi
size=$1
shift

work=$(mktemp -d)
mkdir -m 700 "$work/tmp" "$work/runtime"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
pids+=($!)
# The display's number comes as a whole line once the server takes clients.
for _ in $(seq 200); do
  grep -q . "$work/display" 2>/dev/null && [ "$(tail -c1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ] && break
  sleep 0.05
done
grep -q . "$work/display" || { echo "on_display: Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -n1 "$work/display")"
# Answering before anything else connects to it.
for _ in $(seq 100); do
  xprop -root >/dev/null 2>&1 && break
  sleep 0.05
done

if ((wm)); then
  # The manager is up once it has named itself on the root window; one that
  # could not start (a busy machine) is started again.
  for attempt in 1 2 3; do
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 200); do
      xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break 2
      kill -0 "${pids[-1]}" 2>/dev/null || break
      sleep 0.05
    done
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "on_display: openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }
  export MJ_WINDOW_MANAGER=openbox
  # A check may hold the manager still (SIGSTOP) to see the client cope
  # with one that has not yet done what it was asked.
  export MJ_WINDOW_MANAGER_PID=${pids[-1]}
fi

TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" "$@" &
pids+=($!)
rc=0
wait "${pids[-1]}" || rc=$?
exit "$rc"
