// A seat's resonance for the tests of the seat against the floor: at f0
// with damping zeta, the analog second-order filter
// (2 zeta w0 s + w0^2) / (s^2 + 2 zeta w0 s + w0^2) taken to rate fs by the
// bilinear transform, prewarped at f0; its gain from its own z-domain
// transfer function. Its gain at 0 Hz is 1: an offset passes as it is.
#pragma once

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

struct resonance {
    double b[3], a[3];
    resonance(double f0, double zeta, double fs)
    {
        const double w0 = 2 * std::numbers::pi * f0, k = w0 / std::tan(w0 / (2 * fs));
        const double a0 = k * k + 2 * zeta * w0 * k + w0 * w0;
        b[0] = (2 * zeta * w0 * k + w0 * w0) / a0;
        b[1] = 2 * w0 * w0 / a0;
        b[2] = (w0 * w0 - 2 * zeta * w0 * k) / a0;
        a[0] = 1;
        a[1] = (2 * w0 * w0 - 2 * k * k) / a0;
        a[2] = (k * k - 2 * zeta * w0 * k + w0 * w0) / a0;
    }
    // Started at rest on the first value, as a seat on a floor.
    std::vector<double> run(const std::vector<double> &x) const
    {
        std::vector<double> y(x.size());
        if (x.empty())
            return y;
        double x1 = x[0], x2 = x[0], y1 = x[0], y2 = x[0];
        for (std::size_t i = 0; i < x.size(); i++) {
            y[i] = b[0] * x[i] + b[1] * x1 + b[2] * x2 - a[1] * y1 - a[2] * y2;
            x2 = x1;
            x1 = x[i];
            y2 = y1;
            y1 = y[i];
        }
        return y;
    }
    double gain(double f, double fs) const
    {
        const std::complex<double> z1 = std::polar(1.0, -2 * std::numbers::pi * f / fs);
        return std::abs((b[0] + b[1] * z1 + b[2] * z1 * z1) / (a[0] + a[1] * z1 + a[2] * z1 * z1));
    }
};
