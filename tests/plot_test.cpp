// The plot helper on finished runs: it draws a PNG and changes nothing else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "harness.h"

static bool have_gnuplot()
{
    return std::system("command -v gnuplot >/dev/null 2>&1") == 0;
}

struct plot_result {
    int status;
    std::string err;   // standard output and error together
    int sig;           // the signal that ended it, 0 when it exited
};

// Runs tool in dir, in a process group of its own; its messages go to a
// file outside dir, so that dir holds only what the tool itself writes.
// path replaces PATH when given.
static plot_result plot(const std::string &tool, const std::string &dir,
                        const std::vector<std::string> &args, const char *path = nullptr)
{
    tmpdir logs;
    std::string log = logs / "log";
    std::vector<char *> argv{const_cast<char *>("corvane-plot")};
    for (const std::string &a : args)
        argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = fork();
    if (pid == 0) {
        int o = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (o < 0 || chdir(dir.c_str()) != 0 || setpgid(0, 0) != 0)
            _exit(127);
        // as from a terminal, though the tests may run as a background job
        for (int sig : {SIGINT, SIGQUIT, SIGHUP, SIGTERM})
            signal(sig, SIG_DFL);
        dup2(o, 1);
        dup2(o, 2);
        if (path)
            setenv("PATH", path, 1);
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(log), WIFSIGNALED(st) ? WTERMSIG(st) : 0};
}

// Every file of dir with its bytes.
static std::map<std::string, std::string> snapshot(const std::string &dir)
{
    std::map<std::string, std::string> m;
    for (const auto &e : std::filesystem::directory_iterator(dir))
        m[e.path().filename().string()] = slurp(e.path().string());
    return m;
}

static const std::string png_magic = "\x89PNG\r\n\x1a\n";

static const std::string seat = "0.5 2e-3\n1 2e-3\n4 4.5e-3\n10 3.5e-5\n80 3e-7\n";

// A finished Wk run of a short seat spectrum in G^2/Hz.
static void convert(const tmpdir &d)
{
    spit(d / "seat.psd", seat);
    ASSERT_EQ(run(d.path, "seat.psd 1 1 seat.out\n").status, 0);
}

// The tool drew png and said so in its one line, and changed nothing else.
static void expect_drawn(const tmpdir &d, const std::vector<std::string> &args,
                         const std::string &png, const std::string &line)
{
    auto before = snapshot(d.path);
    plot_result p = plot(PLOT_TOOL, d.path, args);
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(p.err, line);
    std::string pic = slurp(d / png);
    EXPECT_GT(pic.size(), png_magic.size());
    EXPECT_EQ(pic.substr(0, png_magic.size()), png_magic);
    auto after = snapshot(d.path);
    after.erase(png);
    before.erase(png);
    EXPECT_EQ(after, before);
    std::filesystem::remove(d / png);
}

// The tool refused with err and changed nothing.
static void expect_refused(const tmpdir &d, const std::vector<std::string> &args,
                           const std::string &err)
{
    auto before = snapshot(d.path);
    plot_result p = plot(PLOT_TOOL, d.path, args);
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, err);
    EXPECT_EQ(snapshot(d.path), before);
}

TEST(plot, short_form_tells_weighting_and_units)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    // names a shell or gnuplot would take for code stay names
    const std::string odd = "q'\"$(touch${IFS}x);`id>y`<z|w.psd";
    spit(d / "seat.psd", seat);
    spit(d / odd, seat);
    struct { std::string answers; std::vector<std::string> args; std::string png, line; } rows[] = {
        {"seat.psd 1 1 seat.out\n", {"seat.psd", "seat.out"}, "seat.png",
         "seat.png: seat.psd (G^2/Hz) weighted by Wk into seat.out\n"},
        {"seat.psd 2 2 seat.out\n", {"seat.psd", "seat.out", "pic.png"}, "pic.png",
         "pic.png: seat.psd ((m/s^2)^2/Hz) weighted by Wd into seat.out\n"},
        // Wf stops above 3.15 Hz: two points weighted
        {"seat.psd 1 3 seat.out\n", {"seat.psd", "seat.out"}, "seat.png",
         "seat.png: seat.psd (G^2/Hz) weighted by Wf into seat.out\n"},
        {"./" + odd + " 2 7 -o\n", {odd, "-o", "<p|$ng"}, "<p|$ng",
         "<p|$ng: " + odd + " ((m/s^2)^2/Hz) weighted by Wb into -o\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.answers);
        ASSERT_EQ(run(d.path, r.answers).status, 0);
        expect_drawn(d, r.args, r.png, r.line);
    }
}

