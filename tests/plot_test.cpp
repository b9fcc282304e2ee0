// The plot helper on finished runs: it draws a PNG and changes nothing else.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <map>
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
};

// Runs tool in dir; its messages go to a file outside dir, so that dir holds
// only what the tool itself writes. path replaces PATH when given.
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
        if (o < 0 || chdir(dir.c_str()) != 0)
            _exit(127);
        dup2(o, 1);
        dup2(o, 2);
        if (path)
            setenv("PATH", path, 1);
        execv(tool.c_str(), argv.data());
        _exit(127);
    }
    int st = 0;
    waitpid(pid, &st, 0);
    return {WIFEXITED(st) ? WEXITSTATUS(st) : -1, slurp(log)};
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

// A finished Wk run of a short seat spectrum in G^2/Hz.
static void convert(const tmpdir &d)
{
    spit(d / "seat.psd", "0.5 2e-3\n1 2e-3\n4 4.5e-3\n10 3.5e-5\n80 3e-7\n");
    ASSERT_EQ(run(d.path, "seat.psd 1 1 seat.out\n").status, 0);
}

TEST(plot, draws_png_and_leaves_run_alone)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    convert(d);
    auto before = snapshot(d.path);
    struct { std::vector<std::string> args; const char *png; } rows[] = {
        {{"seat.psd", "1", "seat.out"}, "seat.out.png"},
        {{"seat.psd", "1", "seat.out", "wk"}, "seat.out.png"},
        {{"seat.psd", "1", "seat.out", "1", "pic.png"}, "pic.png"},
        {{"seat.psd", "1", "seat.out", "-", "pic.png"}, "pic.png"},
        // another weighting's curve over this run's factors still draws
        {{"seat.psd", "2", "seat.out", "Wb", "pic.png"}, "pic.png"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.args.size() > 3 ? r.args[3] + " " + r.png : r.png);
        plot_result p = plot(PLOT_TOOL, d.path, r.args);
        EXPECT_EQ(p.status, 0) << p.err;
        std::string png = slurp(d / r.png);
        EXPECT_GT(png.size(), png_magic.size());
        EXPECT_EQ(png.substr(0, png_magic.size()), png_magic);
        auto after = snapshot(d.path);
        after.erase(r.png);
        EXPECT_EQ(after, before);
        std::filesystem::remove(d / r.png);
    }
}

TEST(plot, refuses)
{
    if (!have_gnuplot())
        GTEST_SKIP() << "gnuplot is not installed";
    tmpdir d;
    convert(d);
    auto before = snapshot(d.path);
    struct { std::vector<std::string> args; const char *err; } rows[] = {
        // the picture may not take the place of any file of the run
        {{"seat.psd", "1", "seat.out", "wk", "wint.out"},
         "corvane-plot: 'wint.out' is a file of the run; name another PNG\n"},
        {{"seat.psd", "1", "seat.out", "wk", "./seat.psd"},
         "corvane-plot: './seat.psd' is a file of the run; name another PNG\n"},
        {{"seat.psd", "1", "seat.out", "wk", "seat.out"},
         "corvane-plot: 'seat.out' is a file of the run; name another PNG\n"},
        {{"seat.psd", "1", "seat.out", "-", "wb.out"},
         "corvane-plot: 'wb.out' is a file of the run; name another PNG\n"},
        {{"seat.psd", "3", "seat.out"},
         "corvane-plot: units must be 1 (G^2/Hz) or 2 ((m/s^2)^2/Hz), not '3'\n"},
        {{"seat.psd", "1", "seat.out", "wz"},
         "corvane-plot: unknown weighting 'wz': wk wd wf wc we wj wb, 1 to 7, or -\n"},
        {{"seat.psd", "1", "other.out"},
         "corvane-plot: no file 'other.out' here: run it where the conversion ran\n"},
        {{"seat.psd", "1"},
         "usage: corvane-plot INPUT UNITS OUTPUT [WEIGHTING] [PNG]\n"
         "  INPUT      the input PSD file of the run\n"
         "  UNITS      its units, as answered: 1 G^2/Hz, 2 (m/s^2)^2/Hz\n"
         "  OUTPUT     the weighted PSD file of the run\n"
         "  WEIGHTING  the weighting chosen, wk wd wf wc we wj wb or 1 to 7 as in the\n"
         "             menu, to draw its curve; - for none (the default)\n"
         "  PNG        the picture to write (default OUTPUT.png)\n"},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.err);
        plot_result p = plot(PLOT_TOOL, d.path, r.args);
        EXPECT_EQ(p.status, 1);
        EXPECT_EQ(p.err, r.err);
        EXPECT_EQ(snapshot(d.path), before);
    }

    // outside the run's directory there is no wint.out
    std::filesystem::remove(d / "wint.out");
    plot_result p = plot(PLOT_TOOL, d.path, {"seat.psd", "1", "seat.out"});
    EXPECT_EQ(p.status, 1);
    EXPECT_EQ(p.err, "corvane-plot: no file 'wint.out' here: run it where the conversion ran\n");
    EXPECT_FALSE(exists(d / "seat.out.png"));
}

TEST(plot, says_when_gnuplot_is_missing)
{
    tmpdir d;
    convert(d);
    auto before = snapshot(d.path);
    plot_result p = plot(PLOT_TOOL, d.path, {"seat.psd", "1", "seat.out"}, "/nonexistent");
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
    plot_result p = plot(prefix / "bin/corvane-plot", d.path, {"seat.psd", "1", "seat.out", "wk"});
    EXPECT_EQ(p.status, 0) << p.err;
    EXPECT_EQ(slurp(d / "seat.out.png").substr(0, png_magic.size()), png_magic);
}
