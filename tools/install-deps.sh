#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing; any further
# package names given as arguments too. fonts-liberation2 gives the printed sheet a face
# with Arial's metrics.
set -euo pipefail
packages=(qt6-base-dev qt6-base-private-dev qt6-qpa-plugins qt6-charts-dev libqt6opengl6-dev libgl-dev libgtest-dev fonts-liberation2 cmake g++ make "$@")
# A name is there when an installed package has it or Provides it: from Debian 13 on,
# libqt6opengl6-dev is only a name qt6-base-dev provides ("libqt6opengl6-dev (= 6.8.2...)").
declare -A have
while read -r status names; do
  [ "$status" = installed ] || continue
  for name in $names; do have[$name]=1; done
done < <(dpkg-query -W -f='${db:Status-Status} ${Package} ${Provides}\n' | sed 's/([^)]*)//g; s/,/ /g')
missing=()
for p in "${packages[@]}"; do
  [ -n "${have[$p]:-}" ] || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
