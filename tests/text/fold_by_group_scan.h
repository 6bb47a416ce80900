// The case folding written the slow, obvious way: the reference that the
// tests hold foldCaseUtf8 to, and the benchmarks compare its speed with.
#pragma once

#include <string>
#include <utility>

#include "text/case_folding.h"

// ASCII capitals by arithmetic, else the first pair of the lead byte's group whose source starts at p.
inline std::string foldByGroupScan(const std::string& text) {
  const Utf8CaseFoldingTable& table = utf8CaseFolding();
  std::string out;
  size_t p = 0;
  while (p < text.size()) {
    const auto byte = static_cast<unsigned char>(text[p]);
    if (byte >= 'A' && byte <= 'Z') {
      out += static_cast<char>(byte + 32);
      ++p;
      continue;
    }
    const auto group = table.find(byte);
    const std::pair<std::string, std::string>* match = nullptr;
    if (group != table.end()) {
      for (const auto& pair : group->second) {
        if (text.compare(p, pair.first.size(), pair.first) == 0) {
          match = &pair;
          break;
        }
      }
    }
    if (match) {
      out += match->second;
      p += match->first.size();
    } else {
      out += text[p++];
    }
  }
  return out;
}
