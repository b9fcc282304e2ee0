#include "fuzz.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/io.h"
#include "base/outfile.h"
#include "base/run_state.h"
#include "base/say.h"
#include "integration/integrate.h"
#include "run/diagnosis.h"
#include "weighting/apply.h"
#include "weighting/calculate.h"

const char progname[] = "corvane";

static char dir[] = "/tmp/corvane-fuzz-XXXXXX";
static int home = -1;

static void gone()
{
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
        midline = c != '\n';
        err.lines += c == '\n';
        err.clean &= c == '\n' || (c >= 0x20 && c < 0x7f);
    }
    return ssize_t(n);
}

static FILE *real_err, *counted;

void enter()
{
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
        std::setvbuf(counted, nullptr, _IONBF, 0);
        real_err = stderr;
    }
    // The record as a new process has it, all zero: the spectrum only as far
    // as the last input reached (one point more for the input integration,
    // which sets the first frequency even of an empty spectrum).
    static_assert(offsetof(run_state, amp) == offsetof(run_state, freq) + sizeof rs.freq &&
                      offsetof(run_state, npts) == offsetof(run_state, amp) + sizeof rs.amp,
                  "the spectrum lies between the rest of the record");
    long n = rs.npts < 0 ? 0 : rs.npts >= maxpts ? maxpts : rs.npts + 1;
    std::memset(rs.freq, 0, sizeof rs.freq[0] * n);
    std::memset(rs.amp, 0, sizeof rs.amp[0] * n);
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
    return {err.lines, err.clean && !midline};
}

void broken(const char *what)
{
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

void finish()
{
    calculate_weights();
    integrate_input_psd();
    apply_weights();
    integrate_output_psd();
    close_out(slot_out);
    close_out(slot_wint);
    for (int k = 0; k < nweights; k++)
        close_out(slot_tab + k);
}

// As the program's end does it: the line of a complete run, then the one
// of an error stop, which its exit handler gives.
void explain(bool completed)
{
    if (completed)
        explain_run();
    explain_stop();
}
