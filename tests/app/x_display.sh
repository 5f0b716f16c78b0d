# Sourced by the program tests: a virtual X display of the test's own and the window
# searches on it. Needs $work (a scratch folder) and a fail function from the caller.

xvfb_pid=""

# Starts Xvfb on a free display number and exports DISPLAY for it.
start_display() {
    Xvfb -displayfd 5 -screen 0 1024x768x24 -nolisten tcp 5>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        sleep 0.1
    done
    [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    export DISPLAY=":$(head -n 1 "$work/display")"
}

# Waited for, so that no later display server takes this one's number while it still
# removes its socket.
stop_display() {
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
        xvfb_pid=""
    fi
}

# The window id of the only visible window whose caption matches, waiting up to 20 s.
# Asked afresh every tenth of a second: one search can end early with an X error when
# another window goes away while it is being looked at (the dialog closing, say).
find_window() {
    local id deadline=$((SECONDS + 20))
    while :; do
        id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1 || true)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# Waits until no visible window has the caption any more.
wait_gone() {
    for _ in $(seq 100); do
        xdotool search --onlyvisible --name "$1" >/dev/null 2>&1 || return 0
        sleep 0.1
    done
    fail "the window \"$1\" is still shown"
}
