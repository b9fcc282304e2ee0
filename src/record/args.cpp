#include "record/args.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "base/say.h"
#include "base/units.h"
#include "base/words.h"
#include "pipeline/options.h"
#include "weighting/tables.h"

const char usage[] =
    "Usage: corvane-record [OPTION]... RECORD\n"
    "Weights a measured acceleration record in time per ISO 2631-1 and reports\n"
    "per axis a_w, the peak and crest factor, the MTVV, the VDV, their ratios to\n"
    "a_w, the eVDV and (Wf) the MSDV, and the vibration total value a_v.\n"
    "\n"
    "RECORD is text or CSV, one sample a line; header lines are skipped.\n"
    "  --columns LIST    what the columns hold, in order: time, x, y, z, or - for\n"
    "                    one left out; an axis may name its weighting, wk wd wf\n"
    "                    wc we wj wb (by default wd on x and y, wk on z), as\n"
    "                    time,-,z:wb; by default time,x,y,z for four columns,\n"
    "                    and x,y,z for three with --rate\n"
    "  --rate HZ         the sample rate of a record without a time column\n"
    "  --units si|g      the acceleration in m/s^2 (si, the default) or in g\n"
    RECORD_OPTIONS_USAGE
    "  --comfort-k K     factors k of a_v (1); K, or KX,KY,KZ\n"
    "  --psd NAME        writes each axis's PSD to NAME-x.psd, NAME-y.psd and\n"
    "                    NAME-z.psd, as corvane reads it, in (m/s^2)^2/Hz\n"
    "  --segment N       samples a segment of the PSD, a power of two (by\n"
    "                    default the one that resolves a quarter of 0.5 Hz,\n"
    "                    Wf 0.1 Hz)\n"
    "  --weighted FILE   writes the weighted record to FILE\n"
    "  --csv             the figures as CSV, one a line, instead of the report\n"
    "  --bands           instead of the figures, where each axis's a_w lies: its\n"
    "                    one-third-octave bands from the whole weighted record\n"
    "                    (with --csv, as CSV)\n"
    "  --spine           the spine's dose from the shocks in z, as read (ISO\n"
    "                    2631-5): Dz, and with --hours the daily dose Dzd\n"
    "  --hours H         the daily exposure to what the record holds, h\n"
    "  --no-contact LIST spans without seat contact, left out of the dose, in s\n"
    "                    from the first sample, as 12.5-13.1,40-41\n"
    "  --sex male|female, --start-age YEARS, --years N, --days N\n"
    "                    the occupant and the exposure's years and days a year:\n"
    "                    the health assessment of the spine (with --hours)\n"
    "  --                ends the options: the argument after it is the record\n"
    "  -h, --help, --version\n"
    "\n"
    "Example: corvane-record seat.csv\n";

// --columns: each entry once, at least one axis.
static std::string columns_arg(const std::string &list, std::vector<column_role> &cols)
{
    const std::string shown = "--columns " + list + ": ";
    bool seen[naxes + 1] = {};
    for (const std::string &entry : split(lower(list), ',')) {
        std::vector<std::string> part = split(entry, ':');
        column_role c;
        if (part[0] == "-" || part[0] == "time") {
            c.axis = part[0] == "-" ? col_skip : col_time;
            if (part.size() > 1)
                return shown + part[0] + " takes no weighting";
        } else if (part[0].size() == 1 && std::string(axis_names).find(part[0][0]) != std::string::npos) {
            c.axis = int(std::string(axis_names).find(part[0][0]));
            if (part.size() > 2)
                return shown + entry + ": one weighting an axis";
            if (part.size() == 2) {
                for (weighting_id w : all_weightings)
                    if (part[1] == lower(name_of(w)))
                        c.weighting = w;
                if (!c.weighting)
                    return shown + "unknown weighting " + part[1] + ": wk, wd, wf, wc, we, wj or wb";
            }
        } else {
            return shown + "unknown column " + (part[0].empty() ? "\"\"" : part[0]) + ": time, x, y, z or -";
        }
        if (c.axis != col_skip) {
            bool &s = seen[c.axis == col_time ? naxes : c.axis];
            if (s)
                return shown + part[0] + " named twice";
            s = true;
        }
        cols.push_back(c);
    }
    if (!seen[ax_x] && !seen[ax_y] && !seen[ax_z])
        return shown + "no axis: name x, y or z";
    return "";
}