TEST(plot, old_form_still_draws)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    convert(d);
    const std::string line = ": seat.psd (G^2/Hz) weighted by Wk into seat.out\n";
    struct { std::vector<std::string> args; std::string png; } rows[] = {
        {{"seat.psd", "1", "seat.out"}, "seat.png"},
        {{"seat.psd", "1", "seat.out", "wk"}, "seat.png"},
        {{"seat.psd", "1", "seat.out", "1", "pic.png"}, "pic.png"},
        {{"seat.psd", "1", "seat.out", "-", "pic.png"}, "pic.png"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.args.size() > 3 ? r.args[3] + " " + r.png : r.png);
        expect_drawn(d, r.args, r.png, r.png + line);
    }
}

// A file named 1 is an output only where the units cannot be meant.
TEST(plot, tells_the_forms_apart)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "seat.psd", seat);
    ASSERT_EQ(run(d.path, "seat.psd 1 1 1\n").status, 0);
    const std::string line = ": seat.psd (G^2/Hz) weighted by Wk into 1\n";
    expect_drawn(d, {"seat.psd", "1"}, "1.png", "1.png" + line);
    expect_drawn(d, {"seat.psd", "1", "pic.png"}, "pic.png", "pic.png" + line);
    expect_drawn(d, {"seat.psd", "1", "1", "-"}, "1.png", "1.png" + line);
    expect_refused(d, {"seat.psd", "1", "seat.psd"},
                   "corvane-plot: '1' may be the units or the file '1': write ./1 for the file, "
                   "or add a weighting (- for none) for the units\n");
}

// Files of different runs once drew a wrong picture with status 0.
TEST(plot, refuses_files_not_of_one_run)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "seat.psd", seat);
    spit(d / "seat2.psd", "0.5 4e-3\n1 4e-3\n4 9e-3\n10 7e-5\n80 6e-7\n");   // twice seat.psd
    spit(d / "other.psd", "2 1e-3\n20 1e-4\n");
    ASSERT_EQ(run(d.path, "other.psd 2 1 other.out\n").status, 0);
    ASSERT_EQ(run(d.path, "seat.psd 1 1 k.out\n").status, 0);
    ASSERT_EQ(run(d.path, "seat.psd 1 2 d.out\n").status, 0);   // wint.out is this run's
    struct { std::vector<std::string> args; const char *err; } rows[] = {
        {{"seat.psd", "1", "d.out", "wk"},
         "corvane-plot: the factors in wint.out are Wd's, not Wk's\n"},
        {{"seat.psd", "2", "d.out"},
         "corvane-plot: the run read 'seat.psd' in G^2/Hz (units 1), not (m/s^2)^2/Hz (units 2)\n"},
        // wint.out of another run: of another weighting, of another input
        {{"seat.psd", "k.out"},
         "corvane-plot: 'k.out' is not 'seat.psd' weighted by the factors in wint.out: "
         "record 2 (1.00 Hz) does not fit the ones before\n"},
        {{"other.psd", "other.out"},
         "corvane-plot: wint.out and 'other.psd' are not of one run: "
         "wint.out line 1 holds 0.5 Hz, the input pair 1 is at 2 Hz\n"},
        // an output of another input, at other frequencies or at the same
        {{"seat.psd", "other.out"},
         "corvane-plot: 'other.out' is not the output of the run that wrote wint.out from 'seat.psd': "
         "its record 1 is at 2.00 Hz, the run wrote one at 0.50 Hz\n"},
        {{"seat2.psd", "d.out"},
         "corvane-plot: 'd.out' is not 'seat2.psd' weighted by the factors in wint.out: "
         "its PSD is 48.12 times that, not 1 or 9.81^2\n"},
        {{"seat.psd", "seat.psd", "pic.png"},
         "corvane-plot: 'seat.psd' is not a weighted PSD of corvane: "
         "line 1 is not a record of frequency and PSD\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.err);
        expect_refused(d, r.args, r.err);
    }

    // a factor no table gives; a wint.out cut short
    std::string wint = slurp(d / "wint.out");
    std::string cut = wint.substr(0, wint.rfind('\n', wint.size() - 2) + 1);
    std::string odd = wint;
    odd.replace(odd.find("1.023"), 5, "1.025");
    struct { std::string wint; const char *err; } tampered[] = {
        {odd, "corvane-plot: no weighting of wk.out to wb.out gives the factors in wint.out: "
              "line 2 (1 Hz) fits none\n"},
        {cut, "corvane-plot: wint.out and 'seat.psd' are not of one run: wint.out ends before "
              "the input pair 5 (80 Hz), which a run by Wd weights\n"},
    };
    for (auto &t : tampered) {
        SCOPED_TRACE(t.err);
        spit(d / "wint.out", t.wint);
        expect_refused(d, {"seat.psd", "d.out"}, t.err);
    }
}

