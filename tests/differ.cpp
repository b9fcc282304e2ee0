// The differential run: many random spectra through the POSIX build and each
// Windows build under Wine, every text compared: the exit status, standard
// output and error, and every file. The texts may differ only by the Windows
// runtime's printing conventions:
//   - CR LF line ends, on the console and in every file;
//   - three exponent digits ("9.7724e-001"), the blank of padding they take;
//   - exact decimal ties rounded away from zero ("%10.2f" of 0.125 is 0.13):
//     accepted only where the two texts are the two neighbours of one decimal
//     midpoint that is exactly a double, the POSIX text the even one and the
//     Windows text the one farther from zero;
//   - its text for a value that is not a number or infinite: "-1.#IO",
//     "1.#INFe+000".
// Anything else counts as a difference and fails the run.
//
//   corvane_differ [count=N] [seed=S] [keep=DIR] linux=EXE
//                  [win32=EXE prefix32=DIR [loader32=WINE]]
//                  [win64=EXE prefix64=DIR [loader64=WINE64]]
//
// Each Windows build runs in batches under one cmd.exe in its Wine prefix,
// started by its loader (by default /usr/lib/wine/wine and wine64); the
// prefix must have been made by tests/wine-prefix.sh start, and the first
// start in it goes through tests/wine-prefix.sh up. The spectra and every text
// stay in DIR with keep=, and also when a run differs. Exit status 0 when
// no run differs.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char *const files[] = {"out.psd", "wint.out", "wk.out", "wd.out", "wf.out",
                             "we.out",  "wc.out",   "wj.out", "wb.out"};

std::string slurp(const fs::path &p, bool *found = nullptr)
{
    std::ifstream f(p, std::ios::binary);
    if (found)
        *found = bool(f);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

void spit(const fs::path &p, const std::string &bytes)
{
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f << bytes;
}

// "%.<prec>g" and "%.<prec>e"
std::string gfmt(double v, int prec)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.*g", prec, v);
    return b;
}

std::string efmt(double v, int prec)
{
    char b[64];
    std::snprintf(b, sizeof b, "%.*e", prec, v);
    return b;
}

// The folder of spectrum i.
std::string folder(long i)
{
    std::string n = std::to_string(i);
    return std::string(n.size() < 6 ? 6 - n.size() : 0, '0') + n;
}

/*
** {======================================================
** Random spectra
** =======================================================
*/

const double centres[] = {
    0.02, 0.025, 0.0315, 0.04, 0.05, 0.063, 0.08, 0.1, 0.125, 0.16, 0.2,
    0.25, 0.315, 0.4, 0.5, 0.63, 0.8, 1, 1.25, 1.6, 2, 2.5, 3.15, 4, 5,
    6.3, 8, 10, 12.5, 16, 20, 25, 31.5, 40, 50, 63, 80, 100, 125, 160,
    200, 250, 315, 400};
const int nc = sizeof centres / sizeof centres[0];

struct point {
    double f;            // for ordering only
    std::string ftext;
    std::string atext;
};

struct spectrum {
    std::string text;
    int kind;        // 0 constant bandwidth, 1 one-third octave, 2 probe
    long npts;
    int units;
    int choice;
};

class gen {
public:
    explicit gen(std::uint64_t seed) : r(seed) {}
    spectrum next();

private:
    std::mt19937_64 r;

    double uni(double a, double b) { return std::uniform_real_distribution<double>(a, b)(r); }
    int pick(int n) { return int(r() % std::uint64_t(n)); }
    bool chance(double p) { return uni(0, 1) < p; }
    int size();
    std::vector<point> constant_bandwidth();
    std::vector<point> third_octave();
    void specials(std::vector<point> &pts);
    std::string amp(double a);
};

// From a few points to some thousands, most of them short.
int gen::size()
{
    int k = pick(20);
    if (k < 8)
        return 2 + pick(30);
    if (k < 14)
        return 30 + pick(300);
    if (k < 19)
        return 300 + pick(2700);
    return 3000 + pick(5000);
}

