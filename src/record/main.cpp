// corvane-record: measured acceleration records weighted in time, with
// every figure of ISO 2631-1 per axis.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "base/emit.h"
#include "base/numtext.h"
#include "base/say.h"
#include "base/worker.h"
#include "record/args.h"
#include "record/each.h"

const char progname[] = "corvane-record";

namespace {

// Records taken in turn by the thread that comes for one, each result in
// its place: the order given, whatever the timing.
struct shared_records {
    const request *r;
    std::vector<record_result> *results;
    std::atomic<std::size_t> next{0};
};

void take_records(void *arg)
{
    shared_records &s = *static_cast<shared_records *>(arg);
    for (std::size_t i; (i = s.next++) < s.results->size();)
        (*s.results)[i] = weigh_each(*s.r, s.r->inputs[i], false);
}

} // namespace

int main(int argc, char **argv)
{
    request r;
    std::string err;
    switch (parse_args(std::vector<std::string>(argv + 1, argv + argc), r, err)) {
    case args_help:
        return emit(usage, false);
    case args_version:
        return emit("corvane-record " CORVANE_VERSION "\n", false);
    case args_bad:
        std::fprintf(stderr, "%s\n", err.c_str());
        return 1;
    }

    const std::size_t n = r.inputs.size();
    std::vector<record_result> results(n);
    if (n == 1) {
        results[0] = weigh_each(r, r.input, r.threads > 1);
    } else {
        // Two records at once, each in one thread: a record's own two
        // threads wait on each other block by block.
        shared_records s{&r, &results};
        worker w(r.threads > 1);
        w.run(take_records, &s);
        take_records(&s);
        w.wait();
    }

    // One record that gives no figures gives no table either, only its line;
    // the wide form keeps its row, with the reason.
    std::string text = n == 1 && !r.wide && !results[0].has_figures ? "" : csv_header(r);
    bool failed = false;
    for (std::size_t i = 0; i < n; i++) {
        const record_result &one = results[i];
        failed = failed || one.failed;
        if (n > 1 && !r.csv && !r.wide) {
            text += (i ? "\n" : "") + std::string("==== ") + std::to_string(i + 1) + " of " + std::to_string(n) +
                    ": " + shown(r.inputs[i]) + "\n\n";
            if (!one.has_figures)
                text += "No figures: " + one.fault + "\n";
        } else if (n > 1 && r.csv && !r.wide && !r.bands && !one.has_figures) {
            text += ",record," + field(r.inputs[i]) + "\n,fault," + field(one.fault) + "\n";
        }
        text += one.out;
    }
    const int status = text.empty() ? 0 : emit(text, true);
    for (const record_result &one : results)
        for (const std::string &line : one.lines)
            say(line);
    return failed ? 1 : status;
}