// Points below 0.1 Hz: six weightings give them -90 dB alike, and below
// the pass band the output holds no record to tell the units by.
TEST(plot, files_that_cannot_tell)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "low.psd", "0.03 1e-3\n0.05 1e-3\n");
    spit(d / "mid.psd", "0.05 1e-3\n0.09 1e-3\n");   // 0.09 Hz tells the weighting
    // Nothing in the pass band: the run completes with status 2.
    ASSERT_EQ(run(d.path, "low.psd 2 2 low.out\n").status, 2);
    const std::string six = "Wk, Wd, Wc, We, Wj or Wb";
    expect_drawn(d, {"low.psd", "2", "low.out"}, "low.png",
                 "low.png: low.psd ((m/s^2)^2/Hz, as named) weighted by " + six +
                     " (the files cannot tell which) into low.out\n");
    expect_drawn(d, {"low.psd", "2", "low.out", "wd"}, "low.png",
                 "low.png: low.psd ((m/s^2)^2/Hz, as named) weighted by Wd (as named) into low.out\n");
    expect_refused(d, {"low.psd", "2", "low.out", "wf"},
                   "corvane-plot: the factors in wint.out are not Wf's (they fit " + six + ")\n");
    expect_refused(d, {"low.psd", "low.out"},
                   "corvane-plot: 'low.out' holds no weighted point, so the files do not tell the units "
                   "of 'low.psd': name them, as in corvane-plot INPUT UNITS OUTPUT "
                   "(1 G^2/Hz, 2 (m/s^2)^2/Hz)\n");

    ASSERT_EQ(run(d.path, "mid.psd 1 1 mid.out\n").status, 2);
    expect_drawn(d, {"mid.psd", "1", "mid.out"}, "mid.png",
                 "mid.png: mid.psd (G^2/Hz, as named) weighted by Wk into mid.out\n");
}

TEST(plot, refuses)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    convert(d);
    struct { std::vector<std::string> args; const char *err; } rows[] = {
        // the picture may not take the place of any file of the run
        {{"seat.psd", "1", "seat.out", "wk", "wint.out"},
         "corvane-plot: 'wint.out' is a file of the run; name another PNG\n"},
        {{"seat.psd", "1", "seat.out", "wk", "./seat.psd"},
         "corvane-plot: './seat.psd' is a file of the run; name another PNG\n"},
        {{"seat.psd", "seat.out", "seat.out"},
         "corvane-plot: 'seat.out' is a file of the run; name another PNG\n"},
        {{"seat.psd", "seat.out", "wb.out"},
         "corvane-plot: 'wb.out' is a file of the run; name another PNG\n"},
        {{"seat.psd", "3", "seat.out", "wk"},
         "corvane-plot: units must be 1 (G^2/Hz) or 2 ((m/s^2)^2/Hz), not '3'\n"},
        {{"seat.psd", "1", "seat.out", "wz"},
         "corvane-plot: unknown weighting 'wz': wk wd wf wc we wj wb, 1 to 7, or -\n"},
        {{"seat.psd", "other.out"},
         "corvane-plot: no file 'other.out' here: run it where the conversion ran\n"},
        {{"seat.psd"},
         "usage: corvane-plot [--title TEXT] INPUT OUTPUT [PNG]\n"
         "       corvane-plot [--title TEXT] INPUT UNITS OUTPUT [WEIGHTING] [PNG]\n"
         "  TEXT       the picture's title (default: the files' names, the units and\n"
         "             the weighting)\n"
         "  INPUT      the input PSD file of the run\n"
         "  OUTPUT     the weighted PSD file of the run\n"
         "  PNG        the picture to write, SVG when its name ends in .svg (default\n"
         "             OUTPUT with .png for its extension)\n"
         "  UNITS      the input's units as answered: 1 G^2/Hz, 2 (m/s^2)^2/Hz\n"
         "  WEIGHTING  the weighting chosen, wk wd wf wc we wj wb or 1 to 7 as in the\n"
         "             menu; - for none (the default)\n"
         "The weighting and the units are read off the run's files (wint.out, wk.out\n"
         "to wb.out); UNITS and WEIGHTING count where the files cannot tell, and are\n"
         "refused where the files tell otherwise.\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.err);
        expect_refused(d, r.args, r.err);
    }

    // outside the run's directory there is no wint.out
    std::filesystem::remove(d / "wint.out");
    expect_refused(d, {"seat.psd", "seat.out"},
                   "corvane-plot: no file 'wint.out' here: run it where the conversion ran\n");
}

