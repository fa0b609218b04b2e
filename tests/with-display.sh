#!/bin/sh
# Runs a window test on a virtual X server of its own, so the windows of tests running side by side never
# take each other's focus or activation. The server picks a free display number itself (-displayfd), so
# parallel starts cannot collide. Without Xvfb the test uses the display it was given.
if ! command -v Xvfb >/dev/null 2>&1; then
  exec "$@"
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 +extension GLX -nolisten tcp -noreset 3>"$tmp/display" \
  >"$tmp/xvfb.log" 2>&1 &
xpid=$!
i=0
while [ ! -s "$tmp/display" ]; do
  i=$((i + 1))
  if [ $i -gt 300 ] || ! kill -0 $xpid 2>/dev/null; then
    echo "with-display: the virtual X server did not start" >&2
    cat "$tmp/xvfb.log" >&2
    kill $xpid 2>/dev/null
    exit 1
  fi
  sleep 0.1
done
export DISPLAY=":$(head -n 1 "$tmp/display")"
# ORVANE_WM=openbox runs the test under a window manager, whose frames and title font change what fits and
# where a restored window lands; the test starts once the manager has taken the screen.
wmpid=""
if [ -n "$ORVANE_WM" ]; then
  if ! command -v "$ORVANE_WM" >/dev/null 2>&1; then
    echo "with-display: window manager $ORVANE_WM is not installed" >&2
    kill $xpid 2>/dev/null
    exit 1
  fi
  "$ORVANE_WM" >"$tmp/wm.log" 2>&1 &
  wmpid=$!
  i=0
  until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    i=$((i + 1))
    if [ $i -gt 300 ] || ! kill -0 $wmpid 2>/dev/null; then
      echo "with-display: the window manager did not start" >&2
      cat "$tmp/wm.log" >&2
      kill $wmpid $xpid 2>/dev/null
      exit 1
    fi
    sleep 0.1
  done
fi
"$@"
rc=$?
[ -n "$wmpid" ] && kill $wmpid 2>/dev/null
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
exit $rc
