#!/usr/bin/env bash
# CPU time of one `velmo chart --jsonl` process answering 10,000 chart requests.
#   bench/chart/jsonl_throughput.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="${1:-$root/build/default}"
velmo="$build/bin/velmo"
[ -x "$velmo" ] || { echo "no $velmo: build first" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# A fresh settings folder, so that the user's own settings neither change the figure nor change.
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/config" XDG_DATA_HOME="$work/home/data"
export VELMO_INI="$work/home/config/velmo/VELMOW.INI"
python3 - "$work/in.jsonl" <<'PY'
import json, random, sys
random.seed(1990)
with open(sys.argv[1], "w") as f:
    for i in range(10000):
        f.write(json.dumps({
            "birth_date": {"year": random.randint(1900, 2099), "month": random.randint(1, 12),
                           "day": random.randint(1, 28)},
            "birth_time": {"hour": random.randint(0, 23), "minute": random.randint(0, 59), "second": 0},
            "zone_hours": random.randint(-11, 11), "zone_minutes": 0,
            "latitude": {"degrees": random.randint(0, 59), "minutes": random.randint(0, 59),
                         "direction": "NS"[i % 2]},
            "longitude": {"degrees": random.randint(0, 179), "minutes": random.randint(0, 59),
                          "direction": "EW"[i % 3 == 0]},
            "house_system": 2, "flags": 32 | 64 | 256 | 512 | 1024 | 2048}) + "\n")
PY
/usr/bin/env time -f "%U %S %e" -o "$work/time" "$velmo" chart --jsonl < "$work/in.jsonl" > "$work/out.jsonl"
read -r user sys elapsed < "$work/time"
lines=$(wc -l < "$work/out.jsonl")
errors=$(grep -c '"error":{' "$work/out.jsonl" || true)
echo "velmo chart --jsonl: $lines charts, $errors with an error object"
echo "CPU ${user}s user + ${sys}s system, ${elapsed}s elapsed"