// Steps written as exact decimals, k times the step, from integers.
std::vector<point> gen::constant_bandwidth()
{
    static const struct { long num; int dec; } steps[] = {
        {1, 3}, {4, 3}, {1, 2}, {125, 4}, {25, 3}, {3125, 5}, {5, 2}, {625, 4},
        {1, 1}, {125, 3}, {2, 1}, {25, 2}, {5, 1}, {1, 0}, {2, 0}, {5, 0}, {3, 2}, {7, 3},
    };
    auto s = steps[pick(sizeof steps / sizeof steps[0])];
    int dec = s.dec + (chance(0.2) ? 1 + pick(3) : 0);
    long num = s.num;
    for (int k = s.dec; k < dec; k++)
        num *= 10;
    double step = double(num) / std::pow(10.0, dec);
    int n = size();
    long k0 = chance(0.3) ? 0 : 1 + pick(std::max(1, int(20 / step) + 1));
    std::vector<point> pts;
    for (long k = k0; k < k0 + n; k++) {
        std::string t = std::to_string(k * num);
        if (dec > 0) {
            if ((int)t.size() <= dec)
                t = std::string(dec - t.size() + 1, '0') + t;
            t.insert(t.size() - dec, ".");
        }
        pts.push_back({double(k) * step, t, ""});
    }
    return pts;
}

// Nominal centres, or exact powers 10^(n/10) (or of 2^(1/3)) written with a
// few digits or all seventeen; some in finer steps.
std::vector<point> gen::third_octave()
{
    std::vector<point> pts;
    int kind = pick(4);
    int n0 = -20 + pick(30), n1 = n0 + 2 + pick(std::min(40, size()));
    if (kind == 0) {
        int j0 = pick(nc), j1 = std::min(nc, j0 + 2 + pick(nc));
        for (int j = j0; j < j1; j++)
            pts.push_back({centres[j], gfmt(centres[j], 6), ""});
        if (chance(0.5))
            for (int k = 1; k < 4; k++)
                pts.push_back({centres[nc - 1] * std::pow(10.0, k / 10.0), gfmt(centres[nc - 1] * std::pow(10.0, k / 10.0), 4), ""});
        return pts;
    }
    int sub = kind == 3 ? 3 : 1;
    static const int precs[] = {4, 5, 6, 17};
    int prec = precs[pick(4)];
    for (int n = n0 * sub; n <= n1 * sub; n++) {
        double f = kind == 2 ? 1000 * std::pow(2.0, n / (3.0 * sub) - 10) : std::pow(10.0, n / (10.0 * sub));
        pts.push_back({f, gfmt(f, prec), ""});
    }
    return pts;
}

std::string gen::amp(double a)
{
    int k = pick(6);
    if (k == 0)
        return gfmt(a, 3);
    if (k == 1)
        return efmt(a, 4);
    if (k == 2)
        return gfmt(a, 6);
    return gfmt(a, 17);
}

// Frequencies where one unit in the last place could change a figure: at
// and about the band centres, exactly one per cent above them, a few units
// below them (where the interpolation can overshoot).
void gen::specials(std::vector<point> &pts)
{
    int nsp = pick(12);
    for (int s = 0; s < nsp; s++) {
        int j = pick(nc);
        double fc = centres[j], f = fc;
        switch (pick(6)) {
        case 0:
            break;
        case 1:
            f = fc * 1.01;
            for (int u = pick(5); u > 0; u--)
                f = std::nextafter(f, chance(0.5) ? 0.0 : 1e9);
            break;
        case 2:
            for (int u = 1 + pick(6); u > 0; u--)
                f = std::nextafter(f, 0.0);
            break;
        case 3:
            for (int u = 1 + pick(4); u > 0; u--)
                f = std::nextafter(f, 1e9);
            break;
        case 4:
            f = fc * 0.99;
            break;
        default:
            f = fc * std::sqrt(centres[std::min(j + 1, nc - 1)] / fc);
        }
        pts.push_back({f, gfmt(f, 17), ""});
    }
    std::stable_sort(pts.begin(), pts.end(), [](const point &a, const point &b) { return a.f < b.f; });
}

