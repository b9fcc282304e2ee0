/*
 * Evaluates the seat-to-spine transfer function at s = j 2 pi f. It divides the zero's term by
 * each of the six pole terms, each term built from the tables' w and zeta.
 */
#include "spine/response.h"

#include <numbers>

const spine_term spine_zero = {34, 0.35};
const spine_term spine_poles[6] = {
    {31, 0.21}, {230, 0.88}, {260, 0.80}, {320, 0.40}, {380, 0.75}, {420, 0.65},
};

namespace {
std::complex<double> term(const spine_term &t, std::complex<double> s) {
    const std::complex<double> u = s / t.w;
    return 1.0 + 2 * t.zeta * u + u * u;
}
}  // namespace

std::complex<double> spine_response(double f) {
    const std::complex<double> s(0, 2 * std::numbers::pi * f);
    std::complex<double> h = term(spine_zero, s);
    for (const spine_term &p : spine_poles)
        h /= term(p, s);
    return h;
}
