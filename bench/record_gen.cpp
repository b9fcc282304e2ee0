// Writes a made-up three-axis acceleration record as a logger writes it:
//   corvane_record_gen SECONDS RATE FILE
// a header line "time,x,y,z", then one row a sample, the time to the
// microsecond and the axes to 0.1 mm/s^2: broadband vibration with a shock
// every 20 s, z with gravity on it. The same bytes on every run.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// xorshift64*, and a normal deviate by Box and Muller: fixed, so that a
// record is the same wherever it is made.
std::uint64_t state = 0x9E3779B97F4A7C15u;
double uniform()
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return double((state * 0x2545F4914F6CDD1Du) >> 11) * 0x1p-53;
}
double normal()
{
    return std::sqrt(-2 * std::log(1 - uniform())) * std::cos(6.283185307179586 * uniform());
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: corvane_record_gen SECONDS RATE FILE\n");
        return 2;
    }
    double seconds = std::atof(argv[1]), fs = std::atof(argv[2]);
    std::FILE *f = std::fopen(argv[3], "w");
    if (!f || seconds <= 0 || fs <= 0) {
        std::perror(argv[3]);
        return 1;
    }
    std::fputs("time,x,y,z\n", f);
    long n = std::lround(seconds * fs);
    // Each axis a noise through a one-pole low pass at about 10 Hz.
    double a = std::exp(-2 * 3.141592653589793 * 10 / fs), s[3] = {};
    const double rms[3] = {0.3, 0.25, 0.5};
    for (long i = 0; i < n; i++) {
        double t = double(i) / fs, v[3];
        for (int k = 0; k < 3; k++) {
            s[k] = a * s[k] + (1 - a) * normal();
            v[k] = rms[k] * s[k] * std::sqrt((1 + a) / (1 - a));
        }
        double p = std::fmod(t, 20);
        if (p < 0.1)
            v[2] += 4 * std::sin(3.141592653589793 * p / 0.1);
        std::fprintf(f, "%.6f,%.4f,%.4f,%.4f\n", t, v[0], v[1], 9.81 + v[2]);
    }
    return std::fclose(f) == 0 ? 0 : 1;
}
