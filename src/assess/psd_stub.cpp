// STAND-IN for psd_file_levels, kept only until the library's own comes:
// corvane's stages redone on the library's pieces, with no console and no
// file of the user's. The weighting tables come only with their table
// files, so those are made once in a scratch folder and removed.
#include "assess/psd.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "integration/integrate.h"
#include "run/loglog.h"
#include "run/outfile.h"
#include "run/run_state.h"
#include "spectrum/scan.h"
#include "weighting/apply.h"
#include "weighting/select.h"
#include "weighting/tables.h"

namespace fs = std::filesystem;

// Makes the weighting tables once per process, and the static done keeps the outcome, so a failure
// is never retried. It tries corvane-assess-0, -1 and so on under the temp directory until
// create_directory makes a new folder (it returns false for one that exists). It then moves into
// that folder, sets rs.choice to 1, calls calculate_weights, closes slots slot_tab to slot_tab +
// nweights - 1, moves back and removes the folder.
static bool tables()
{
    static int done;   // 1 made, -1 failed
    if (done)
        return done > 0;
    // Marked as failed before any work, so every early return leaves -1.
    done = -1;
    std::error_code ec;
    fs::path home = fs::current_path(ec), tmp;
    for (int n = 0; !ec; n++) {
        tmp = fs::temp_directory_path(ec) / ("corvane-assess-" + std::to_string(n));
        if (!ec && fs::create_directory(tmp, ec))
            break;
    }
    if (ec)
        return false;
    fs::current_path(tmp, ec);
    if (!ec) {
        rs.choice = 1;
        calculate_weights();
        for (int k = 0; k < nweights; k++)
            close_out(slot_tab + k);
        // A failure to return to the starting folder leaves ec set, so the tables count as failed
        // even though they were made.
        fs::current_path(home, ec);
    }
    std::error_code ignored;
    fs::remove_all(tmp, ignored);
    // Only the two folder changes decide the outcome; a failed removal is ignored.
    done = ec ? -1 : 1;
    return done > 0;
}

// One line naming the file, and the line of point i when i >= 0.
static bool bad(const char *name, const std::string &t, long i, const char *why)
{
    if (i < 0) {
        std::fprintf(stderr, "corvane-assess: %s: %s\n", name, why);
        return false;
    }
    // Re-scans the text from its start, reading up to point i, so that at ends on the start of
    // point i. The loop stops at the first negative result, and that place is named instead. The
    // given reason is printed only when the last read returned 2; otherwise the message is "not a
    // pair of numbers".
    scan_src s{t.data(), t.data() + t.size(), nullptr};
    const char *at = s.p;
    double x, y;
    int r = 2;
    for (long k = 0; k <= i && r >= 0; k++) {
        scan_space(s);
        at = s.p;
        r = scan_pair(s, x, y);
    }
    long line = 1;
    for (const char *p = t.data(); p < at; p++)
        line += *p == '\r' || (*p == '\n' && (p == t.data() || p[-1] != '\r'));
    std::fprintf(stderr, "corvane-assess: %s:%ld: %s\n", name, line, r == 2 ? why : "not a pair of numbers");
    return false;
}

bool psd_file_levels(const char *name, long units, long choice, psd_levels &l)
{
    // The whole file is read into t in 16 KiB pieces, because bad rescans this text to find the
    // line of a point.
    FILE *f = std::fopen(name, "rb");
    if (!f)
        return bad(name, "", -1, "cannot be opened");
    std::string t;
    char b[1 << 14];
    for (std::size_t n; (n = std::fread(b, 1, sizeof b, f)) > 0;)
        t.append(b, n);
    bool failed = std::ferror(f);
    std::fclose(f);
    if (failed)
        return bad(name, "", -1, "cannot be read");
    if (!tables())
        return bad(name, "", -1, "no weighting tables");

    // All maxpts slots are zeroed first, so slot 0 is 0 when no pair is read.
    for (long i = 0; i < maxpts; i++)
        rs.freq[i] = rs.amp[i] = 0;
    scan_src s{t.data(), t.data() + t.size(), nullptr};
    const long n = scan_pairs(s, rs.freq, rs.amp, maxpts);
    // With units 1, each amplitude is multiplied by 9.81 squared (about 96.24).
    for (long i = 0; units == 1 && i < n; i++)
        rs.amp[i] *= std::pow(9.81, 2.0);
    l.npts = n;
    // flo and fhi are taken before freq[0] is clamped, so they report the file's own frequencies.
    l.flo = n > 0 ? rs.freq[0] : 0;
    l.fhi = n > 0 ? rs.freq[n - 1] : 0;

    const double tiny = 1e-60;
    // The negated test also catches NaN: a first frequency of 0 or NaN becomes 0.0001.
    if (!(rs.freq[0] >= 0.0001))
        rs.freq[0] = 0.0001;
    double sum = 0;
    // The checks and the input sum run only for more than one point; with one point, sum stays 0.
    for (long k = 0; n > 1 && k < n; k++) {
        if (!(rs.amp[k] >= tiny))
            return bad(name, t, k, "amplitude below 1e-60");
        if (!(rs.freq[k] >= tiny))
            return bad(name, t, k, "frequency below 1e-60");
        if (k > 0)
            sum += area(rs.freq[k - 1], rs.amp[k - 1], rs.freq[k], rs.amp[k]);
    }

    rs.choice = choice;
    select_weighting();
    band_cuts();
    // ss[j] holds the slope between band centres j and j + 1, which interp uses for points between
    // centres.
    double ss[nbands - 1];
    for (int j = 0; j + 1 < nbands; j++)
        ss[j] = slope(rs.fc[j], rs.wsel[j], rs.fc[j + 1], rs.wsel[j + 1]);
    int h = 0;
    // Weighting stops at the first point above fmax. Points that find_band places in no band (j <
    // 0) keep their amplitude.
    for (long i = 0; i < n && !(rs.freq[i] > rs.fmax); i++) {
        bool centre = false;
        int j = find_band(rs.freq[i], centre, h);
        if (j < 0)
            continue;
        double w = centre ? rs.wsel[j] : interp(rs.freq[i], rs.fc[j], rs.wsel[j], ss[j]);
        if (!centre && w > rs.wsel[j] && w > rs.wsel[j + 1])
            return bad(name, t, i, "weighting factor out of range");
        rs.amp[i] *= w;
    }
    double wsum = 0;
    for (long k = 0; n > 1 && k < n; k++) {
        if (!(rs.amp[k] >= tiny))
            return bad(name, t, k, "weighted amplitude below 1e-60");
        // Only segments lying wholly within fmin to fmax add to a_w.
        if (k > 0 && rs.freq[k - 1] >= rs.fmin && rs.freq[k] <= rs.fmax)
            wsum += area(rs.freq[k - 1], rs.amp[k - 1], rs.freq[k], rs.amp[k]);
    }
    l.input = std::sqrt(sum);
    l.weighted = std::sqrt(wsum);
    if (std::isfinite(l.input) && std::isfinite(l.weighted))
        return true;
    // A level that is not finite is traced to the first frequency that does not rise, if there is
    // one; otherwise a general reason is given.
    for (long i = 1; i < n; i++)
        if (!(rs.freq[i] > rs.freq[i - 1]))
            return bad(name, t, i, "frequency does not rise above the one before");
    return bad(name, t, -1, "the level is not a number");
}
