#!/usr/bin/env bash
# Redraws docs/architecture.png, the dependency graph of the product libraries, from
# CMake's --graphviz output of a configured build folder (default: build).
#   tools/architecture-graph.sh [build folder]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$root/tools/graphviz/CMakeGraphVizOptions.cmake" "$build/"
cmake --graphviz="$work/libs.dot" "$build" >/dev/null
rm -f "$build/CMakeGraphVizOptions.cmake"
# no legend: every node is a static library
sed '/subgraph clusterLegend/,/^}/d' "$work/libs.dot" > "$work/clean.dot"
dot -Tpng -Gdpi=80 "$work/clean.dot" -o "$root/docs/architecture.png"
echo "wrote docs/architecture.png"