TEST(plot, says_when_gnuplot_is_missing)
{
    tmpdir d;
    convert(d);
    auto before = snapshot(d.path);
    plot_result p = plot(PLOT_TOOL, d.path, {"seat.psd", "seat.out"}, "/nonexistent");
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "corvane-plot: gnuplot is not installed (on Debian: apt-get install gnuplot-nox)\n");
    EXPECT_EQ(snapshot(d.path), before);
}

// The installed helper finds its script under the prefix.
TEST(plot, installs_under_prefix)
{
    tmpdir prefix;
    std::string cmd = std::string("'") + CMAKE_EXE + "' --install '" + BUILD_DIR +
                      "' --prefix '" + prefix.path + "' >/dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    for (const char *f : {"bin/corvane", "bin/corvane-plot"}) {
        SCOPED_TRACE(f);
        EXPECT_EQ(access((prefix / f).c_str(), X_OK), 0);
    }
    EXPECT_TRUE(exists(prefix / "share/corvane/corvane-plot.gp"));
    // The manual pages and documents as they stand in the source.
    struct { const char *installed, *source; } docs[] = {
        {"share/man/man1/corvane.1", "docs/corvane.1"},
        {"share/man/man1/corvane-plot.1", "docs/corvane-plot.1"},
        {"share/doc/corvane/README.md", "README.md"},
        {"share/doc/corvane/LICENSE", "LICENSE"},
        {"share/doc/corvane/LICENSE-kissfft", "LICENSE-kissfft"},
        {"share/doc/corvane/examples/seat-z.psd", "examples/seat-z.psd"},
        {"share/doc/corvane/examples/floor-cb.psd", "examples/floor-cb.psd"},
    };
    for (auto &d : docs) {
        SCOPED_TRACE(d.installed);
        ASSERT_TRUE(exists(prefix / d.installed));
        EXPECT_EQ(slurp(prefix / d.installed), slurp(std::string(TESTS_DIR) + "/../" + d.source));
    }
    // The Debian package's own files come with the package only.
    EXPECT_FALSE(exists(prefix / "share/doc/corvane/copyright"));

    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    convert(d);
    plot_result p = plot(prefix / "bin/corvane-plot", d.path, {"seat.psd", "seat.out"});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(slurp(d / "seat.png").substr(0, png_magic.size()), png_magic);
}

// What gnuplot is given, kept: a gnuplot ahead on PATH that runs the real
// one and copies its script's arguments (arg1 to arg9) and the files of the
// folder in the ninth: the data, and what the script says it drew.
struct capture {
    tmpdir bin, got;
    std::string path;   // PATH with the copying gnuplot first
    capture()
    {
        std::string real = "/usr/bin/gnuplot";
        spit(bin / "gnuplot", "#!/bin/sh\n"
                              + real + " \"$@\"\n"
                              "s=$?\n"
                              "i=-2\n"
                              "for a; do i=$((i + 1)); printf '%s' \"$a\" >'" + got.path + "/arg'$i; done\n"
                              "cp \"${11}\"/* '" + got.path + "'/\n"
                              "exit $s\n");
        chmod((bin / "gnuplot").c_str(), 0755);
        path = bin.path + ":" + std::getenv("PATH");
    }
    std::string operator[](const std::string &name) const { return slurp(got / name); }
};

static double sum_of_squares(const std::string &columns, int col)
{
    double sum = 0;
    std::istringstream in(columns);
    for (std::string line; std::getline(in, line);) {
        std::istringstream f(line);
        double v = 0;
        for (int i = 0; i < col; i++)
            f >> v;
        sum += v * v;
    }
    return sum;
}

