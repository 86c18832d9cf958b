#!/bin/sh
# Runs the libFuzzer targets (built by the "fuzz" preset with clang) over seed corpora made from
# the sample's files: the shipped data (settings, orbs, orbital elements, text libraries and
# tables, the sample session, the location database and its pick lists) and the report,
# graphic and list files that compiling the sample produces.
#
#   scripts/fuzz.sh [--time SECONDS] [TARGET...]   each target for SECONDS (default 600)
#   scripts/fuzz.sh --brief                         each target for 3 seconds (CI)
#
# Without clang's libFuzzer the targets are skipped with a message and the script succeeds.
set -eu
cd "$(dirname "$0")/.."
seconds=600
case "${1:-}" in
  --brief) seconds=3; shift ;;
  --time) seconds=$2; shift 2 ;;
esac

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
  > "$probe/probe.cpp"
if ! command -v clang++ >/dev/null 2>&1 ||
   ! clang++ -fsanitize=fuzzer "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1; then
  echo "fuzz: clang with libFuzzer not found; the fuzz targets are skipped"
  exit 0
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
bin=build/fuzz/bin
data=build/fuzz/share/velmo
[ -f "$data/VELMO.ORB" ] || data=build/default/share/velmo

# Files a compile of the sample leaves: a report, a graphic file and the chart file list.
charts=$probe/charts
mkdir -p "$charts"
velmo=build/default/bin/velmo
if [ -x "$velmo" ]; then
  ( export HOME="$charts/home" VELMO_INI="$charts/home/VELMOW.INI" VLMTMP="$charts/out"
    mkdir -p "$HOME" "$VLMTMP"
    "$velmo" compile complete --sample >/dev/null 2>&1 || true
    "$velmo" graphic --sample natal --out "$VLMTMP/NATAL9.GRA" >/dev/null 2>&1 || true
    find "$HOME" "$VLMTMP" -type f \( -name '*.OUT' -o -name '*.GRA' -o -name 'NVLMFIL.LST' \) \
      -exec cp {} "$charts/" \; ) || true
fi

seeds() {  # target -> seed files
  case $1 in
    fuzz_ini_file) echo data/settings/VELMOW.INI ;;
    fuzz_orbital_elements) echo "$data/ORBITELE.DAT" ;;
    fuzz_orb_file) echo "$data/VELMO.ORB" ;;
    fuzz_chart_request) echo "" ;;
    fuzz_session_file) echo "$data/SAMPLE.DAT" ;;
    fuzz_graphic_file) ls "$charts"/*.GRA 2>/dev/null || true ;;
    fuzz_report_file) ls "$charts"/*.OUT 2>/dev/null || true ;;
    fuzz_chart_file_list) ls "$charts"/NVLMFIL.LST 2>/dev/null || true ;;
    fuzz_text_library) ls "$data"/*.TBL ;;
    fuzz_keyed_db) echo "$data/LPOPLIST.NDX" ;;
  esac
}

targets=${*:-$(cd "$bin" && ls fuzz_*)}
status=0
for t in $targets; do
  corpus=$probe/corpus-$t
  mkdir -p "$corpus"
  for f in $(seeds "$t"); do [ -f "$f" ] && cp "$f" "$corpus/" || true; done
  if [ "$t" = fuzz_chart_request ]; then
    printf '{"date":"1965-07-04","time":"12:30","zone":"-5","lat":"40N43","lon":"74W00"}' \
      > "$corpus/request.json"
  fi
  # Seeds of the index and text library targets carry their two files' split in front.
  log=$probe/$t.log
  if "$bin/$t" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
       -artifact_prefix="build/fuzz/$t-" "$corpus" >"$log" 2>&1; then
    runs=$(grep -o 'Done [0-9]* runs' "$log" | tail -1 || true)
    echo "fuzz: $t: ${runs:-done} without a finding"
  else
    echo "fuzz: $t: FOUND A FAULT (see build/fuzz/$t-*)"; tail -30 "$log"; status=1
  fi
done
exit $status
