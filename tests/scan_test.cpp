// The number scan against strtod, which rounds correctly, on many texts:
// each number scanned where the quick path takes it (the window going on
// past it), there once more followed by text of bytes above 0x7F, and where
// the digit by digit scan must (the window ending with it).
#include "spectrum/scan.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "scan_cases.h"
#include "scan_ref.h"

namespace {

long count()
{
    const char *s = std::getenv("CORVANE_SCAN_COUNT");
    return s && *s ? std::strtol(s, nullptr, 10) : 200000;
}

// Scans text as a pair: result, values and the bytes left.
struct scanned {
    int r;
    double x, y;
    std::size_t rest;
};

scanned scan(const std::string &text)
{
    scan_src s{text.data(), text.data() + text.size(), nullptr};
    scanned t{0, -7.25, -7.25, 0};
    t.r = scan_pair(s, t.x, t.y);
    t.rest = std::size_t(s.e - s.p);
    return t;
}

} // namespace

TEST(scan, matches_strtod)
{
    const std::string pad(80, ' ');
    long n = count(), failed = 0;
    number_texts gen(20250101);
    for (long i = 0; i < n; i++) {
        std::string t = gen.next(i);
        double want = std::strtod(t.c_str(), nullptr);
        // first in a long window, then before text, then last in one that
        // ends with it
        scanned a = scan(t + " 1" + pad), c = scan(t + "\xc3\xa9" + pad), b = scan("1 " + t);
        bool ok = a.r == 2 && same_bits(a.x, want) && same_bits(a.y, 1.0) &&
                  a.rest == pad.size() && c.r == 1 && same_bits(c.x, want) &&
                  c.rest == pad.size() + 2 && b.r == 2 && same_bits(b.y, want) && b.rest == 0;
        if (!ok && failed++ < 20)
            ADD_FAILURE() << "\"" << t.substr(0, 80) << "\": strtod " << want << ", quick scan "
                          << a.r << " " << a.x << " (" << a.rest << " left), before text " << c.r
                          << " " << c.x << " (" << c.rest << " left), digit by digit " << b.r
                          << " " << b.y << " (" << b.rest << " left)";
    }
    EXPECT_EQ(failed, 0) << "of " << n << " texts";
}
