// corvane: converts a PSD to a weighted PSD per ISO 2631 and reports the
// overall RMS levels before and after weighting.
#include <cstdio>

#include "base/io.h"
#include "base/say.h"
#include "diagnosis/diagnosis.h"
#include "run/dialogue.h"
#include "run/keywait.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "run/stages.h"
#include "run/stop.h"
#include "weighting/tables.h"

const char progname[] = "corvane";

// The stages in order, each announced; false at the first that stops the run.
static bool run(outcome &o, stop_fault &why)
{
    if (!get_inputs(why))
        return false;
    std::printf("\n reading input data\n");
    if (!read_input_data(o, why))
        return false;
    std::printf("\n calculate weights \n");
    if (!calculate_weights(why))
        return false;
    std::printf("\n integrate input PSD \n");
    if (!integrate_input_psd(o, why))
        return false;
    std::printf("\n apply weights \n");
    if (!apply_weights(o, why))
        return false;
    std::printf("\n integrate output PSD \n");
    if (!integrate_output_psd(o, why))
        return false;
    // A file that could not be written in full must not be reported complete;
    // closing, not only flushing, also catches a failure the close reports.
    if (!close_out(slot_out, why) || !close_out(slot_wint, why))
        return false;
    for (int k = 0; k < nweights; k++)
        if (!close_out(slot_tab + k, why))
            return false;
    return true;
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

    outcome o{};
    stop_fault why{};
    if (!run(o, why))
        return stopped(why, o);

    // A complete run that is not sound ends with status 2, and says why.
    run_facts r = facts(o);
    int status = unsound(r) ? 2 : 0;
    explain_run(r);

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
