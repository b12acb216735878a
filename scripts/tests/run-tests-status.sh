#!/usr/bin/env bash
# The test command fails when a test fails: a tiny ctest project with one
# passing and, on request, one failing test is run through scripts/run-tests,
# which must exit 0 for the first and non-zero for the second.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

make_project() {  # folder, whether a test fails
  mkdir -p "$1"
  cat >"$1/CMakeLists.txt" <<CMAKE
cmake_minimum_required(VERSION 3.25)
project(Status NONE)
enable_testing()
add_test(NAME passes COMMAND true)
if($2)
  add_test(NAME fails COMMAND false)
endif()
CMAKE
  cmake -S "$1" -B "$1/build" >/dev/null
}

make_project "$work/green" OFF
make_project "$work/red" ON

if ! bash "$here/scripts/run-tests" "$work/green/build" >"$work/green.out"; then
  echo "run-tests failed on a project whose tests all pass:"; cat "$work/green.out"; exit 1
fi
if bash "$here/scripts/run-tests" "$work/red/build" >"$work/red.out"; then
  echo "run-tests exited 0 although a test failed:"; cat "$work/red.out"; exit 1
fi
grep -q 'fails' "$work/red.out" || { echo "the failing test is not named:"; cat "$work/red.out"; exit 1; }
echo "run-tests: 0 when every test passes, non-zero when one fails"
