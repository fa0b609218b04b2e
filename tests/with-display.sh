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
DISPLAY=":$(head -n 1 "$tmp/display")" "$@"
rc=$?
kill $xpid 2>/dev/null
wait $xpid 2>/dev/null
exit $rc
