#!/usr/bin/env bash
# Twenty programs add a user element each to one user-elements file at the same moment: each
# changes the file under its lock, so the file ends with all twenty.
# Usage: concurrent-fit-element.sh HALDREN_CALC WORK_FOLDER
set -u
calc=$1
file=$2/concurrent-user-elements.dat
rm -f "$file"
pids=()
for i in $(seq 1 20); do
  "$calc" --fit-element "name=E$i,base=EM-120,areaFt2=400,testNaclMgL=2000,testPressurePsi=225,testTemperatureC=25,testRecoveryPercent=15,flowGpd=10500,rejectionPercent=99.5" \
    --user-elements "$file" > /dev/null &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do
  wait "$pid" || failed=$((failed + 1))
done
kept=$(grep -cE '^E[0-9]+[[:space:]]*$' "$file")
echo "$failed failed, $kept elements kept"
test "$failed" -eq 0 && test "$kept" -eq 20
