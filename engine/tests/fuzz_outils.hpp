// What the fuzzed checks share: a small deterministic generator (the suite
// must not depend on a clock), the seed corpus of a folder, the number of
// rounds (QV_FUZZ_N overrides the suite's default), and the libFuzzer entry
// around a checker that returns "" when every property holds.
#pragma once
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace qv::fuzz {

struct Alea {
  uint64_t s;
  uint64_t operator()() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return s;
  }
  size_t sous(size_t n) { return n ? static_cast<size_t>((*this)() % n) : 0; }
};

inline long tours(long defaut) {
  const char* env = std::getenv("QV_FUZZ_N");
  return env ? std::atol(env) : defaut;
}

#ifdef QV_SOURCE_DIR
// Every file of tests/fuzz/<dossier>, as bytes.
inline std::vector<std::string> graines(const char* dossier) {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(fs::path(QV_SOURCE_DIR) / "tests" / "fuzz" / dossier)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    out.push_back(ss.str());
  }
  return out;
}
#endif

}  // namespace qv::fuzz

#define QV_ENTREE_LIBFUZZER(verifier)                                           \
  extern "C" int LLVMFuzzerTestOneInput(const uint8_t* d, size_t n) {           \
    std::string e = verifier(std::string(reinterpret_cast<const char*>(d), n)); \
    if (!e.empty()) {                                                           \
      std::fprintf(stderr, "%s\n", e.c_str());                                  \
      std::abort();                                                             \
    }                                                                           \
    return 0;                                                                   \
  }
