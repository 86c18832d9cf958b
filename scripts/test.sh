#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test, first plain and then under the
# address and undefined-behaviour sanitizers, then each fuzz target briefly. Exits non-zero on any
# failure.
source "$(dirname "$0")/common.sh"

install_packages
for preset in default asan; do
  build_preset "$preset"
  say "Running the tests ($preset)"
  ctest --preset "$preset"
done
# Each fuzz target a few seconds over its seeds; skipped with a message without clang's libFuzzer.
say "Running the fuzz targets briefly"
"$(dirname "$0")/fuzz.sh" --brief
say "All tests passed"
