// Random texts for comparing a reader with the C library's over many inputs.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

namespace nivra::testing {

// Appends `count` texts of 0 to maxLength - 1 bytes drawn from `alphabet`
// (repeat a byte in it to draw it more often).
inline void AppendRandomTexts(std::vector<std::string>& texts, std::mt19937& rng, int count,
                              size_t maxLength, const std::string& alphabet) {
  for (int i = 0; i < count; ++i) {
    std::string t(rng() % maxLength, ' ');
    for (char& c : t)
      c = alphabet[rng() % alphabet.size()];
    texts.push_back(std::move(t));
  }
}

}  // namespace nivra::testing
