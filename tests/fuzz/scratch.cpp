#include "fuzz.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "integration/integrate.h"
#include "base/outfile.h"
#include "base/run_state.h"
#include "weighting/apply.h"
#include "weighting/calculate.h"

#include "base/say.h"

const char progname[] = "corvane";

static char dir[] = "/tmp/corvane-fuzz-XXXXXX";
static int home = -1;

static void empty()
{
    DIR *d = opendir(dir);
    if (!d)
        return;
    while (dirent *e = readdir(d))
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
            unlinkat(dirfd(d), e->d_name, 0);
    closedir(d);
}

static void gone()
{
    empty();
    rmdir(dir);
}

void enter()
{
    if (home < 0) {
        home = open(".", O_RDONLY | O_DIRECTORY);
        if (home < 0 || !mkdtemp(dir))
            std::abort();
        std::atexit(gone);
        // The program talks a lot; the fuzzer reports on standard error.
        if (!std::freopen("/dev/null", "w", stdout))
            std::abort();
    }
    empty();
    if (chdir(dir) != 0)
        std::abort();
}

void leave()
{
    for (FILE *&f : rs.fp)
        if (f) {
            std::fclose(f);
            f = nullptr;
        }
    if (fchdir(home) != 0)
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
