#!/usr/bin/env bash
# Installs what is missing, builds VELMO and shows the sample chart.
source "$(dirname "$0")/common.sh"

install_packages
build_preset default

VELMO="$VELMO_ROOT/build/default/bin/velmo"
say "The sample birth: sidereal time, angles and the cusps of the seven house systems"
"$VELMO" angles --sample
say "The sample's natal chart"
"$VELMO" chart --sample
say "Built: $VELMO (run '$VELMO --help' for every command)"
