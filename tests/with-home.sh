#!/bin/sh
# Runs a test with a home folder and configuration folders of its own, removed after it: no test reads the
# settings of whoever runs the suite, or leaves a file in their home folder (the toolkit's file dialog, for
# one, keeps its last folder under the configuration folder).
home=$(mktemp -d "${TMPDIR:-/tmp}/orvane-home.XXXXXX") || exit 1
trap 'rm -rf "$home"' EXIT
trap 'exit 143' TERM INT
HOME=$home
XDG_CONFIG_HOME=$home/.config
XDG_DATA_HOME=$home/.local/share
XDG_CACHE_HOME=$home/.cache
XDG_STATE_HOME=$home/.local/state
export HOME XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME
"$@"
