#include "weighting/factor.h"

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>

// Every sum and product below must be rounded to double as written: the
// error terms are exact only then (no x87 extended precision).
static_assert(FLT_EVAL_METHOD == 0, "double arithmetic must round to double");

// A value as the unevaluated sum hi + lo, |lo| at most half a unit of hi.
struct dd {
    double hi, lo;
};

static dd sum(double a, double b)
{
    double s = a + b, v = s - a;
    return {s, (a - (s - v)) + (b - v)};
}

static dd fast_sum(double a, double b)   // |a| >= |b|
{
    double s = a + b;
    return {s, b - (s - a)};
}

// The exact product, by halves of 26 bits; no fused multiply-add needed.
static dd prod(double a, double b)
{
    const double c = 134217729.0;   // 2^27 + 1
    double p = a * b;
    double t = c * a, ah = t - (t - a), al = a - ah;
    t = c * b;
    double bh = t - (t - b), bl = b - bh;
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

static dd add(dd a, dd b)
{
    dd s = sum(a.hi, b.hi);
    return fast_sum(s.hi, s.lo + a.lo + b.lo);
}

static dd mul(dd a, dd b)
{
    dd p = prod(a.hi, b.hi);
    return fast_sum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

static dd div(dd a, double b)
{
    double q = a.hi / b;
    dd p = prod(q, b);
    return fast_sum(q, ((a.hi - p.hi) - p.lo + a.lo) / b);
}

// ln 10 and ln 2 to 106 bits
static const dd ln10 = {0x1.26bb1bbb55516p+1, -0x1.f48ad494ea3e9p-53};
static const dd ln2 = {0x1.62e42fefa39efp-1, 0x1.abc9e3b39803fp-56};

double factor(double db)
{
    double t = db / 10;
    if (!(std::fabs(t) < 300))
        return std::pow(10.0, t);
    // 10^t = 2^k e^r with |r| <= ln2 / 2, then e^r = (e^(r/256))^256
    dd x = mul({t, 0}, ln10);
    double k = std::nearbyint(x.hi / ln2.hi);
    dd r = add(x, mul({-k, 0}, ln2));
    dd s = {r.hi / 256, r.lo / 256};
    // Taylor series of e^s, |s| < 0.0014: twelve terms leave no error of 2^-106
    dd e = {1, 0};
    for (int n = 12; n >= 1; n--)
        e = add({1, 0}, div(mul(s, e), n));
    for (int n = 0; n < 8; n++)
        e = mul(e, e);
    // e rounded to double, scaled exactly: |k| < 1000 keeps 2^k and the result normal
    return (e.hi + e.lo) * std::bit_cast<double>(std::uint64_t(1023 + (int)k) << 52);
}
