#!/bin/sh
# Runs a window test on the display it was given, or else on a virtual X server of its own.
if [ -n "$DISPLAY" ]; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1280x1024x24 +extension GLX" "$@"