// Where each text of an SVG picture is anchored: x, y and the text.
namespace {
struct placed {
    double x, y;
    std::string text;
};
} // namespace
static std::vector<placed> texts_of(const std::string &svg)
{
    std::vector<placed> v;
    const std::string g = "<g transform=\"translate(";
    for (size_t at = svg.find(g); at != std::string::npos; at = svg.find(g, at + 1)) {
        size_t t = svg.find("<text>", at), e = svg.find("</text>", t), next = svg.find(g, at + 1);
        if (t == std::string::npos || (next != std::string::npos && next < t))
            continue;
        placed p{};
        std::istringstream(svg.substr(at + g.size())) >> p.x;
        std::istringstream(svg.substr(svg.find(',', at) + 1)) >> p.y;
        p.text = svg.substr(t + 6, e - t - 6);
        v.push_back(p);
    }
    return v;
}

// No text lies in a plot area, where it would cross a curve, a bar or a
// marker: the panels of a 1000 x 1080 picture span x 100 to 880, y 92 to
// 443 above and 626 to 907 below (the tick labels sit outside them).
static void expect_texts_clear(const std::string &svg)
{
    std::vector<placed> texts = texts_of(svg);
    EXPECT_GT(texts.size(), 20u);
    for (const placed &p : texts) {
        SCOPED_TRACE(p.text);
        bool inside = p.x > 100 && p.x < 880 && ((p.y > 92 && p.y < 443) || (p.y > 626 && p.y < 907));
        EXPECT_FALSE(inside) << p.x << "," << p.y;
    }
}

// The run's levels, range and spread as the picture gets them: the levels
// and the bands are corvane-assess's, to the digit, and the texts name them.
TEST(plot, levels_range_and_spread)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "seat-z.psd", slurp(std::string(EXAMPLES_DIR) + "/seat-z.psd"));
    ASSERT_EQ(run(d.path, "seat-z.psd 1 1 out.psd\n").status, 0);
    capture c;
    plot_result p = plot(PLOT_TOOL, d.path, {"seat-z.psd", "out.psd", "seat.svg"}, c.path.c_str());
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(c["arg7"], "seat-z.psd (G²/Hz) weighted by Wk into out.psd");
    EXPECT_EQ(c["arg8"], "a_w = 0.9592 m/s² (Wk), input level 1.187 m/s² r.m.s.");
    // the a_w the day's CSV gives, whole
    run_result a = launch({ASSESS_EXE, "--csv", "z=seat-z.psd"}, d.path, "");
    EXPECT_NE(c["settings"].find("\naw = 0.9591980336129878\n"), std::string::npos) << c["settings"];
    EXPECT_NE(c["settings"].find("\ndominant_text = '4 Hz: 0.5583 m/s², 33.9 % of a_w²'\n"), std::string::npos);
    EXPECT_NE(c["settings"].find("points = 23\n"), std::string::npos);
    double aw = 0.9591980336129878;
    EXPECT_NEAR(sum_of_squares(c["bands"], 3), aw * aw, 1e-12 * aw * aw);
    std::string curve = c["curve"];
    EXPECT_EQ(curve.substr(0, 6), "0.5 0\n");
    EXPECT_EQ(curve.substr(curve.rfind('\n', curve.size() - 2) + 1), "80 0.9591980336129878\n");

    // The texts on the picture, in the SVG as written.
    std::string svg = slurp(d / "seat.svg");
    for (const char *t : {"seat-z.psd (G²/Hz) weighted by Wk into out.psd",
                          "a_w = 0.9592 m/s² (Wk), input level 1.187 m/s² r.m.s.",
                          "input PSD, seat-z.psd (G²/Hz, drawn × 9.81²)", "PSD ((m/s²)²/Hz)",
                          "shaded: 0.5 to 80 Hz, health, comfort and perception",
                          "dominant band, 4 Hz: 0.5583 m/s², 33.9 % of a_w²", "a_w = 0.9592 m/s²",
                          "a_w in each one-third-octave band", "a_w reached up to each frequency (ends at a_w)",
                          "r.m.s. acceleration (m/s²)", "factor on the PSD: the weighting squared",
                          "Wk curve, wk.out (right axis)"}) {
        SCOPED_TRACE(t);
        EXPECT_NE(svg.find("<text>" + std::string(t) + "</text>"), std::string::npos);
    }
    expect_texts_clear(svg);
}

