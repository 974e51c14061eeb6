#!/usr/bin/env bash
# haldren-calc hands a run that writes a report to haldren-report beside it, arguments, streams
# and exit status and all; without that program the export is refused (exit status 2) before
# anything is computed or written, naming the option and the package, and a run without a report
# computes as ever; a report program that cannot be started is named with the reason.
# Usage: without-report-program.sh HALDREN_CALC BUILD_FOLDER PROJECT
set -u
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/haldren-calc"
calc=$work/haldren-calc
data=$2/bin/dat
project=$3
failed=0
fail() {
  echo "FAILED: $*" >&2
  failed=1
}

for option in --pdf --html --jpeg; do
  status=0
  "$calc" --data "$data" "$option" "$work/report" "$project" >"$work/out" 2>"$work/err" || status=$?
  [ "$status" -eq 2 ] || fail "$option without haldren-report exits with $status"
  expected="haldren-calc: $option is written by the program haldren-report, which is not installed: install the package of that name"
  [ "$(cat "$work/err")" = "$expected" ] || fail "$option without haldren-report says: $(cat "$work/err")"
  [ ! -s "$work/out" ] || fail "$option without haldren-report printed results: $(head -c 200 "$work/out")"
  ls "$work" | grep report && fail "$option without haldren-report wrote a file"
done
"$calc" --data "$data" --json "$project" | grep -q '"status":"ok"' ||
  fail "without haldren-report a run without a report does not compute"

# A stand-in report program shows what it was handed.
printf '#!/bin/sh\nprintf "%%s|" "$0" "$@"\necho "to standard error" >&2\nexit 7\n' >"$work/haldren-report"
chmod 755 "$work/haldren-report"
status=0
out=$("$calc" --data "$data" --pdf "$work/a b.pdf" "$project" 2>"$work/err") || status=$?
[ "$status" -eq 7 ] || fail "the report program's exit status 7 became $status"
[ "$out" = "$work/haldren-report|--data|$data|--pdf|$work/a b.pdf|$project|" ] ||
  fail "the report program was handed: $out"
grep -qx "to standard error" "$work/err" || fail "the report program's standard error is lost"
# An invalid run is refused by haldren-calc itself, never handed on.
status=0
"$calc" --pdf "$work/r.pdf" --no-such-option "$project" >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 2 ] && ! grep -q "haldren-report" "$work/out" ||
  fail "an invalid run with --pdf was handed on (status $status)"

chmod 644 "$work/haldren-report"
status=0
"$calc" --data "$data" --pdf "$work/r.pdf" "$project" >/dev/null 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "a report program that cannot be started gives $status"
grep -qx "haldren-calc: cannot start $work/haldren-report: Permission denied" "$work/err" ||
  fail "a report program that cannot be started is said as: $(cat "$work/err")"
exit $failed