// A spectrum, its units and weighting. Besides the frequencies above, the
// amplitudes where the last place matters: about 1e-51 at a -90 dB band
// (weighted to about 1e-60), segments of slope about -1.0001 and -0.9999;
// and now and then a zero, an infinite amplitude, a repeated or a
// descending line.
spectrum gen::next()
{
    spectrum s;
    s.units = 1 + pick(2);
    s.choice = 1 + pick(7);
    s.kind = chance(0.1) ? 2 : pick(2);
    std::vector<point> pts;
    if (s.kind == 2) {
        // a probe: one or two points a few units in the last place below a
        // centre, where the interpolated factor may overshoot both bands
        for (int k = 1 + pick(2); k > 0; k--) {
            int j = pick(nc);
            double f = centres[j];
            for (int u = 1 + pick(8); u > 0; u--)
                f = std::nextafter(f, 0.0);
            pts.push_back({f, gfmt(f, 17), ""});
        }
        std::sort(pts.begin(), pts.end(), [](const point &a, const point &b) { return a.f < b.f; });
    } else {
        pts = s.kind == 0 ? constant_bandwidth() : third_octave();
        if (chance(0.5))
            specials(pts);
    }

    // amplitude: a random walk on log axes about a random level
    static const double steps[] = {0, 0.01, 0.1, 0.5};
    double la = uni(-8, 2), step = steps[pick(4)];
    const double g2 = s.units == 1 ? 9.81 * 9.81 : 1.0;
    bool tiny = chance(0.15);
    for (auto &p : pts) {
        la += uni(-step, step);
        p.atext = amp(std::pow(10.0, la));
        // at a -90 dB band, about 1e-51 weighs to about 1e-60
        bool outside = s.choice == 3 ? p.f > 4.5 : p.f < 0.09;
        if (tiny && outside && chance(0.2)) {
            double a = 1e-51 / g2;
            for (int u = pick(7) - 3; u != 0; u += u < 0 ? 1 : -1)
                a = std::nextafter(a, u < 0 ? 0.0 : 1.0);
            p.atext = gfmt(a, 17);
        }
    }
    // segments of slope near -1.0001 and -0.9999, where the area changes formula
    for (std::size_t i = 1; i < pts.size(); i++)
        if (chance(0.02) && pts[i].f > pts[i - 1].f) {
            double a1 = std::strtod(pts[i - 1].atext.c_str(), nullptr);
            long double s1 = (chance(0.5) ? 1.0001L : 0.9999L) * (1 + (pick(7) - 3) * 1e-15L);
            double a2 = double(a1 * std::pow((long double)pts[i - 1].f / pts[i].f, s1));
            pts[i].atext = gfmt(a2, 17);
        }
    if (chance(0.01) && pts.size() > 2)
        pts[pick(int(pts.size()))].atext = "0";
    if (chance(0.005))
        pts[pick(int(pts.size()))].atext = "1e999";   // read as infinite
    if (chance(0.01) && pts.size() > 2) {
        std::size_t i = 1 + pick(int(pts.size()) - 1);
        pts[i].ftext = pts[i - 1].ftext;
    }
    if (chance(0.01) && pts.size() > 2)
        std::swap(pts[0].ftext, pts[1].ftext);

    s.npts = long(pts.size());
    const char *eol = chance(0.1) ? "\r\n" : "\n";
    for (auto &p : pts)
        s.text += p.ftext + " " + p.atext + eol;
    return s;
}

/* }====================================================== */

/*
** {======================================================
** Running the builds
** =======================================================
*/

struct build {
    std::string name;     // linux, win32, win64
    std::string exe;
    std::string prefix;   // Wine prefix, empty for the POSIX build
    std::string loader;
};

