#pragma once
// Two lists of lines, expected and got, told apart for a reader: the first line that differs, then
// every line of both, kept lines plain and the rest marked "- " (only expected) or "+ " (only got),
// matched on their longest common run so one line put in or left out shows as one line.
#include <algorithm>
#include <string>
#include <vector>

namespace testing_support {

inline std::string LineDiff(const std::vector<std::string>& expected, const std::vector<std::string>& got) {
    const size_t n = expected.size(), m = got.size();
    size_t first = 0;
    while (first < n && first < m && expected[first] == got[first]) ++first;
    if (first == n && first == m) return "no difference\n";
    auto at = [](const std::vector<std::string>& v, size_t i) {
        return i < v.size() ? v[i] : std::string("(no line)");
    };
    std::string out = "first difference at line " + std::to_string(first + 1) +
                      ":\n  expected: " + at(expected, first) + "\n  got:      " + at(got, first) +
                      "\n\nall lines (- expected, + got):\n";
    // common[i][j]: length of the longest common subsequence of expected[i..] and got[j..].
    std::vector<std::vector<size_t>> common(n + 1, std::vector<size_t>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            common[i][j] = expected[i] == got[j] ? common[i + 1][j + 1] + 1
                                                 : std::max(common[i + 1][j], common[i][j + 1]);
    size_t i = 0, j = 0;
    while (i < n || j < m) {
        if (i < n && j < m && expected[i] == got[j]) {
            out += "  " + expected[i++] + "\n";
            ++j;
        } else if (i < n && (j == m || common[i + 1][j] >= common[i][j + 1])) {
            out += "- " + expected[i++] + "\n";
        } else {
            out += "+ " + got[j++] + "\n";
        }
    }
    return out;
}

}  // namespace testing_support
