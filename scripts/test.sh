#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test, first plain and then under the
# address and undefined-behaviour sanitizers. Exits non-zero on any failure.
source "$(dirname "$0")/common.sh"

install_packages
for preset in default asan; do
  build_preset "$preset"
  say "Running the tests ($preset)"
  ctest --preset "$preset"
done
say "All tests passed"
