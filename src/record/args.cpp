/*
 * Reads corvane-record's arguments into a request in two passes. take_arguments walks the
 * arguments, asking the kind callback whether a name is a flag, takes a value or is unknown, and
 * hands each option or plain argument to the take callback, which checks and stores it at once and
 * returns an empty text when it is taken, otherwise the reason. After that pass, parse_args
 * refuses combinations of options that no single value shows as wrong, and reports the first check
 * that fails. columns_arg turns a --columns list into column roles during the first pass.
 */
#include "record/args.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "base/cmdline.h"
#include "base/say.h"
#include "base/units.h"
#include "base/words.h"
#include "pipeline/options.h"
#include "weighting/tables.h"

// Whatever text the RECORD_OPTIONS_USAGE macro holds lands between --units and --comfort-k, joined
// by literal concatenation.
const char usage[] =
    "Usage: corvane-record [OPTION]... RECORD...\n"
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
    "  --wide            the figures as CSV, a row per record and axis, a column\n"
    "                    per figure, instead of the report (--csv or not)\n"
    "  --threads 1|2     records weighed at once, or one record's two halves (2)\n"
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
    "  --floor FLOOR     RECORD is a seat's, FLOOR the floor's beneath it in the\n"
    "                    same run: SEAT % from a_w and the VDV, per axis\n"
    "  --transmissibility FILE\n"
    "                    writes the seat's transmissibility |H| and coherence\n"
    "                    by frequency to FILE (with --floor)\n"
    "  --transmissibility-plot PNG\n"
    "                    draws them into PNG by gnuplot (with --floor)\n"
    "  --                ends the options: the arguments after it are records\n"
    "  -h, --help, --version\n"
    "\n"
    "Several records are each weighed as alone, with the same options.\n"
    "\n"
    "Example: corvane-record seat.csv\n";

