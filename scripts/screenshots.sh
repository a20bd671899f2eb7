#!/usr/bin/env bash
# Saves a picture of each page and dialog of the program into docs/screenshots/, under a virtual display.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --target clipharbor screenshots
# A neutral home folder, so the pictures show an ordinary user's folders rather than this machine's.
HOME=/home/user xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" build/program/screenshots docs/screenshots \
  "${1:-English}"
ls docs/screenshots
