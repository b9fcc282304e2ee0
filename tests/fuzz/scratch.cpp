/*
 * Sets up the per-input harness for the fuzzer. The first call to enter creates a scratch
 * directory, to be removed at exit, and sends standard output to a sink. Every enter zeroes the
 * run record except its spectrum, resets the pool, points stderr at a line counter and moves into
 * the scratch directory. leave closes the record's files and restores stderr and the working
 * directory. err_said reports what was counted in between, and finish and end run the closing
 * stages and report.
 */
#include "fuzz.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/say.h"
#include "diagnosis/diagnosis.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"

const char progname[] = "corvane";

// mkdtemp overwrites the XXXXXX in place, so after the first enter this names the real directory
// that gone removes.
static char dir[] = "/tmp/corvane-fuzz-XXXXXX";
static int home = -1;

static void gone()
{
    // Only direct entries are unlinked, not subdirectories, so rmdir succeeds only when the
    // program left nothing nested.
    if (DIR *d = opendir(dir)) {
        while (dirent *e = readdir(d))
            if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                unlinkat(dirfd(d), e->d_name, 0);
        closedir(d);
    }
    rmdir(dir);
}

// Standard output goes nowhere; standard error, while an input runs, into a
// count of its lines.
static said err;
static bool midline;

static ssize_t drop(void *, const char *, std::size_t n)
{
    return ssize_t(n);
}

static ssize_t count(void *, const char *p, std::size_t n)
{
    for (std::size_t i = 0; i < n; i++) {
        unsigned char c = static_cast<unsigned char>(p[i]);
        // midline tracks only the last byte seen, so output ending without a newline leaves it
        // true.
        midline = c != '\n';
        err.lines += c == '\n';
        // Any byte outside printable ASCII other than newline clears clean for the rest of the
        // input; a tab, for example.
        err.clean &= c == '\n' || (c >= 0x20 && c < 0x7f);
    }
    return ssize_t(n);
}

static FILE *real_err, *counted;

void enter()
{
    // A home below zero marks the first call, so the streams and directory are made once per
    // process.
    if (home < 0) {
        home = open(".", O_RDONLY | O_DIRECTORY);
        if (home < 0 || !mkdtemp(dir))
            std::abort();
        std::atexit(gone);
        pool_make();
        // glibc's standard streams are variables: the program's printing
        // goes where they point. The fuzzer keeps its own stream for its log.
        stdout = fopencookie(nullptr, "w", {nullptr, drop, nullptr, nullptr});
        counted = fopencookie(nullptr, "w", {nullptr, count, nullptr, nullptr});
        if (!stdout || !counted)
            std::abort();
        // Left unbuffered so each write reaches count at once, before err_said reads the tally.
        std::setvbuf(counted, nullptr, _IONBF, 0);
        real_err = stderr;
    }
    // The record as a new process has it, all zero but for the spectrum,
    // which the reader writes wherever it counts a point.
    static_assert(offsetof(run_state, amp) == offsetof(run_state, freq) + sizeof rs.freq &&
                      offsetof(run_state, npts) == offsetof(run_state, amp) + sizeof rs.amp,
                  "the spectrum lies between the rest of the record");
    std::memset(&rs, 0, offsetof(run_state, freq));
    std::memset(reinterpret_cast<char *>(&rs) + offsetof(run_state, npts), 0,
                sizeof rs - offsetof(run_state, npts));
    pool_reset();
    err = {0, true};
    midline = false;
    stderr = counted;
    if (chdir(dir) != 0)
        std::abort();
}

void leave()
{
    for (FILE *&f : rs.fp)
        if (f) {
            io_close(f);
            f = nullptr;
        }
    stderr = real_err;
    if (fchdir(home) != 0)
        std::abort();
}

said err_said()
{
    // Output that stops partway through a line counts as not clean.
    return {err.lines, err.clean && !midline};
}

void broken(const char *what)
{
    // stderr is restored first so the message reaches the fuzzer's log rather than the line
    // counter.
    stderr = real_err;
    std::fprintf(stderr, "\n%s\n", what);
    std::abort();
}

void put_file(const char *name, const void *data, unsigned long n)
{
    FILE *f = std::fopen(name, "wb");
    if (!f || std::fwrite(data, 1, n, f) != n || std::fclose(f) != 0)
        std::abort();
}

bool finish(outcome &o, stop_fault &why)
{
    // The stages are chained with ||, so they run in order and the first failure stops the rest,
    // with why filled by that stage.
    if (!calculate_weights(why) || !integrate_input_psd(o, why) || !apply_weights(o, why) ||
        !integrate_output_psd(o, why) || !close_out(slot_out, why) || !close_out(slot_wint, why))
        return false;
    for (int k = 0; k < nweights; k++)
        if (!close_out(slot_tab + k, why))
            return false;
    return true;
}

void end(bool completed, const stop_fault &why, const outcome &o)
{
    if (completed)
        explain_run(facts(o));
    else
        stopped(why, o);
}
