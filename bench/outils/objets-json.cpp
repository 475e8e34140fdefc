// Driver of bench/json.sh: the engine's JSON objects (qv::Json) against the
// library's ordered one (nlohmann::ordered_json), on large objects (a supplier
// record with one key per article) and on the small ones every calculation is
// made of. Medians over 15 batches of about 50 ms, per operation.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "json.hpp"

namespace {

using horloge = std::chrono::steady_clock;

// Median of 15 batches, in microseconds per call of `un`.
double mediane(const std::function<void()>& un) {
  auto t0 = horloge::now();
  un();
  double une = std::max(1e-4, std::chrono::duration<double, std::milli>(horloge::now() - t0).count());
  int n = std::max(1, std::min(200000, static_cast<int>(50 / une)));
  for (int i = 0; i < std::min(n, 20); ++i) un();
  std::vector<double> durees;
  for (int lot = 0; lot < 15; ++lot) {
    auto d = horloge::now();
    for (int i = 0; i < n; ++i) un();
    durees.push_back(std::chrono::duration<double, std::micro>(horloge::now() - d).count() / n);
  }
  std::sort(durees.begin(), durees.end());
  return durees[7];
}

std::string cle(int i) {
  std::string s = std::to_string(i);
  return "ART-" + std::string(s.size() < 5 ? 5 - s.size() : 0, '0') + s;
}

// {"ART-00000":[{"f":"a","pa":0.5}], ...}
std::string record(int n) {
  std::string t = "{";
  for (int i = 0; i < n; ++i)
    t += (i ? "," : "") + ("\"" + cle(i) + "\":[{\"f\":\"f" + std::to_string(i % 3) + "\",\"pa\":" + std::to_string(i) + ".5}]");
  return t + "}";
}

// An array of `n` records of eight fields, as the rows of a quote.
std::string lignes(int n) {
  std::string t = "[";
  for (int i = 0; i < n; ++i)
    t += (i ? "," : "") + ("{\"code\":\"C" + std::to_string(i) +
                           "\",\"lib\":\"Feutre\",\"u\":\"m2\",\"q\":" + std::to_string(i) +
                           ",\"pu\":12.5,\"tva\":20,\"pose\":true,\"rem\":0}");
  return t + "]";
}

// An array of `n` records of `m` fields (field names as in a project record).
std::string fiches(int n, int m) {
  std::string t = "[";
  for (int i = 0; i < n; ++i) {
    t += i ? ",{" : "{";
    for (int k = 0; k < m; ++k) t += (k ? ",\"" : "\"") + std::string(k % 2 ? "hauteur" : "p") + std::to_string(k) + "\":" + std::to_string(i + k);
    t += "}";
  }
  return t + "]";
}

void ligne(const char* quoi, const char* qui, double us, double ref) {
  const bool ns = std::string(quoi).find("(ns)") != std::string::npos;
  std::printf("%-52s %-14s median %10.3f %s", quoi, qui, us, ns ? "ns" : "us");
  if (ref > 0) std::printf("   (%.2f x the library's)", us / ref);
  std::printf("\n");
}

volatile std::size_t puits = 0;

template <class J>
double parse(const std::string& t) {
  return mediane([&] { puits = puits + J::parse(t).size(); });
}

// Every key of an object of n members looked up once (find), per look-up.
template <class J>
double cherche(int n) {
  J o = J::object();
  std::vector<std::string> cles;
  for (int i = 0; i < n; ++i) {
    cles.push_back(cle(i * 7919 % 100000));
    o[cles.back()] = i;
  }
  return mediane([&] {
           std::size_t s = 0;
           for (const auto& k : cles) s += o.find(k) != o.end();
           puits = puits + s;
         }) *
         1000 / n;
}

// An object of n members built by o[key] = value, per object.
template <class J>
double construit(int n) {
  std::vector<std::string> cles;
  for (int i = 0; i < n; ++i) cles.push_back(cle(i));
  return mediane([&] {
    J o = J::object();
    for (int i = 0; i < n; ++i) o[cles[static_cast<std::size_t>(i)]] = i;
    puits = puits + o.size();
  });
}

template <class J>
double copie(const J& o) {
  return mediane([&] {
    J c = o;
    puits = puits + c.size();
  });
}

}  // namespace

int main() {
  using Lib = nlohmann::ordered_json;
  using Qv = qv::Json;
  for (int n : {1000, 10000, 30000}) {
    std::string t = record(n);
    char quoi[96];
    std::snprintf(quoi, sizeof quoi, "parse, object of %d members (%zu KB)", n, t.size() / 1024);
    double r = parse<Lib>(t);
    ligne(quoi, "ordered_json", r, 0);
    ligne(quoi, "qv::Json", parse<Qv>(t), r);
  }
  {
    std::string t = lignes(2000);
    double r = parse<Lib>(t);
    ligne("parse, 2000 objects of 8 members", "ordered_json", r, 0);
    ligne("parse, 2000 objects of 8 members", "qv::Json", parse<Qv>(t), r);
    Lib l = Lib::parse(t);
    Qv q = Qv::parse(t);
    r = copie(l);
    ligne("copy, 2000 objects of 8 members", "ordered_json", r, 0);
    ligne("copy, 2000 objects of 8 members", "qv::Json", copie(q), r);
  }
  for (int m : {12, 20, 28, 40}) {
    std::string t = fiches(20000 / m, m);
    char quoi[96];
    std::snprintf(quoi, sizeof quoi, "parse, %d objects of %d members", 20000 / m, m);
    double r = parse<Lib>(t);
    ligne(quoi, "ordered_json", r, 0);
    ligne(quoi, "qv::Json", parse<Qv>(t), r);
  }
  for (int n : {4, 8, 12, 16, 20, 24, 32, 48, 64, 1000}) {
    char quoi[96];
    std::snprintf(quoi, sizeof quoi, "find, per key (ns), object of %d members", n);
    double r = cherche<Lib>(n);
    ligne(quoi, "ordered_json", r, 0);
    ligne(quoi, "qv::Json", cherche<Qv>(n), r);
  }
  for (int n : {8, 24, 64, 1000}) {
    char quoi[96];
    std::snprintf(quoi, sizeof quoi, "o[key] = value, object of %d members", n);
    double r = construit<Lib>(n);
    ligne(quoi, "ordered_json", r, 0);
    ligne(quoi, "qv::Json", construit<Qv>(n), r);
  }
  return 0;
}
