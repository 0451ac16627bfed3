# The .deb of a build, for the tests that look at it; sourced, not run.
#   make_deb BUILD_DIR SCRATCH_DIR   sets deb to the path of the package
# CPack builds it from the build into SCRATCH_DIR/out; a failure is said on
# standard output (what ctest shows of a failed test) and ends the test.
make_deb() {
  local build=$1 scratch=$2
  if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log"
    echo "FAILED: cpack"
    exit 1
  fi
  local debs=("$scratch"/out/zorgul_*.deb)
  if [ ${#debs[@]} -ne 1 ] || [ ! -f "${debs[0]}" ]; then
    echo "FAILED: cpack made no single zorgul_*.deb"
    exit 1
  fi
  deb=${debs[0]}
}