int parse_args(const std::vector<std::string> &args, request &r, std::string &err)
{
    for (const std::string &a : args) {
        if (a == "--")
            break;
        if (a == "--help" || a == "-h")
            return args_help;
        if (a == "--version")
            return args_version;
    }
    // The arguments shown as the lines show file names: no control byte
    // of theirs reaches the terminal.
    auto fail = [&](const std::string &why) {
        err = "corvane-record: " + shown(why);
        return args_bad;
    };
    static const char *const valued[] = {"--columns", "--rate", "--units", "--comfort-k", "--psd", "--segment",
                                         "--weighted", "--hours", "--no-contact"};
    bool opts = true;   // until "--": the argument after it is the record
    std::string from = "--from 0", to;   // the stretch as asked
    for (std::size_t i = 0; i < args.size(); i++) {
        const std::string &a = args[i];
        if (opts && a == "--") {
            opts = false;
            continue;
        }
        if (!opts || a.size() < 2 || a[0] != '-') {
            if (!r.input.empty())
                return fail(a + ": one record a run (" + r.input + " is given already)");
            r.input = a;
            continue;
        }
        std::size_t eq = a.find('=');
        std::string name = a.substr(0, eq), value;
        const record_option kind = record_option_kind(name);
        bool flag = kind == record_option::flag || name == "--csv" || name == "--bands" || name == "--spine";
        bool known = kind == record_option::valued;
        for (const char *o : valued)
            known = known || name == o;
        known = known || occupant_option(name);
        if (flag) {
            if (eq != std::string::npos)
                return fail(a + ": " + name + " takes no value");
            r.csv = r.csv || name == "--csv";
            r.bands = r.bands || name == "--bands";
            r.spine_args.asked = r.spine_args.asked || name == "--spine";
            set_record_option(name, "", r);
            continue;
        }
        if (!known)
            return fail("unknown option " + name + " (corvane-record --help lists them)");
        if (eq != std::string::npos)
            value = a.substr(eq + 1);
        else if (i + 1 < args.size())
            value = args[++i];
        else
            return fail(name + " needs a value");
        std::string shown = name + " " + value;
        double v;
        if (name == "--columns") {
            r.columns.clear();
            if (std::string why = columns_arg(value, r.columns); !why.empty())
                return fail(why);
        } else if (name == "--rate") {
            if (std::string why = rate_why(value, v); !why.empty())
                return fail(shown + ": " + why);
            r.rate = v;
        } else if (name == "--units") {
            std::string u = lower(value);
            if (u != "g" && u != "si")
                return fail(shown + ": units are si (m/s^2) or g (9.81 m/s^2)");
            r.gravity = u == "g" ? g_si : 1;
        } else if (kind == record_option::valued) {
            if (std::string why = set_record_option(name, value, r); !why.empty())
                return fail(why);
            (name == "--from" ? from : name == "--to" ? to : shown) = shown;
        } else if (name == "--comfort-k") {
            if (!axis_values(value, r.comfort_k, true))
                return fail(shown + ": give one factor, or three for x, y and z, each 0 or more");
        } else if (name == "--psd") {
            if (value.empty())
                return fail("--psd needs a name");
            r.psd = value;
        } else if (name == "--segment") {
            // A power of two: a length with a large prime factor would
            // make each segment's transform take minutes, or hours.
            if (!finite_number(value, v) || v < 16 || v > (1 << 24) || std::exp2(std::round(std::log2(v))) != v)
                return fail(shown + ": a segment is a power of two from 16 to 16777216 samples");
            r.segment = std::size_t(v);
        } else if (name == "--hours") {
            if (!finite_number(value, v) || v <= 0 || v > 24)
                return fail(shown + ": the daily exposure is a number of hours, above 0 and at most 24");
            r.hours = v;
        } else if (name == "--no-contact") {
            if (std::string why = take_spans(value, r.spine_args.no_contact); !why.empty())
                return fail(why);
        } else if (occupant_option(name)) {
            if (std::string why = take_occupant_option(name, value, r.spine_args); !why.empty())
                return fail(why);
        } else {
            if (value.empty())
                return fail("--weighted needs a file name");
            r.weighted = value;
        }
    }
    if (r.input.empty())
        return fail("no record: name one, as corvane-record seat.csv (corvane-record --help tells more)");
    for (const column_role &c : r.columns)
        if (c.axis == col_time && r.rate > 0)
            return fail("--rate and a time column: the time column gives the rate; name it - to give --rate");
    if (std::string why = window_why(r.from, r.to, from + " and " + to); !why.empty())
        return fail(why);
    if (r.segment && r.psd.empty())
        return fail("--segment without --psd");
    if (!r.spine_args.asked && (r.hours > 0 || !r.spine_args.no_contact.empty() || r.spine_args.given))
        return fail(std::string(r.hours > 0 ? "--hours" : !r.spine_args.no_contact.empty() ? "--no-contact" : "--sex, --start-age, --years or --days") +
                    " without --spine");
    if (r.bands && r.spine_args.asked)
        return fail("--bands and --spine: the bands come instead of the figures, the dose beside them; give one");
    if (std::string why = check_occupant(r.spine_args); !why.empty())
        return fail(why);
    if (health_asked(r.spine_args) && !(r.hours > 0))
        return fail("the health assessment needs the daily exposure: give --hours");
    r.welch = !r.psd.empty();
    return args_run;
}