// The factor axis is the weighting's, whatever the run; Wf's range is
// motion sickness.
TEST(plot, fixed_factor_axis_and_range)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "seat.psd", seat);
    spit(d / "mid.psd", "2 1e-3\n8 1e-3\n");
    capture c;
    spit(d / "decade.psd", "1 1e-3\n10 1e-3\n");
    spit(d / "one.psd", "3 1e-3\n3.0001 1e-3\n");
    const std::string health = "range marked: 0.5 to 80 Hz, health, comfort and perception\n";
    // the frequency axis: the whole decades around the points, not the tables'
    const std::string seat_axis = "frequency axis: 0.1 to 100 Hz\n", mid_axis = "frequency axis: 1 to 10 Hz\n";
    struct { std::string answers, drawn; } rows[] = {
        {"seat.psd 1 1 o.psd\n", seat_axis + "factor axis: 1e-06 to 10\n" + health},
        {"mid.psd 2 1 o.psd\n", mid_axis + "factor axis: 1e-06 to 10\n" + health},
        {"decade.psd 2 1 o.psd\n", mid_axis + "factor axis: 1e-06 to 10\n" + health},
        {"one.psd 2 1 o.psd\n", mid_axis + "factor axis: 1e-06 to 10\n" + health},
        {"seat.psd 1 2 o.psd\n", seat_axis + "factor axis: 1e-08 to 10\n" + health},
        {"seat.psd 1 3 o.psd\n", seat_axis + "factor axis: 1e-09 to 10\nrange marked: 0.1 to 0.5 Hz, motion sickness\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.answers);
        ASSERT_EQ(run(d.path, r.answers).status, 0);
        plot_result p = plot(PLOT_TOOL, d.path, {r.answers.substr(0, r.answers.find(' ')), "o.psd"}, c.path.c_str());
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(c["drawn"], "lines of the spectra: linespoints\n" + r.drawn + "panel of bands: yes\n");
    }
}

// A title of the user's own takes the names' place; it reaches gnuplot as
// data only, whatever it holds, and is drawn as written (control bytes as
// the names show them).
TEST(plot, title_can_be_set)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "seat-z.psd", slurp(std::string(EXAMPLES_DIR) + "/seat-z.psd"));
    ASSERT_EQ(run(d.path, "seat-z.psd 1 1 out.psd\n").status, 0);
    capture c;
    struct { std::vector<std::string> args; std::string title, svg; } rows[] = {
        {{"--title", "Seat, coach B, 80 km/h"}, "Seat, coach B, 80 km/h", "Seat, coach B, 80 km/h"},
        {{"--title=Sitz über Achse 2"}, "Sitz über Achse 2", "Sitz über Achse 2"},
        {{"--title", "'.system('touch pwned').'\"; ! touch pwned\n`touch pwned` $(touch pwned) <a> &"},
         "'.system('touch pwned').'\"; ! touch pwned\\x0A`touch pwned` $(touch pwned) <a> &",
         "'.system('touch pwned').'\"; ! touch pwned\\x0A`touch pwned` $(touch pwned) &lt;a> &amp;"},
        {{"--title", "-o", "--"}, "-o", "-o"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.title);
        std::vector<std::string> args = r.args;
        for (const char *a : {"seat-z.psd", "out.psd", "seat.svg"})
            args.push_back(a);
        plot_result p = plot(PLOT_TOOL, d.path, args, c.path.c_str());
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(p.err, "seat.svg: seat-z.psd (G^2/Hz) weighted by Wk into out.psd\n");
        EXPECT_EQ(c["arg7"], r.title);
        EXPECT_EQ(c["arg8"], "a_w = 0.9592 m/s² (Wk), input level 1.187 m/s² r.m.s.");
        std::string svg = slurp(d / "seat.svg");
        EXPECT_NE(svg.find("<text>" + r.svg + "</text>"), std::string::npos);
        expect_texts_clear(svg);
        EXPECT_FALSE(std::filesystem::exists(d / "pwned"));
    }
    auto before = snapshot(d.path);
    plot_result p = plot(PLOT_TOOL, d.path, {"--title"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err.substr(0, 36), "usage: corvane-plot [--title TEXT] I");
    EXPECT_EQ(snapshot(d.path), before);
}

