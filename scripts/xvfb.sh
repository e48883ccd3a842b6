# A virtual X server for the scripts that run the game or its tests headless. Source it,
# then call xvfb_ensure (a server only when no DISPLAY is set) or xvfb_start (always one).
# It installs an EXIT trap that stops the server; a script with an EXIT trap of its own
# calls xvfb_stop from that trap instead.

xvfb_pid=
xvfb_log=

xvfb_stop() {
  if [[ -n "$xvfb_pid" ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  xvfb_pid=
  [[ -n "$xvfb_log" ]] && rm -f "$xvfb_log"
  xvfb_log=
  return 0
}

# xvfb_wait DISPLAY: waits until the server answers, or until it died. A loaded machine
# can take seconds to bring one up, so the deadline is generous.
xvfb_wait() {
  local deadline=$((SECONDS + 30))
  while ((SECONDS < deadline)); do
    kill -0 "$xvfb_pid" 2>/dev/null || return 1
    if DISPLAY=$1 xdpyinfo >/dev/null 2>&1; then
      kill -0 "$xvfb_pid" 2>/dev/null
      return
    fi
    sleep 0.1
  done
  return 1
}

# xvfb_start [SCREEN] [DISPLAY]: starts a server with the screen SCREEN (default
# 1280x1024x24) on DISPLAY, or on the first free display from :50, and exports DISPLAY.
xvfb_start() {
  local screen=${1:-1280x1024x24} wanted=${2:-} candidates n
  if [[ -n "$wanted" ]]; then
    candidates=("${wanted#:}")
  else
    mapfile -t candidates < <(seq 50 199)
  fi
  xvfb_log=$(mktemp)
  trap xvfb_stop EXIT
  for n in "${candidates[@]}"; do
    # A display in use would answer for the server we failed to start.
    if [[ -e "/tmp/.X$n-lock" || -e "/tmp/.X11-unix/X$n" ]]; then
      [[ -n "$wanted" ]] && echo "xvfb.sh: display $wanted is in use" >&2
      continue
    fi
    # -noreset: by default the server resets whenever its last client leaves, and a
    # client that connects during the reset is dropped; between tests that happens often.
    Xvfb ":$n" -screen 0 "$screen" -nolisten tcp -noreset >"$xvfb_log" 2>&1 &
    xvfb_pid=$!
    if xvfb_wait ":$n"; then
      export DISPLAY=":$n"
      return 0
    fi
    # Taken by a server that started since the check, or broken: try the next one.
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=
  done
  echo "xvfb.sh: Xvfb did not start${wanted:+ on $wanted}" >&2
  if [[ -s "$xvfb_log" ]]; then cat "$xvfb_log" >&2; fi
  return 1
}

# xvfb_ensure [SCREEN]: a server of our own unless the caller already has a display.
xvfb_ensure() {
  [[ -n "${DISPLAY:-}" ]] && return 0
  xvfb_start "$@"
}
