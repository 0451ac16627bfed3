#!/usr/bin/env bash
# The tree's static checks, as `make lint` runs them:
#   scripts/lint.sh BUILD WINDOWS_BUILD JOBS
# the includes (every one named from the root, in the order of the layers:
# include-order.py), the format of every C and C++ file (.clang-format;
# `make format` applies it), then clang-tidy (.clang-tidy) over every file
# that each build compiles, as its compile_commands.json says: the release
# build for Linux,
# and the Windows build for the Windows sources and the Windows side of the
# shared ones. clang is told the Windows build's target and the mingw-w64
# headers that its g++ uses. clang-tidy runs through clang-tidy-file.sh,
# which holds every file that is not a test to functions of at most 100
# lines as well. Any finding fails the check.
set -euo pipefail

build="$1"
windows="$2"
jobs="${3:-4}"
cd "$(dirname "$0")/.."
here="$PWD"

python3 scripts/include-order.py | sed 's/^/lint: /'

mapfile -t sources < <(find core stream directory win app tools testing fuzz bench dist \
                         \( -name '*.cpp' -o -name '*.h' -o -name '*.c' \) | sort)
clang-format --dry-run -Werror "${sources[@]}"
echo "lint: the format of ${#sources[@]} files is as .clang-format says"

# Only the project's own files; the folders of the layers and the tests.
files="$here/(core|stream|directory|win|app|tools|testing|dist)/"
# run-clang-tidy writes each command before its findings; the log shown
# leaves the commands out.
tidy=scripts/clang-tidy-file.sh
run-clang-tidy -clang-tidy-binary "$tidy" -p "$build" -j "$jobs" -quiet "$files" >"$build/clang-tidy.log" 2>&1 ||
  { grep -v "^$tidy " "$build/clang-tidy.log"; echo "lint: clang-tidy found faults in the Linux build"; exit 1; }
echo "lint: clang-tidy found nothing in the Linux build"

mingw=/usr/lib/gcc/x86_64-w64-mingw32/$(x86_64-w64-mingw32-g++-posix -dumpversion)
clang_include=$(dirname "$(clang -print-file-name=include/stddef.h)")
target=(-extra-arg=--target=x86_64-w64-mingw32 -extra-arg=-nostdinc -extra-arg=-nostdinc++)
for dir in "$mingw/include/c++" "$mingw/include/c++/x86_64-w64-mingw32" "$mingw/include/c++/backward" \
           "$clang_include" "$mingw/include-fixed" /usr/x86_64-w64-mingw32/include; do
  target+=("-extra-arg=-isystem$dir")
done
run-clang-tidy -clang-tidy-binary "$tidy" -p "$windows" -j "$jobs" -quiet "${target[@]}" "$files" \
  >"$windows/clang-tidy.log" 2>&1 ||
  { grep -v "^$tidy " "$windows/clang-tidy.log"; echo "lint: clang-tidy found faults in the Windows build"; exit 1; }
echo "lint: clang-tidy found nothing in the Windows build"