// The default picture takes the output's extension's place, and never the
// place of a file of the run.
TEST(plot, default_picture_name)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "seat.psd", seat);
    std::filesystem::create_directory(d / "a.b");
    struct { std::string out, png; } rows[] = {
        {"out.psd", "out.png"}, {"seat.out", "seat.png"}, {"out", "out.png"}, {"a.b/out", "a.b/out.png"},
        {".out", ".out.png"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.out);
        ASSERT_EQ(run(d.path, "seat.psd 1 1 " + r.out + "\n").status, 0);
        expect_drawn(d, {"seat.psd", r.out}, r.png,
                     r.png + ": seat.psd (G^2/Hz) weighted by Wk into " + r.out + "\n");
    }
    ASSERT_EQ(run(d.path, "seat.psd 1 1 pic.png\n").status, 0);
    expect_refused(d, {"seat.psd", "pic.png"}, "corvane-plot: 'pic.png' is a file of the run; name another PNG\n");
}

// A run with no sound a_w is drawn with why in the place of its levels,
// and without the panel of bands.
TEST(plot, no_sound_level)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    spit(d / "low.psd", "0.03 1e-3\n0.05 1e-3\n");
    ASSERT_EQ(run(d.path, "low.psd 2 2 low.out\n").status, 2);
    capture c;
    plot_result p = plot(PLOT_TOOL, d.path, {"low.psd", "2", "low.out", "wd"}, c.path.c_str());
    ASSERT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(c["arg8"], "no sound a_w: low.psd: no point lies in the pass band of Wd, 0.1 to 400 Hz: "
                         "the weighted PSD is empty");
    EXPECT_EQ(c["settings"], "records = 0\nlines = 2\npoints = 2\nsvg = 0\n");
    EXPECT_EQ(c["drawn"].substr(c["drawn"].rfind("panel")), "panel of bands: no\n");
}

// 100000 points are drawn as lines: markers would merge into a smear.
TEST(plot, large_spectra_as_lines)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    std::string big;
    for (int i = 1; i <= 100000; i++)
        big += std::to_string(0.004 * i) + " 1e-3\n";
    spit(d / "big.psd", big);
    spit(d / "seat.psd", seat);
    capture c;
    for (const char *f : {"seat.psd", "big.psd"}) {
        SCOPED_TRACE(f);
        ASSERT_EQ(run(d.path, std::string(f) + " 2 1 o.psd\n").status, 0);
        plot_result p = plot(PLOT_TOOL, d.path, {f, "o.psd"}, c.path.c_str());
        ASSERT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(c["drawn"].substr(0, c["drawn"].find('\n')),
                  std::string("lines of the spectra: ") + (f == std::string("seat.psd") ? "linespoints" : "lines"));
    }
}

// Without corvane-assess beside it or on PATH there are no levels to draw.
TEST(plot, says_when_assess_is_missing)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir tools, d;
    for (const char *f : {"corvane-plot", "corvane-plot.gp"})
        std::filesystem::copy_file(std::string(BUILD_DIR) + "/" + f, tools / f);
    convert(d);
    std::string gp = std::filesystem::path("/usr/bin/gnuplot").parent_path().string();
    auto before = snapshot(d.path);
    plot_result p = plot(tools / "corvane-plot", d.path, {"seat.psd", "seat.out"}, ("/bin:/usr/bin:" + gp).c_str());
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "corvane-plot: corvane-assess is missing from " + tools.path + " and from PATH: it gives the levels\n");
    EXPECT_EQ(snapshot(d.path), before);
}