// --columns: each entry once, at least one axis.
static std::string columns_arg(const std::string &list, std::vector<column_role> &cols)
{
    // Every message starts with the list as given, before lowercasing, as "--columns time,x,x: x
    // named twice".
    const std::string shown = "--columns " + list + ": ";
    // One flag per axis, indexed by its number, and one more at naxes for the time column; skipped
    // columns are not tracked, so - may appear any number of times.
    bool seen[naxes + 1] = {};
    // The list is lowercased before it is split, so X:WB and x:wb give the same roles; each entry
    // is split again at ':' into the column and its weighting.
    for (const std::string &entry : split(lower(list), ',')) {
        std::vector<std::string> part = split(entry, ':');
        column_role c;
        if (part[0] == "-" || part[0] == "time") {
            c.axis = part[0] == "-" ? col_skip : col_time;
            if (part.size() > 1)
                return shown + part[0] + " takes no weighting";
        } else if (part[0].size() == 1 && std::string(axis_names).find(part[0][0]) != std::string::npos) {
            c.axis = int(std::string(axis_names).find(part[0][0]));
            // x:wb:wk has three parts and is refused; x alone leaves c.weighting empty.
            if (part.size() > 2)
                return shown + entry + ": one weighting an axis";
            if (part.size() == 2) {
                // The name is matched against every weighting's name lowercased, since the entry
                // already is; a name that matches none leaves c.weighting empty and is refused
                // below.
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
            // time and the axes share the seen table: in "time,x,time" the second time finds slot
            // naxes set and is refused.
            bool &s = seen[c.axis == col_time ? naxes : c.axis];
            if (s)
                return shown + part[0] + " named twice";
            s = true;
        }
        // Roles are pushed in list order, so cols[i] describes column i; an error returns with the
        // entries before it already pushed.
        cols.push_back(c);
    }
    // A list of only time and -, as "time,-", names no axis and is refused after the whole list is
    // checked.
    if (!seen[ax_x] && !seen[ax_y] && !seen[ax_z])
        return shown + "no axis: name x, y or z";
    // An empty message means the list was taken.
    return "";
}

int parse_args(const std::vector<std::string> &args, request &r, std::string &err)
{
    // This program's own valued options; those recognised by record_option_kind and the occupant
    // options are found by their own tests in kind.
    static const char *const valued[] = {"--columns", "--rate", "--units", "--comfort-k", "--psd", "--segment",
                                         "--weighted", "--hours", "--no-contact", "--floor",
                                         "--transmissibility", "--transmissibility-plot", "--threads"};
    // The texts of --from and --to as given, for window_why's message; from starts as "--from 0"
    // so that a lone --to is still shown beside a start.
    std::string from = "--from 0", to;   // the stretch as asked
    command_line c;
    c.program = "corvane-record";
    // Classifies a name: flags take no value, the valued names take the next argument, and any
    // other name is none.
    c.kind = [](const std::string &name) {
        const record_option kind = record_option_kind(name);
        if (kind == record_option::flag || name == "--csv" || name == "--bands" || name == "--spine" ||
            name == "--wide")
            return option_kind::flag;
        bool known = kind == record_option::valued || occupant_option(name);
        for (const char *o : valued)
            known = known || name == o;
        return known ? option_kind::valued : option_kind::none;
    };
    // Called for each option in turn and for each plain argument, the latter with an empty name;
    // the size_t argument is not used.
    c.take = [&](const std::string &name, const std::string &value, std::size_t) -> std::string {
        if (name.empty()) {
            r.inputs.push_back(value);
            return "";
        }
        if (record_option_kind(name) == record_option::flag || name == "--csv" || name == "--bands" ||
            name == "--spine" || name == "--wide") {
            // Flags are ORed in, so a repeated flag stays set; every flag, these four included, is
            // also handed to set_record_option with an empty value.
            r.csv = r.csv || name == "--csv";
            r.bands = r.bands || name == "--bands";
            r.wide = r.wide || name == "--wide";
            r.spine_args.asked = r.spine_args.asked || name == "--spine";
            set_record_option(name, "", r);
            return "";
        }
        std::string shown = name + " " + value;
        double v;
        if (name == "--columns") {
            // A later --columns replaces an earlier one rather than adding to it.
            r.columns.clear();
            return columns_arg(value, r.columns);
        } else if (name == "--rate") {
            // rate_why gives an empty reason when value is a rate, leaving the number in v.
            if (std::string why = rate_why(value, v); !why.empty())
                return shown + ": " + why;
            r.rate = v;
        } else if (name == "--units") {
            std::string u = lower(value);
            if (u != "g" && u != "si")
                return shown + ": units are si (m/s^2) or g (9.81 m/s^2)";
            // gravity is m/s^2 per unit read: g_si for g, 1 for si.
            r.gravity = u == "g" ? g_si : 1;
        } else if (record_option_kind(name) == record_option::valued) {
            // Options known to record_option_kind are checked and stored by set_record_option,
            // whose reason is returned as it stands; after it, --from or --to keeps its text for
            // the window check, and for any other such option the ternary picks shown itself, so
            // nothing changes.
            if (std::string why = set_record_option(name, value, r); !why.empty())
                return why;
            (name == "--from" ? from : name == "--to" ? to : shown) = shown;
        } else if (name == "--comfort-k") {
            // axis_values fills comfort_k from one factor or three; any other text is refused with
            // the line below.
            if (!axis_values(value, r.comfort_k, true))
                return shown + ": give one factor, or three for x, y and z, each 0 or more";
        } else if (name == "--psd") {
            if (value.empty())
                return "--psd needs a name";
            r.psd = value;
        } else if (name == "--segment") {
            // A power of two: a length with a large prime factor would
            // make each segment's transform take minutes, or hours.
            if (!finite_number(value, v) || v < 16 || v > (1 << 24) || std::exp2(std::round(std::log2(v))) != v)
                return shown + ": a segment is a power of two from 16 to 16777216 samples";
            // Only values from 16 to 2^24 pass, and only where rounding log2 and raising 2 to it
            // gives the value back: 1024 passes, 1000 rounds to 1024 and is refused.
            r.segment = std::size_t(v);
        } else if (name == "--threads") {
            if (value != "1" && value != "2")
                return shown + ": 1 or 2 threads";
            // value is "1" or "2" here, so its digit minus '0' is the count.
            r.threads = value[0] - '0';
        } else if (name == "--hours") {
            // Hours above 0 and at most 24, so 0 stays free to mean not given.
            if (!finite_number(value, v) || v <= 0 || v > 24)
                return shown + ": the daily exposure is a number of hours, above 0 and at most 24";
            r.hours = v;
        } else if (name == "--no-contact") {
            // take_spans parses the list into no_contact, and its reason is returned as is.
            return take_spans(value, r.spine_args.no_contact);
        } else if (name == "--floor" || name == "--transmissibility" || name == "--transmissibility-plot") {
            // The same empty-name refusal serves all three file options.
            if (value.empty())
                return name + " needs a file name";
            // gnuplot takes the picture's name on one line of its script.
            if (name == "--transmissibility-plot")
                for (char ch : value)
                    if ((unsigned char)ch < 0x20)
                        return shown + ": a name with a control character; name another picture";
            (name == "--floor" ? r.floor : name == "--transmissibility" ? r.transmissibility : r.transmissibility_plot) =
                value;
        } else if (occupant_option(name)) {
            // Occupant options go to spine_args and are checked together later by check_occupant.
            return take_occupant_option(name, value, r.spine_args);
        } else {
            // Every other valued name has its own branch above, so only --weighted reaches here.
            if (value.empty())
                return "--weighted needs a file name";
            r.weighted = value;
        }
        return "";
    };
    // Any status but args_run is passed back as take_arguments gave it.
    if (int status = take_arguments(c, args, err); status != args_run)
        return status;
    // fail puts the reason into err through refused, with the program's name, and returns
    // args_bad; the checks below stop at the first that fails, in this order.
    auto fail = [&](const std::string &why) {
        err = refused(c.program, why);
        return args_bad;
    };
    if (r.inputs.empty())
        return fail("no record: name one, as corvane-record seat.csv (corvane-record --help tells more)");
    // input is the first record; every record stays in inputs in the order given.
    r.input = r.inputs[0];
    // One file a run: a second record would replace the first's.
    if (r.inputs.size() > 1 && (!r.weighted.empty() || !r.psd.empty()))
        return fail(std::string(r.weighted.empty() ? "--psd" : "--weighted") + " with " +
                    std::to_string(r.inputs.size()) + " records: it writes one record's files; name one record");
    // Only an explicit --columns list is checked here; a time column gives the rate itself, so
    // --rate beside it is refused.
    for (const column_role &col : r.columns)
        if (col.axis == col_time && r.rate > 0)
            return fail("--rate and a time column: the time column gives the rate; name it - to give --rate");
    // window_why checks r.from and r.to together, naming them by their texts: with only --to 3
    // given, the pair reads "--from 0 and --to 3".
    if (std::string why = window_why(r.from, r.to, from + " and " + to); !why.empty())
        return fail(why);
    // A segment length sizes the PSD, which is asked for only by --psd or the transmissibility
    // options.
    if (r.segment && r.psd.empty() && r.transmissibility.empty() && r.transmissibility_plot.empty())
        return fail("--segment without --psd or --transmissibility");
    if ((!r.transmissibility.empty() || !r.transmissibility_plot.empty()) && r.floor.empty())
        return fail(std::string(r.transmissibility.empty() ? "--transmissibility-plot" : "--transmissibility") +
                    " without --floor");
    // --floor sets one seat's record against one floor's, so it rules out several records, the
    // wide CSV, the bands and a stretch.
    if (!r.floor.empty() && r.inputs.size() > 1)
        return fail("--floor with " + std::to_string(r.inputs.size()) +
                    " records: one seat's record is set against its floor's; name one record");
    if (!r.floor.empty() && r.wide)
        return fail("--floor and --wide: the seat's rows are the long CSV's; give --csv");
    if (!r.floor.empty() && r.bands)
        return fail("--floor and --bands: the bands come instead of the figures; give one");
    if (!r.floor.empty() && (r.from > 0 || r.to > 0))
        return fail("--floor and a stretch: seat and floor are taken over the span they have in common");
    // The dose options need --spine; the message names the first of them found: hours before
    // no-contact before the occupant.
    if (!r.spine_args.asked && (r.hours > 0 || !r.spine_args.no_contact.empty() || r.spine_args.given))
        return fail(std::string(r.hours > 0 ? "--hours" : !r.spine_args.no_contact.empty() ? "--no-contact" : "--sex, --start-age, --years or --days") +
                    " without --spine");
    if (r.bands && r.wide)
        return fail("--bands and --wide: the bands come instead of the figures; give one");
    if (r.bands && r.spine_args.asked)
        return fail("--bands and --spine: the bands come instead of the figures, the dose beside them; give one");
    if (std::string why = check_occupant(r.spine_args); !why.empty())
        return fail(why);
    // check_occupant has vetted the occupant's values; a health assessment then still needs hours
    // above 0.
    if (health_asked(r.spine_args) && !(r.hours > 0))
        return fail("the health assessment needs the daily exposure: give --hours");
    // The PSD is worked out only when its files are asked for; --transmissibility does not set
    // welch here.
    r.welch = !r.psd.empty();
    return args_run;
}
