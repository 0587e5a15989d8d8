// Distinct words from a fixed pseudo-random sequence, the same on every run,
// for the dictionary tests and benchmark: letters A to Z, lengths from
// shortest to longest.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

inline std::vector<std::string> GeneratedWords(int count, int shortest = 3, int longest = 10) {
  std::uint32_t state = 12345;
  auto next = [&] { return state = state * 1103515245u + 12345u, (state >> 16) & 0x7FFF; };
  std::set<std::string> seen;
  std::vector<std::string> words;
  while (static_cast<int>(words.size()) < count) {
    std::string word;
    const int length = shortest + static_cast<int>(next() % (longest - shortest + 1));
    for (int k = 0; k < length; ++k) word += static_cast<char>('A' + next() % 26);
    if (seen.insert(word).second) words.push_back(word);
  }
  return words;
}
