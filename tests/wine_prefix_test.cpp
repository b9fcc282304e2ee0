// tests/wine-prefix.sh, through which every Wine start of the tests and CI
// goes, against a fake Wine: a loader and a server that note their calls
// and fail as each case says, so that the retries, the log and the giving
// up show without Wine.
#include "harness.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace {

// Each call of wineboot or of cmd takes the next word of FAKE_BOOT or
// FAKE_CMD, ok when none is left: fail (a message from Wine, status 1),
// hang (longer than a step may take) or quiet (status 0, no output).
// wineboot notes when the prefix it finds is not a fresh one.
const char *fake_loader = R"sh(#!/bin/sh
here=$(dirname "$0")
echo "loader $* ($WINEARCH)" >>"$here/calls"
case $1 in
wineboot) kind=boot plan=${FAKE_BOOT:-} ;;
*) kind=cmd plan=${FAKE_CMD:-} ;;
esac
n=$(cat "$here/$kind.n" 2>/dev/null || echo 0)
echo $((n + 1)) >"$here/$kind.n"
case $(echo "$plan" | awk -v k=$((n + 1)) '{ print $k }') in
fail) echo "wine: could not load kernel32.dll, status c0000135" >&2; exit 1 ;;
hang) sleep 60 ;;
quiet) exit 0 ;;
esac
if [ $kind = boot ]; then
    [ -e "$WINEPREFIX/system.reg" ] && echo "  not a fresh prefix" >>"$here/calls"
    : >"$WINEPREFIX/system.reg"
else
    printf 'wine-ready\r\n'
fi
)sh";

// Starting a server ends in status FAKE_SERVER (2: one runs already).
const char *fake_server = R"sh(#!/bin/sh
echo "server $*" >>"$(dirname "$0")/calls"
[ "$1" = -p60 ] && exit ${FAKE_SERVER:-0}
exit 0
)sh";

// The prefix as P, and the time each step took as T.
std::string plain(std::string s, const std::string &prefix)
{
    for (std::size_t k; (k = s.find(prefix)) != std::string::npos;)
        s.replace(k, prefix.size(), "P");
    return std::regex_replace(s, std::regex("after [0-9]+\\.[0-9] s"), "after T s");
}

const std::string wine_failed = "| wine: could not load kernel32.dll, status c0000135\n";

} // namespace

