#!/bin/sh
# Installs, only when missing, every Debian package listed in packages.txt.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
missing=""
for p in $(grep -v '^#' "$here/packages.txt"); do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing="$missing $p"
  fi
done
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO=sudo
export DEBIAN_FRONTEND=noninteractive
if [ -n "$missing" ]; then
  echo "Installing:$missing"
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends $missing
fi
# The tests run the programs under a Russian and a German desktop locale (decimal commas) as well as C:
# generate those locales where the machine lacks them.
need=""
for l in ru_RU de_DE; do
  locale -a 2>/dev/null | grep -qi "^$l\.utf-\?8$" || need="$need $l"
done
if [ -n "$need" ]; then
  for l in $need; do
    grep -q "^$l.UTF-8 UTF-8" /etc/locale.gen 2>/dev/null ||
      echo "$l.UTF-8 UTF-8" | $SUDO tee -a /etc/locale.gen >/dev/null
  done
  $SUDO locale-gen
fi
