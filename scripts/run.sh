#!/usr/bin/env bash
# Installs what is missing, builds everything with the default preset and
# starts the host stand-in on the sample wiring file. Arguments go to qx2fcon.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset default
cmake --build --preset default -j "$(nproc)"
sample=build/default/sample/sample.wirf
if [ -x build/default/host/qx2fcon ]; then
  if [ $# -eq 0 ]; then set -- "$sample"; fi
  exec build/default/host/qx2fcon "$@"
fi
echo "built; the host stand-in is not part of this build yet"
