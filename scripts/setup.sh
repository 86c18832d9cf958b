#!/usr/bin/env bash
# Installs what is missing, builds VELMO and runs the main job on the shipped sample birth data:
# the chart, the complete natal report and the chart wheel.
source "$(dirname "$0")/common.sh"

install_packages
build_preset default

VELMO="$VELMO_ROOT/build/default/bin/velmo"
# The demonstration runs in a folder of its own, so it never touches your settings or charts.
DEMO="$VELMO_ROOT/build/demo"
rm -rf "$DEMO"
mkdir -p "$DEMO"
export XDG_CONFIG_HOME="$DEMO/config" XDG_DATA_HOME="$DEMO/data"
unset VELMO_INI VLMTMP

say "The sample birth: sidereal time, angles and the cusps of the seven house systems"
"$VELMO" angles --sample
say "The sample's natal chart"
"$VELMO" chart --sample
say "Compiling the sample's complete natal chart"
files=$("$VELMO" compile complete --sample --name "Marian Holloway" --comments "Sample chart")
echo "$files"
report=$(echo "$files" | grep '\.OUT$' | head -n 1)
graphic=$(echo "$files" | grep '\.GRA$' | head -n 1)
say "The report, as 'velmo view' shows it"
"$VELMO" view "$report" --width 100
wheel="$DEMO/natal_wheel.png"
"$VELMO" wheel "$graphic" --out "$wheel" --size 1000x1000
say "Built: $VELMO (run '$VELMO --help' for every command)"
say "The sample's report is $report; its chart wheel is $wheel"
say "Start the desktop program with: $VELMO_ROOT/build/default/bin/velmow"