// Names a shell, awk or gnuplot would take for code, or that break a line
// or a CSV field, stay names: nothing runs, the picture is drawn from the
// same numbers as under a plain name, and the one line shows each name
// with its control bytes escaped.
TEST(plot, hostile_names)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    convert(d);
    capture c;
    plot_result p = plot(PLOT_TOOL, d.path, {"seat.psd", "seat.out", "pic.png"}, c.path.c_str());
    ASSERT_EQ(p.status, 0) << p.err;
    const std::string settings = c["settings"], bands = c["bands"], curve = c["curve"];
    std::filesystem::remove(d / "pic.png");
    struct { std::string in, png, in_shown, png_shown; } rows[] = {
        {"p,1,2,3,4,5,6,7,8,9,10,system('touch pwned'),a,b,c,d,e,f\nx.psd", "pic.png",
         "p,1,2,3,4,5,6,7,8,9,10,system('touch pwned'),a,b,c,d,e,f\\x0Ax.psd", "pic.png"},
        {"q'\"\\`touch pwned`$(touch pwned)$HOME\t.psd", "-o\n`touch pwned`.png",
         "q'\"\\`touch pwned`$(touch pwned)$HOME\\t.psd", "-o\\x0A`touch pwned`.png"},
        {"-\n1,2,3\n4,5,6,7,8,9,10,11,12,13,14.psd", "|touch pwned;x.png",
         "-\\x0A1,2,3\\x0A4,5,6,7,8,9,10,11,12,13,14.psd", "|touch pwned;x.png"},
        {"\x1b]0;OWNED\x07.psd", "~.png", "\\x1B]0;OWNED\\x07.psd", "~.png"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.in_shown);
        spit(d / r.in, seat);
        auto before = snapshot(d.path);
        p = plot(PLOT_TOOL, d.path, {r.in, "seat.out", r.png}, c.path.c_str());
        EXPECT_EQ(p.status, 0);
        EXPECT_EQ(p.err, r.png_shown + ": " + r.in_shown + " (G^2/Hz) weighted by Wk into seat.out\n");
        EXPECT_EQ(c["settings"], settings);
        EXPECT_EQ(c["bands"], bands);
        EXPECT_EQ(c["curve"], curve);
        EXPECT_EQ(c["arg7"], r.in_shown + " (G²/Hz) weighted by Wk into seat.out");
        EXPECT_EQ(slurp(d / r.png).substr(0, png_magic.size()), png_magic);
        auto after = snapshot(d.path);
        after.erase(r.png);
        EXPECT_EQ(after, before);
        std::filesystem::remove(d / r.png);
        std::filesystem::remove(d / r.in);
    }
    // refused in one line
    spit(d / "a\nb.psd", "1 1\n");
    expect_refused(d, {"a\nb.psd", "seat.out"},
                   "corvane-plot: wint.out and 'a\\x0Ab.psd' are not of one run: wint.out line 1 holds "
                   "0.5 Hz, the input pair 1 is at 1 Hz\n");
    expect_refused(d, {"seat.psd", "x\x1b[2J"}, "corvane-plot: no file 'x\\x1B[2J' here: run it where the conversion ran\n");
}

// Ended by a signal while gnuplot draws (a gnuplot that writes half a
// picture, then signals the tool's group): the earlier picture stays, no
// draft is left, and the tool dies of that signal. A picture replaced keeps
// its mode, and a link is written where it leads.
TEST(plot, picture_in_place)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d, bin;
    convert(d);
    for (int sig : {SIGHUP, SIGTERM, SIGINT}) {
        SCOPED_TRACE(sig);
        spit(bin / "gnuplot", "#!/bin/sh\nprintf half > \"$8\"\nkill -" + std::to_string(sig) + " 0\n");
        chmod((bin / "gnuplot").c_str(), 0755);
        spit(d / "pic.png", "an older picture");
        auto before = snapshot(d.path);
        plot_result p = plot(PLOT_TOOL, d.path, {"seat.psd", "seat.out", "pic.png"},
                             (bin.path + ":" + std::getenv("PATH")).c_str());
        EXPECT_EQ(p.sig, sig);
        EXPECT_EQ(snapshot(d.path), before);
    }

    spit(d / "pic.png", "old");
    chmod((d / "pic.png").c_str(), 0600);
    std::filesystem::create_directory(d / "sub");
    spit(d / "sub/real.png", "old");
    chmod((d / "sub/real.png").c_str(), 0640);
    ASSERT_EQ(symlink("sub/real.png", (d / "link.png").c_str()), 0);
    struct { std::string png, file; mode_t mode; } rows[] = {{"pic.png", "pic.png", 0600},
                                                             {"link.png", "sub/real.png", 0640}};
    for (auto &r : rows) {
        SCOPED_TRACE(r.png);
        plot_result p = plot(PLOT_TOOL, d.path, {"seat.psd", "seat.out", r.png});
        EXPECT_EQ(p.status, 0) << p.err;
        EXPECT_EQ(slurp(d / r.file).substr(0, png_magic.size()), png_magic);
        struct stat st;
        ASSERT_EQ(stat((d / r.file).c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, r.mode);
    }
    EXPECT_TRUE(std::filesystem::is_symlink(d / "link.png"));
    EXPECT_EQ(snapshot(d / "sub").size(), 1u);
    expect_refused(d, {"seat.psd", "seat.out", "sub"}, "corvane-plot: 'sub' is a folder; name a picture\n");
    ASSERT_EQ(mkfifo((d / "fifo.png").c_str(), 0600), 0);
    plot_result p = plot(PLOT_TOOL, d.path, {"seat.psd", "seat.out", "fifo.png"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "corvane-plot: 'fifo.png' is not a plain file: a picture replaces only a plain file\n");
}
