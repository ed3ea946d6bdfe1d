#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when missing; any further
# package names given as arguments too. fonts-liberation2 gives the printed sheet a face
# with Arial's metrics.
set -euo pipefail
packages=(qt6-base-dev qt6-base-private-dev qt6-qpa-plugins qt6-charts-dev libqt6opengl6-dev libgl-dev libgtest-dev fonts-liberation2 cmake g++ make "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
