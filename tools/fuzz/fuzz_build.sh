# Sourced by the fuzz scripts: configures build/fuzz with clang and libFuzzer
# (fuzzer, address and undefined-behaviour instrumentation) and builds one
# fuzz target there. Sets root (the project) and build (build/fuzz).
#   fuzz_build TARGET
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build/fuzz

fuzz_build() {
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++-14 -DVANTOREL_TESTS=OFF -DVANTOREL_FUZZ=ON \
    "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" \
    >/dev/null
  cmake --build "$build" --target "$1"
}
