// corvane: converts a PSD to a weighted PSD per ISO 2631 and reports the
// overall RMS levels before and after weighting.
#include <cstdio>
#include <cstdlib>

#include "base/io.h"
#include "base/outfile.h"
#include "base/run_state.h"
#include "base/say.h"
#include "integration/integrate.h"
#include "run/dialogue.h"
#include "run/diagnosis.h"
#include "run/keywait.h"
#include "spectrum/reader.h"
#include "weighting/apply.h"
#include "weighting/calculate.h"

const char progname[] = "corvane";

// An error stop ends the process through exit: its line on standard error
// comes after the stop's own message.
static void at_exit()
{
    explain_stop();
}

int main(int argc, char **)
{
    // The answers come on standard input only; arguments are a mistake worth
    // a word, and change nothing.
    if (argc > 1)
        std::fprintf(stderr, "%s: takes no arguments: it asks for its answers on standard input,"
                             " for instance  printf 'in.psd\\n2\\n1\\nout.psd\\n' | %s\n",
                     progname, progname);
    // On a console every prompt must be on the screen before its answer is read.
    if (is_console(stdout))
        std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::atexit(at_exit);

    get_inputs();
    std::printf("\n reading input data\n");
    read_input_data();
    std::printf("\n calculate weights \n");
    calculate_weights();
    std::printf("\n integrate input PSD \n");
    integrate_input_psd();
    std::printf("\n apply weights \n");
    apply_weights();
    std::printf("\n integrate output PSD \n");
    integrate_output_psd();

    // A file that could not be written in full must not be reported complete;
    // closing, not only flushing, also catches a failure the close reports.
    close_out(slot_out);
    close_out(slot_wint);
    for (int k = 0; k < nweights; k++)
        close_out(slot_tab + k);
    // A complete run that is not sound ends with status 2, and says why.
    int status = unsound() ? 2 : 0;
    explain_run();

    std::printf("\n\n Output File: %s  ", rs.filename[slot_out]);
    std::printf("\n\n Format: freq (Hz)   Weighted PSD ((m/sec^2)^2)/Hz)     \n");
    std::printf("\n\n Calculation complete. \n Press any key to exit.");
    // Levels lost on a full or broken standard output must not end in status 0;
    // standard error is the one place left to say so.
    if (io_flush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("\n Failed to write standard output \n", stderr);
        return 1;
    }
    waitkey();
    return status;
}