// One POSIX run in dir: answers on standard input, standard output and
// error to files, detached from any terminal.
int run_linux(const build &b, const fs::path &dir)
{
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int i = open((dir / "answers").c_str(), O_RDONLY);
        int o = open((dir / "console").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        int e = open((dir / "errors").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (i < 0 || o < 0 || e < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(i, 0);
        dup2(o, 1);
        dup2(e, 2);
        execl(b.exe.c_str(), "corvane", (char *)nullptr);
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

std::string winpath(const fs::path &p)
{
    std::string s = "Z:" + fs::absolute(p).lexically_normal().string();
    for (char &c : s)
        if (c == '/')
            c = '\\';
    return s;
}

// The first start in the build's prefix goes through tests/wine-prefix.sh
// up: a Wine that fails to start is tried again there and logged, where a
// batch could not tell it from runs that fail; the batches follow on the
// server it leaves running. False when Wine did not start.
bool wine_up(const build &b)
{
    pid_t pid = fork();
    if (pid == 0) {
        setenv("WINELOADER", b.loader.c_str(), 1);
        execl("/bin/sh", "sh", WINE_PREFIX_SH, "up", b.prefix.c_str(), b.name.c_str() + 3, (char *)nullptr);
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return WIFEXITED(st) && WEXITSTATUS(st) == 0;
}

// Runs the batch file under cmd.exe in the build's prefix; false when it
// did not end within its time.
bool run_batch(const build &b, const fs::path &bat, int seconds)
{
    pid_t pid = fork();
    if (pid == 0) {
        setsid();
        int n = open("/dev/null", O_RDWR);
        dup2(n, 0);
        dup2(n, 1);
        dup2(n, 2);
        setenv("WINEPREFIX", b.prefix.c_str(), 1);
        setenv("WINEDEBUG", "-all", 1);
        std::string w = winpath(bat);
        execl(b.loader.c_str(), b.loader.c_str(), "cmd", "/c", w.c_str(), (char *)nullptr);
        _exit(127);
    }
    for (int t = 0; t < seconds * 10; t++) {
        int st;
        if (waitpid(pid, &st, WNOHANG) == pid)
            return true;
        usleep(100000);
    }
    kill(-pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return false;
}

/* }====================================================== */

/*
** {======================================================
** Comparing texts
** =======================================================
*/

struct tally {
    long runs = 0, differing = 0;
    long crlf = 0, exponents = 0, ties = 0, nonfinite = 0;
    long restarts = 0;   // runs Wine failed to start at first
    std::vector<std::string> shown;
};

// A number as printed: sign, digits without the point, and the power of ten
// of the last digit; false for anything else.
struct decimal {
    bool neg;
    std::string digits;
    int exp;
    int expdigits;   // digits after 'e', 0 without an exponent
};

bool parse(const std::string &t, decimal &d)
{
    std::size_t k = 0;
    d.neg = false;
    if (k < t.size() && (t[k] == '-' || t[k] == '+'))
        d.neg = t[k++] == '-';
    d.digits.clear();
    int frac = 0;
    bool point = false;
    for (; k < t.size() && (std::isdigit((unsigned char)t[k]) || t[k] == '.'); k++) {
        if (t[k] == '.') {
            if (point)
                return false;
            point = true;
        } else {
            d.digits += t[k];
            frac += point;
        }
    }
    if (d.digits.empty())
        return false;
    int e = 0;
    d.expdigits = 0;
    if (k < t.size() && t[k] == 'e') {
        k++;
        bool en = k < t.size() && t[k] == '-';
        if (k < t.size() && (t[k] == '-' || t[k] == '+'))
            k++;
        for (; k < t.size() && std::isdigit((unsigned char)t[k]); k++, d.expdigits++)
            e = e * 10 + (t[k] - '0');
        if (d.expdigits == 0)
            return false;
        e = en ? -e : e;
    }
    d.exp = e - frac;
    return k == t.size();
}

bool nonfinite_linux(const std::string &t)
{
    return t == "nan" || t == "-nan" || t == "inf" || t == "-inf";
}

// The Windows runtime spells them 1.#QNAN, -1.#IND, 1.#INF, rounded to the
// precision asked for ("-1.#IO").
bool nonfinite_windows(const std::string &t)
{
    std::size_t k = t[0] == '-' ? 1 : 0;
    return t.compare(k, 3, "1.#") == 0 && t.size() > k + 3;
}

// Whether the decimal digits times 10^exp are exactly a double.
bool exact(const std::string &digits, int exp)
{
    std::size_t z = digits.find_first_not_of('0');
    if (z == std::string::npos)
        return true;
    std::string ds = digits.substr(z);
    std::string dec = ds + "e" + std::to_string(exp);
    double v = std::strtod(dec.c_str(), nullptr);
    if (!std::isfinite(v) || v == 0)
        return false;
    // every digit of v: a double has at most 767 significant ones
    static char b[1100];
    std::snprintf(b, sizeof b, "%.800e", v);
    std::string vd;
    const char *p = b;
    for (; *p != 'e'; p++)
        if (std::isdigit((unsigned char)*p))
            vd += *p;
    int e = std::atoi(p + 1);
    if (e != exp + int(ds.size()) - 1 || vd.compare(0, ds.size(), ds) != 0)
        return false;
    return vd.find_first_not_of('0', ds.size()) == std::string::npos;
}

// The Windows text of a tie: the two neighbours of one midpoint that is a
// double, the POSIX text the even one, the Windows one farther from zero.
bool tie(const decimal &l, const decimal &w)
{
    if (l.neg != w.neg || l.exp != w.exp || l.digits.size() != w.digits.size() || l.digits.size() > 17)
        return false;
    unsigned long long a = std::stoull(l.digits), b = std::stoull(w.digits);
    if (b != a + 1 || a % 2 != 0)
        return false;
    return exact(std::to_string(a * 10 + 5), l.exp - 1);
}

enum verdict { same, differs, conv_exponent, conv_tie, conv_nonfinite };

verdict number(const std::string &l, const std::string &w)
{
    if (l == w)
        return same;
    if (nonfinite_linux(l))
        return nonfinite_windows(w) && (l[0] == '-') == (w[0] == '-') ? conv_nonfinite : differs;
    decimal a, b;
    if (!parse(l, a) || !parse(w, b))
        return differs;
    // two exponent digits there are three here, and only then
    bool three = a.expdigits == 2 && b.expdigits == 3;
    if (a.expdigits != b.expdigits && !three)
        return differs;
    if (a.neg == b.neg && a.digits == b.digits && a.exp == b.exp)
        return conv_exponent;
    return tie(a, b) ? conv_tie : differs;
}

// Splits a line into the blank runs before each word, and the words.
void words(const std::string &s, std::vector<int> &blanks, std::vector<std::string> &ws)
{
    std::size_t k = 0;
    while (k < s.size()) {
        int n = 0;
        while (k < s.size() && s[k] == ' ')
            k++, n++;
        std::size_t b = k;
        while (k < s.size() && s[k] != ' ')
            k++;
        blanks.push_back(n);
        ws.push_back(s.substr(b, k - b));
    }
}

// A word such as "f=12.34" or "12.34": the text before the number, and the number.
void split(const std::string &w, std::string &head, std::string &num)
{
    std::size_t k = 0;
    while (k < w.size() && !std::isdigit((unsigned char)w[k]) && w[k] != '-' && w[k] != '+' &&
           w[k] != '.' && w[k] != 'n' && w[k] != 'i')
        k++;
    head = w.substr(0, k);
    num = w.substr(k);
}

// One line of each: the same words, numbers alike but for the conventions,
// and the blanks before a number longer or shorter by what its padding gave.
bool line(const std::string &l, const std::string &w, tally &t, std::string &why)
{
    if (l == w)
        return true;
    std::vector<int> bl, bw;
    std::vector<std::string> wl, ww;
    words(l, bl, wl);
    words(w, bw, ww);
    if (wl.size() != ww.size()) {
        why = "other words";
        return false;
    }
    long e = 0, ti = 0, nf = 0;
    for (std::size_t k = 0; k < wl.size(); k++) {
        std::string hl, nl, hw, nw;
        split(wl[k], hl, nl);
        split(ww[k], hw, nw);
        verdict v = hl == hw ? number(nl, nw) : differs;
        if (v == differs) {
            why = "'" + wl[k] + "' against '" + ww[k] + "'";
            return false;
        }
        e += v == conv_exponent;
        ti += v == conv_tie;
        nf += v == conv_nonfinite;
        // right-aligned in a field: some of the blanks are padding
        int d = int(ww[k].size()) - int(wl[k].size());
        bool ok = d == 0 ? bw[k] == bl[k]
                : d > 0  ? bw[k] <= bl[k] && bw[k] >= bl[k] - d
                         : bw[k] >= bl[k] && bw[k] <= bl[k] - d;
        if (!ok) {
            why = "blanks before '" + ww[k] + "'";
            return false;
        }
    }
    t.exponents += e;
    t.ties += ti;
    t.nonfinite += nf;
    return true;
}

// A whole text: CR LF for each line end there, then line by line.
bool text(const std::string &l, const std::string &w, tally &t, std::string &why)
{
    std::string u;
    for (std::size_t k = 0; k < w.size(); k++) {
        if (w[k] == '\r' && k + 1 < w.size() && w[k + 1] == '\n')
            continue;
        if (w[k] == '\r' || (w[k] == '\n' && (k == 0 || w[k - 1] != '\r'))) {
            why = "a line end without CR LF";
            return false;
        }
        u += w[k];
    }
    if (u.size() != w.size())
        t.crlf++;
    std::size_t a = 0, b = 0;
    int n = 1;
    for (;; n++) {
        std::size_t ea = l.find('\n', a), eb = u.find('\n', b);
        if ((ea == std::string::npos) != (eb == std::string::npos)) {
            why = "other lines";
            return false;
        }
        std::string la = l.substr(a, ea == std::string::npos ? std::string::npos : ea - a);
        std::string lb = u.substr(b, eb == std::string::npos ? std::string::npos : eb - b);
        if (!line(la, lb, t, why)) {
            why = "line " + std::to_string(n) + ": " + why + "\n      posix:   " + la + "\n      windows: " + lb;
            return false;
        }
        if (ea == std::string::npos)
            return true;
        a = ea + 1;
        b = eb + 1;
    }
}

/* }====================================================== */

int usage()
{
    std::fprintf(stderr, "usage: corvane_differ [count=N] [seed=S] [keep=DIR] linux=EXE "
                         "[win32=EXE prefix32=DIR [loader32=WINE]] "
                         "[win64=EXE prefix64=DIR [loader64=WINE64]]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    std::map<std::string, std::string> opt;
    for (int k = 1; k < argc; k++) {
        const char *eq = std::strchr(argv[k], '=');
        if (!eq)
            return usage();
        opt[std::string(argv[k], std::size_t(eq - argv[k]))] = eq + 1;
    }
    long count = opt.count("count") ? std::atol(opt["count"].c_str()) : 200;
    std::uint64_t seed = opt.count("seed") ? std::strtoull(opt["seed"].c_str(), nullptr, 10) : 1;
    if (!opt.count("linux") || count <= 0)
        return usage();
    build lin{"linux", fs::absolute(opt["linux"]).string(), "", ""};
    std::vector<build> wins;
    for (std::string bits : {"32", "64"}) {
        if (!opt.count("win" + bits))
            continue;
        if (!opt.count("prefix" + bits))
            return usage();
        std::string loader = opt.count("loader" + bits) ? opt["loader" + bits]
                             : bits == "32"             ? "/usr/lib/wine/wine"
                                                        : "/usr/lib/wine/wine64";
        wins.push_back({"win" + bits, fs::absolute(opt["win" + bits]).string(),
                        fs::absolute(opt["prefix" + bits]).string(), loader});
    }

    fs::path root;
    if (opt.count("keep")) {
        root = fs::absolute(opt["keep"]);
        fs::remove_all(root);
        fs::create_directories(root);
    } else {
        char t[] = "/tmp/corvane-differ-XXXXXX";
        if (!mkdtemp(t))
            return 1;
        root = t;
    }

    // the spectra, one folder each, a copy per build
    gen spectra(seed);
    std::vector<int> status(count);
    long kinds[3] = {}, npts = 0, most = 0, units[3] = {}, choices[8] = {};
    for (long i = 0; i < count; i++) {
        spectrum s = spectra.next();
        kinds[s.kind]++;
        npts += s.npts;
        most = std::max(most, s.npts);
        units[s.units]++;
        choices[s.choice]++;
        std::string name = folder(i);
        std::string answers = "in.psd\n" + std::to_string(s.units) + "\n" + std::to_string(s.choice) + "\nout.psd\n";
        std::vector<std::string> names = {"linux"};
        for (const build &b : wins)
            names.push_back(b.name);
        for (const std::string &n : names) {
            fs::path d = root / name / n;
            fs::create_directories(d);
            spit(d / "in.psd", s.text);
            spit(d / "answers", answers);
        }
        status[i] = run_linux(lin, root / name / "linux");
    }

    // each Windows build in batches of one cmd.exe, both builds at once
    const long batch = 200;
    bool timely = true;
    std::vector<pid_t> kids;
    std::vector<bool> started;
    for (const build &b : wins) {
        pid_t pid = fork();
        if (pid == 0) {
            if (!wine_up(b))
                _exit(2);
            bool ok = true;
            for (long i0 = 0; i0 < count; i0 += batch) {
                // Under load Wine now and then fails to start a program (cmd's
                // status 9009): such a run is started again, and counted. A
                // blank before ">": "echo 1>status" would redirect handle 1.
                std::string bat = "@echo off\r\n", exe = "\"" + winpath(b.exe) + "\" < answers > console 2> errors\r\n";
                for (long i = i0; i < std::min(count, i0 + batch); i++) {
                    bat += "cd /d \"" + winpath(root / folder(i) / b.name) + "\"\r\n" + exe;
                    for (int k = 0; k < 3; k++)
                        bat += "if errorlevel 9009 echo 9009 >>restarts\r\nif errorlevel 9009 " + exe;
                    bat += "echo %ERRORLEVEL% >status\r\n";
                }
                fs::path f = root / (b.name + ".bat");
                spit(f, bat);
                ok = run_batch(b, f, 120 + int(std::min(count - i0, batch)) * 2) && ok;
            }
            _exit(ok ? 0 : 1);
        }
        kids.push_back(pid);
    }
    for (pid_t pid : kids) {
        int st = 0;
        waitpid(pid, &st, 0);
        int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;   // 2: Wine did not start
        started.push_back(code != 2);
        timely = timely && (code == 0 || code == 2);
    }

    int failed = 0;
    std::printf("differential run: %ld spectra, seed %" PRIu64 "\n"
                "  %ld constant bandwidth, %ld one-third octave, %ld probes of band centres; "
                "%ld points, at most %ld in one; "
                "units 1/2: %ld/%ld; weightings 1-7: %ld %ld %ld %ld %ld %ld %ld; %ld stopped with status 1\n",
                count, seed, kinds[0], kinds[1], kinds[2], npts, most, units[1], units[2], choices[1], choices[2],
                choices[3], choices[4], choices[5], choices[6], choices[7],
                long(std::count(status.begin(), status.end(), 1)));
    for (std::size_t k = 0; k < wins.size(); k++) {
        const build &b = wins[k];
        if (!started[k]) {
            std::printf("%s %s: no runs: Wine did not start in %s\n", b.name.c_str(), b.exe.c_str(),
                        b.prefix.c_str());
            failed++;
            continue;
        }
        tally t;
        for (long i = 0; i < count; i++) {
            std::string name = folder(i);
            fs::path dl = root / name / "linux", dw = root / name / b.name;
            std::vector<std::string> why;
            bool found = false;
            std::string st = slurp(dw / "status", &found);
            if (!found || std::atoi(st.c_str()) != status[i])
                why.push_back("exit status " + (found ? std::to_string(std::atoi(st.c_str())) : "missing") +
                              ", posix " + std::to_string(status[i]));
            std::string w;
            if (!text(slurp(dl / "console"), slurp(dw / "console"), t, w))
                why.push_back("console: " + w);
            if (!text(slurp(dl / "errors"), slurp(dw / "errors"), t, w))
                why.push_back("standard error: " + w);
            for (const char *f : files) {
                bool fl = false, fw = false;
                std::string a = slurp(dl / f, &fl), c = slurp(dw / f, &fw);
                if (fl != fw)
                    why.push_back(std::string(f) + (fl ? " missing" : " written only here"));
                else if (fl && !text(a, c, t, w))
                    why.push_back(std::string(f) + ": " + w);
            }
            t.runs++;
            std::string again = slurp(dw / "restarts");
            t.restarts += long(std::count(again.begin(), again.end(), '\n'));
            if (!why.empty()) {
                t.differing++;
                if (t.shown.size() < 10) {
                    std::string s = "  " + dw.string();
                    for (auto &y : why)
                        s += "\n    " + y;
                    t.shown.push_back(s);
                }
            }
        }
        std::printf("%s %s: %ld runs, %ld differing beyond the conventions\n"
                    "  conventions: CR LF in %ld texts, three exponent digits in %ld numbers, "
                    "%ld decimal ties away from zero, %ld texts of values not finite\n",
                    b.name.c_str(), b.exe.c_str(), t.runs, t.differing, t.crlf, t.exponents, t.ties,
                    t.nonfinite);
        if (t.restarts)
            std::printf("  %ld runs started again: Wine did not start them the first time\n", t.restarts);
        for (auto &s : t.shown)
            std::printf("%s\n", s.c_str());
        failed += t.differing > 0;
    }
    if (!timely) {
        std::printf("a batch of Windows runs did not end in time\n");
        failed++;
    }
    if (failed == 0 && !opt.count("keep"))
        fs::remove_all(root);
    else
        std::printf("runs kept in %s\n", root.c_str());
    return failed ? 1 : 0;
}
