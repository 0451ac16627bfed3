#!/usr/bin/env bash
# clang-tidy over one file, as run-clang-tidy calls it for `make lint`
# (scripts/lint.sh names this script as its clang-tidy). A file that is not
# a test is held besides to functions of at most 100 lines
# (readability-function-size; the threshold is in .clang-tidy), so that a
# longer one is split into named steps; a test, whose table of cases may run
# longer, is a *_test.cpp or a file under a testing/ folder. Deciding here,
# file by file, keeps one pool of clang-tidy processes for the whole build.
# run-clang-tidy puts the file last.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
file="${!#}"
case "${file#"$root"/}" in
  *_test.cpp | testing/* | */testing/*) exec clang-tidy "$@" ;;
  *) exec clang-tidy -checks=readability-function-size "$@" ;;
esac
