// The largest spectrum the program takes, as bench/callgrind-run.sh writes it
// (100000 points, 0.004 Hz steps, Wk, units 2): every byte of the run. The
// files are pinned by length and FNV-1a hash, as a build printing every
// number through the C library's printf wrote them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "harness.h"
#include "texts.h"

namespace {

std::uint64_t fnv(const std::string &s)
{
    std::uint64_t h = 0xcbf29ce484222325ULL;
    for (unsigned char c : s)
        h = (h ^ c) * 0x100000001b3ULL;
    return h;
}

} // namespace

TEST(run, largest_spectrum_bytes)
{
    if (windows())
        GTEST_SKIP() << "the pinned texts are those of two exponent digits and LF line ends";
    tmpdir d;
    std::string text;
    char b[64];
    for (int i = 1; i <= 100000; i++) {
        double a = 1e-3 * (1.5 + std::sin(i * 0.0137)) * (1 + 0.3 * std::cos(i * 0.71));
        text.append(b, (std::size_t)std::snprintf(b, sizeof b, "%.3f %.6e\n", i * 0.004, a));
    }
    ASSERT_EQ(text.size(), 2072502u);
    spit(d / "spectrum.psd", text);
    run_result r = run(d.path, "spectrum.psd\n2\n1\nweighted.psd\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, dialogue("spectrum.psd") + reading + calculating + integrating_in +
                         "\n number of input points = 100000 \n"
                         "\n Overall Input Level =       0.7739 (m/sec^2)RMS "
                         "\n                     =      0.07889 GRMS\n\n" +
                         applying + integrating_out +
                         "\n Overall Weighted Output Level =       0.1765 (m/sec^2)RMS \n" +
                         report("weighted.psd"));
    struct {
        const char *file;
        std::size_t size;
        std::uint64_t hash;
    } files[] = {
        {"weighted.psd", 2699352, 0x1044ba542ed05b07ULL},
        {"wint.out", 2899884, 0x1a8c0db477372ef1ULL},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        std::string s = slurp(d / f.file);
        EXPECT_EQ(s.size(), f.size);
        EXPECT_EQ(fnv(s), f.hash);
    }
}
