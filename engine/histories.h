// The weight histories of a clause: the clauses (`indices_a`) and the rules
// (`indices_b`) its derivation went through, each with an index and a count,
// keys descending, one entry per key. The weight of a resolvent reads the
// largest hint value of its clause history.
//
//   RuleHistory hb = add_hist_r(core, rest.indices_b, d.rule);
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/clauselists.h"
#include "engine/logic.h"
#include "engine/ptypes.h"
#include "engine/typespoids.h"

namespace engine {

// Keys in history order: integers, or rule names byte by byte (a prefix first).
inline int string_compare(const std::string& a, const std::string& b) {
  int c = a.compare(b);  // byte by byte, a prefix first
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}
inline int key_compare(int a, int b) { return int_compare(a, b); }
inline int key_compare(const std::string& a, const std::string& b) { return string_compare(a, b); }

namespace detail {
template <class K>
void add_hist(std::vector<std::pair<K, std::pair<Indice, int>>>& h, const K& key,
              const Indice& ind) {
  std::size_t i = 0;
  while (i < h.size() && key_compare(h[i].first, key) > 0) ++i;
  if (i < h.size() && key_compare(h[i].first, key) == 0) {
    if (h[i].second.second < 2147483647) ++h[i].second.second;  // saturate, never overflow
    return;
  }
  h.insert(h.begin() + static_cast<std::ptrdiff_t>(i), {key, {ind, 1}});
}
}  // namespace detail

// The rule history with rule r counted once more.
template <Logic L>
RuleHistory add_hist_r(const Core<L>& core, RuleHistory h, const std::string& r) {
  detail::add_hist(
      h, r, Typespoids::indice_of_int(Typespoids::int_of_indice(core.logic.indice_regle(r))));
  return h;
}

// The clause history with clause c counted once more.
template <Logic L>
ClauseHistory add_hist_c(ClauseHistory h, const Clause<L>& c) {
  detail::add_hist(h, c.num, c.indice);
  return h;
}

// Merge by key, descending: equal keys keep h1's index and add the counts.
template <class K>
std::vector<std::pair<K, std::pair<Indice, int>>> merge_hist(
    const std::vector<std::pair<K, std::pair<Indice, int>>>& h1,
    const std::vector<std::pair<K, std::pair<Indice, int>>>& h2) {
  std::vector<std::pair<K, std::pair<Indice, int>>> out;
  out.reserve(h1.size() + h2.size());
  std::size_t i = 0, j = 0;
  while (i < h1.size() && j < h2.size()) {
    int c = key_compare(h1[i].first, h2[j].first);
    if (c > 0) {
      out.push_back(h1[i++]);
    } else if (c < 0) {
      out.push_back(h2[j++]);
    } else {
      long long n = static_cast<long long>(h1[i].second.second) + h2[j].second.second;
      if (n > 2147483647LL) n = 2147483647LL;
      out.push_back({h1[i].first, {h1[i].second.first, static_cast<int>(n)}});
      ++i;
      ++j;
    }
  }
  out.insert(out.end(), h1.begin() + i, h1.end());
  out.insert(out.end(), h2.begin() + j, h2.end());
  return out;
}

// The largest hint value of a resolvent's clause history, that is of
// add_hist_c (add_hist_c (merge_hist c1.indices_a c2.indices_a) c1) c2, in
// one walk over the parents' histories that builds nothing. The counts
// saturate as the history's own do.
template <Logic L>
int resolvent_hint_max(const Clause<L>& c1, const Clause<L>& c2) {
  constexpr int kMax = 2147483647;
  const ClauseHistory &h1 = c1.indices_a, &h2 = c2.indices_a;
  int best = 0;
  bool seen1 = false, seen2 = false;
  auto entry = [&](int key, const Indice& ind, long long n) {
    if (n > kMax) n = kMax;
    if (key == c1.num) {
      seen1 = true;
      if (n < kMax) ++n;
    }
    if (key == c2.num) {
      seen2 = true;
      if (n < kMax) ++n;
    }
    best = std::max(best, Typespoids::hint_value(ind, n));
  };
  std::size_t i = 0, j = 0;
  while (i < h1.size() || j < h2.size()) {
    if (j == h2.size() || (i < h1.size() && h1[i].first > h2[j].first)) {
      entry(h1[i].first, h1[i].second.first, h1[i].second.second);
      ++i;
    } else if (i == h1.size() || h2[j].first > h1[i].first) {
      entry(h2[j].first, h2[j].second.first, h2[j].second.second);
      ++j;
    } else {  // equal keys: h1's index, the counts added
      entry(h1[i].first, h1[i].second.first,
            static_cast<long long>(h1[i].second.second) + h2[j].second.second);
      ++i;
      ++j;
    }
  }
  if (!seen1) {
    // c1 enters with count 1, and c2 counts on it when it is the same clause.
    const bool same = c2.num == c1.num;
    best = std::max(best, Typespoids::hint_value(c1.indice, same ? 2 : 1));
    if (same) seen2 = true;
  }
  if (!seen2) best = std::max(best, Typespoids::hint_value(c2.indice, 1));
  return best;
}

}  // namespace engine