TEST(wine_prefix, retries_what_wine_fails_and_logs_it)
{
    struct row {
        const char *what, *cmd, *bits, *boot, *first, *server, *seconds;
        int status;
        std::string log;   // of the failed attempts, on standard output or error
        std::string out, err, calls;
    };
    const std::string start = "server -p60\nloader wineboot -i (win64)\n";
    const std::string again = "server -k\nserver -w\n" + start;
    const std::string first = "loader cmd /c echo wine-ready (win64)\n";
    const std::string ready = "Wine prefix P for 64-bit Windows ready";
    const row rows[] = {
        {"at once, 32 bits", "start", "32", "", "", "0", "120", 0, "",
         "Wine prefix P for 32-bit Windows ready\n", "",
         "server -p60\nloader wineboot -i (win32)\nloader cmd /c echo wine-ready (win32)\n"},
        {"wineboot fails once", "start", "64", "fail", "", "0", "120", 0,
         "attempt 1 of 3: wineboot -i: status 1 after T s; Wine's output:\n" + wine_failed,
         ready + " at attempt 2 of 3\n", "", start + again + first},
        {"the first program hangs, then prints nothing", "start", "64", "", "hang quiet", "0", "5", 0,
         "attempt 1 of 3: cmd /c echo wine-ready: status 124 after T s, stopped at the limit of 5 s; "
         "no output from Wine\n"
         "attempt 2 of 3: cmd /c echo wine-ready: status 0 after T s, no line \"wine-ready\"; "
         "no output from Wine\n",
         ready + " at attempt 3 of 3\n", "", start + first + again + first + again + first},
        {"wineboot fails three times", "start", "64", "fail fail fail", "", "0", "120", 1,
         "attempt 1 of 3: wineboot -i: status 1 after T s; Wine's output:\n" + wine_failed +
             "attempt 2 of 3: wineboot -i: status 1 after T s; Wine's output:\n" + wine_failed +
             "attempt 3 of 3: wineboot -i: status 1 after T s; Wine's output:\n" + wine_failed,
         "", "wine-prefix.sh: Wine did not start in P for 64-bit Windows: 3 attempts failed\n",
         start + again + again + "server -k\nserver -w\n"},
        // up leaves the running server alone: other programs may be using it
        {"up: a server runs, the first program fails once", "up", "64", "", "fail", "2", "120", 0,
         "attempt 1 of 3: cmd /c echo wine-ready: status 1 after T s; Wine's output:\n" + wine_failed,
         ready + " at attempt 2 of 3\n", "", "server -p60\n" + first + "server -p60\n" + first},
    };
    for (const row &r : rows) {
        SCOPED_TRACE(r.what);
        tmpdir t;
        std::filesystem::create_directory(t / "fake");
        spit(t / "fake/loader", fake_loader);
        spit(t / "fake/server", fake_server);
        std::filesystem::permissions(t / "fake/loader", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        std::filesystem::permissions(t / "fake/server", std::filesystem::perms::owner_exec,
                                     std::filesystem::perm_options::add);
        std::string prefix = t / "prefix";
        // up finds the prefix made before, and the log of its start
        if (std::string(r.cmd) == "up") {
            std::filesystem::create_directory(prefix);
            spit(prefix + ".log", "earlier\n");
        }
        run_result res = launch({"sh", TESTS_DIR "/wine-prefix.sh", r.cmd, prefix, r.bits}, t.path, "",
                                {"WINELOADER=" + t / "fake/loader", "WINESERVER=" + t / "fake/server",
                                 std::string("FAKE_BOOT=") + r.boot, std::string("FAKE_CMD=") + r.first,
                                 std::string("FAKE_SERVER=") + r.server,
                                 std::string("WINE_START_SECONDS=") + r.seconds, "WINE_START_PAUSE=0",
                                 "WINE_PROBE32=/bin/true"});
        EXPECT_EQ(res.status, r.status);
        EXPECT_EQ(plain(res.out, prefix), (r.status == 0 ? r.log : "") + r.out);
        EXPECT_EQ(plain(res.err, prefix), (r.status == 0 ? "" : r.log) + r.err);
        EXPECT_EQ(slurp(t / "fake/calls"), r.calls);
        std::string before = std::string(r.cmd) == "up" ? "earlier\n" : "";
        EXPECT_EQ(exists(prefix + ".log"), !(before + r.log).empty());
        EXPECT_EQ(plain(slurp(prefix + ".log"), prefix), before + r.log);
    }
}

TEST(wine_prefix, up_wants_a_prefix_made_before)
{
    tmpdir t;
    std::string prefix = t / "prefix";
    run_result res = launch({"sh", TESTS_DIR "/wine-prefix.sh", "up", prefix, "64"}, t.path, "",
                            {"WINELOADER=" + t / "loader", "WINESERVER=" + t / "server"});
    EXPECT_EQ(res.status, 1);
    EXPECT_EQ(res.out, "");
    EXPECT_EQ(res.err, "wine-prefix.sh: no Wine prefix " + prefix + "\n");
}

// A kernel that runs no 32-bit programs refuses the probe with an exec format
// error: said at once, status 77, and Wine never started; 64 bits go on.
TEST(wine_prefix, a_machine_that_runs_no_32_bit_programs)
{
    tmpdir t;
    std::filesystem::create_directory(t / "fake");
    spit(t / "fake/loader", fake_loader);
    spit(t / "fake/server", fake_server);
    spit(t / "fake/i386", std::string("\x7f" "ELF\x01\x01\x01\0\0\0", 10));
    for (const char *f : {"fake/loader", "fake/server", "fake/i386"})
        std::filesystem::permissions(t / f, std::filesystem::perms::owner_exec, std::filesystem::perm_options::add);
    std::string prefix = t / "prefix";
    const std::vector<std::string> env = {"WINELOADER=" + t / "fake/loader", "WINESERVER=" + t / "fake/server",
                                          "WINE_PROBE32=" + t / "fake/i386", "WINE_START_PAUSE=0"};
    const std::string why = "wine-prefix.sh: this machine runs no 32-bit programs (" + t / "fake/i386" +
                            ": cannot execute binary file: Exec format error), so no 32-bit Windows program "
                            "runs under Wine here\n";
    struct { std::vector<std::string> args; int status; std::string err; } rows[] = {
        {{"check", "32"}, 77, why},
        {{"start", prefix, "32"}, 77, why},
        {{"check", "64"}, 0, ""},
    };
    for (auto &r : rows) {
        SCOPED_TRACE(r.args[0] + " " + r.args.back());
        std::vector<std::string> cmd = {"sh", TESTS_DIR "/wine-prefix.sh"};
        cmd.insert(cmd.end(), r.args.begin(), r.args.end());
        run_result res = launch(cmd, t.path, "", env);
        EXPECT_EQ(res.status, r.status);
        EXPECT_EQ(res.out, "");
        EXPECT_EQ(res.err, r.err);
    }
    EXPECT_FALSE(exists(t / "fake/calls"));
    EXPECT_FALSE(exists(prefix));
    EXPECT_FALSE(exists(prefix + ".log"));
}
