// Number texts for checking the scan against strtod, which rounds correctly:
// every decimal form the input takes, from random bit patterns, short
// decimals, long digit strings, near halfway points and the ends of the
// exponent range. Shared by the test suite and the benchmark program.
#pragma once

#include <bit>
#include <cfloat>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <string>

struct number_texts {
    std::mt19937_64 rng;

    explicit number_texts(std::uint64_t seed) : rng(seed) {}

    int below(int n) { return int(rng() % std::uint64_t(n)); }

    std::string digits(int n)
    {
        std::string s;
        for (int i = 0; i < n; i++)
            s += char('0' + below(10));
        return s;
    }

    // A finite double of any bit pattern.
    double any()
    {
        for (;;) {
            double v = std::bit_cast<double>(rng());
            if (std::isfinite(v))
                return v;
        }
    }

    // printf's text of v: shortest round trip, exponent or fixed form.
    std::string print(double v)
    {
        char b[400];
        switch (below(3)) {
        case 0:
            std::snprintf(b, sizeof b, "%.17g", v);
            break;
        case 1:
            std::snprintf(b, sizeof b, "%.*e", below(21), v);
            break;
        default:
            if (std::fabs(v) < 1e20)
                std::snprintf(b, sizeof b, "%.*f", below(30), v);
            else
                std::snprintf(b, sizeof b, "%.*e", below(21), v);
        }
        return b;
    }

    // The same number in another of the forms the input grammar allows:
    // "E", a "+" sign, zeros before the digits or in the exponent, ".5" for
    // "0.5", "5." for "5".
    std::string vary(std::string s)
    {
        std::size_t e = s.find_first_of("eE");
        if (e != std::string::npos && below(4) == 0)
            s[e] = 'E';
        if (e != std::string::npos && below(4) == 0) {
            std::size_t d = e + 1 + (s[e + 1] == '+' || s[e + 1] == '-');
            if (d == e + 1 && below(2))
                s.insert(d++, "+");
            s.insert(d, std::string(std::size_t(1 + below(4)), '0'));
        }
        std::size_t m = s[0] == '-' || s[0] == '+';
        if (s.compare(m, 2, "0.") == 0 && m + 2 < s.size() && std::isdigit((unsigned char)s[m + 2]) &&
            below(2))
            s.erase(m, 1);
        else if (below(6) == 0)
            s.insert(m, std::string(std::size_t(1 + below(5)), '0'));
        if (s.find('.') == std::string::npos && (e = s.find_first_of("eE")) != 0 && below(3) == 0)
            s.insert(e == std::string::npos ? s.size() : e, ".");
        if (s[0] != '-' && s[0] != '+' && below(5) == 0)
            s.insert(0, "+");
        return s;
    }

    // Digits with a point anywhere, or none, and an exponent or none.
    std::string decimal(int n, int xlo, int xhi)
    {
        std::string s = below(2) ? "-" : "";
        std::string d = digits(n);
        int point = below(n + 2) - 1;   // -1: no point
        if (point >= 0)
            d.insert(std::size_t(point), ".");
        s += d;
        if (below(3))
            s += (below(2) ? "e" : "E") + std::to_string(xlo + below(xhi - xlo + 1));
        return s;
    }

    // The exact decimal value halfway between v and the next double away
    // from zero, which a long double holds; then just below it or just
    // above it, or the halfway value itself, where ties go to even.
    std::string halfway(double v)
    {
        double a = std::fabs(v);
        double next = std::nextafter(a, HUGE_VAL);
        long double mid = (long double)a + ((long double)next - (long double)a) / 2;
        static char b[1200];
        std::snprintf(b, sizeof b, "%.1100Le", mid);
        std::string s = b;
        std::size_t e = s.find('e');
        std::string mant = s.substr(0, e), x = s.substr(e);
        while (mant.back() == '0')
            mant.pop_back();
        switch (below(3)) {
        case 0:   // cut short: below the halfway value
            if (mant.size() > 20)
                mant.resize(std::size_t(18 + below(int(mant.size()) - 19)));
            break;
        case 1:   // one more digit far out: above it
            mant += std::string(std::size_t(below(40)), '0') + "1";
            break;
        }
        return (v < 0 ? "-" : "") + mant + x;
    }

    // Numbers at the ends of the range: the largest and smallest doubles,
    // just past them and far past them, with the digits D[0].D[1]... times
    // 10^x written with the point in three places, more digits or none.
    std::string extreme()
    {
        static const struct { const char *d; int x; } ends[] = {
            {"17976931348623157", 308}, {"17976931348623158", 308}, {"17976931348623159", 308},
            {"22250738585072014", -308}, {"22250738585072011", -308}, {"49406564584124654", -324},
            {"24703282292062327", -324}, {"24703282292062328", -324}, {"1", -400}, {"1", 400},
            {"5", -324}, {"898846567431158", 307}, {"9007199254740993", 15}, {"90071992547409925", 16},
        };
        const auto &t = ends[below(int(sizeof ends / sizeof ends[0]))];
        std::string d = t.d + (below(3) ? "" : digits(1 + below(30)));
        int n = int(d.size());
        std::string s = below(2) ? "-" : "";
        switch (below(3)) {
        case 0:
            s += d.substr(0, 1) + "." + d.substr(1) + "e" + std::to_string(t.x);
            break;
        case 1: {   // 0.000ddd
            int z = below(60);
            s += "0." + std::string(std::size_t(z), '0') + d + "e" + std::to_string(t.x + 1 + z);
            break;
        }
        default: {   // ddd000
            int z = below(60);
            s += d + std::string(std::size_t(z), '0') + "e" + std::to_string(t.x - (n - 1) - z);
        }
        }
        return s;
    }

    // The i-th text, the sources in turn.
    std::string next(long i)
    {
        switch (i % 6) {
        case 0:
            return vary(print(any()));
        case 1:   // the short decimals of a spectrum file
            return vary(decimal(1 + below(17), -30, 30));
        case 2:   // long digit strings, some past 800 significant digits
            return decimal(20 + below(below(8) ? 60 : 1200), -400, 400);
        case 3:
            return halfway(below(2) ? any() : (1 + std::ldexp(double(rng() >> 12), -52)) *
                                                  std::ldexp(1.0, below(120) - 60));
        case 4:
            return extreme();
        default: {   // any decimal form: sign, digits or none on either side of
                     // a point or none, an exponent or none, zeros anywhere
            static const char *const signs[] = {"", "+", "-"};
            std::string s = signs[below(3)];
            std::string a = below(4) ? digits(below(6)) : std::string(std::size_t(below(4)), '0');
            std::string f = below(4) ? digits(below(8)) : std::string(std::size_t(below(4)), '0');
            bool point = below(3) != 0;
            if (a.empty() && (f.empty() || !point))
                a = "0";
            s += a + (point ? "." : "") + (point ? f : "");
            if (below(2)) {
                s += below(2) ? "e" : "E";
                s += signs[below(3)];
                s += std::string(std::size_t(below(3)), '0') + std::to_string(below(330));
            }
            return s;
        }
        }
    }
};
