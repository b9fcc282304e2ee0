/*
 * Parses the corvane-assess command line into a request: parse_args hands take_arguments a
 * classifier of option names and a callback that gets each option and each bare AXIS=SOURCE
 * argument in turn. Each --hours appends an operation, and axis_arg decodes an axis argument's
 * modifiers and fills an axis of the last operation, or appends to that axis's joined records.
 * Settings for every file or record (--units, --from/--to, how records are read) are applied only
 * after all arguments are taken, to the axes that named none of their own. Conflicts between
 * options are then refused: each error is a text naming the argument, and parse_args returns
 * args_run, take_arguments' own status, or args_bad.
 */
#include "assess/args.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "base/say.h"
#include "base/words.h"
#include "pipeline/options.h"
#include "pipeline/timebase.h"

// The defaults this text states (0.5, 1.15, 9.1, 21, factor 1, G^2/Hz) have to agree with the
// constants below and with the units parse_args starts from.
const char usage[] =
    "Usage: corvane-assess [OPTION]... --hours H AXIS=SOURCE... [--hours H ...]...\n"
    "Assesses a working day of whole-body vibration by the r.m.s. method: the\n"
    "daily exposure A(8) against the exposure action and limit values, and the\n"
    "vibration total value a_v for comfort, from PSD files weighted as corvane\n"
    "weights them or from weighted levels; from acceleration records, by the\n"
    "vibration dose value (VDV) and in exposure points too.\n"
    "\n"
    "  --hours H        starts an operation of H hours: the axes after it, up to\n"
    "                   the next --hours, are its own\n"
    "  --name TEXT      right after --hours, names the operation (a machine, a\n"
    "                   task) in the report, the CSV and the picture\n"
    "  AXIS=SOURCE      an axis of the operation, x, y or z: SOURCE is a PSD file,\n"
    "                   or its weighted level a_w in m/s^2 when it reads as a\n"
    "                   decimal number (a file named like one is written ./0.5)\n"
    "  AXIS:MOD=SOURCE  MOD names the weighting, wk wd wf wc we wj wb (by default\n"
    "                   wd on x and y, wk on z), or a file's units, g or si;\n"
    "                   as z:si:wb=floor.psd\n"
    "  AXES:rec=RECORD  the axes from an acceleration record, weighted in time as\n"
    "                   corvane-record weights it: xyz:rec=seat.csv takes x, y, z\n"
    "                   from the columns time,x,y,z; z:rec=ride.csv from time,z;\n"
    "                   :c4 names the column of one axis, :g a record in g;\n"
    "                   a record without time takes its rate last, as\n"
    "                   xyz:rec:rate=200=seat.csv (with :c4, column 1 unread)\n"
    "  AXES:rec@FROM-TO=RECORD  only the record's stretch from FROM to TO, in s\n"
    "                   or h:mm:ss from its first sample, either left out:\n"
    "                   xyz:rec@20:00-30:00=ride.csv; --from and --to cut every\n"
    "                   record that names none\n"
    "                   An axis given again by a record in one operation adds\n"
    "                   it as more of the same task: xyz:rec=a.csv xyz:rec=b.csv\n"
    "  AXIS:table=FILE  a PSD exported as a table (header, separators, decimal\n"
    "                   commas): frequency, then the PSD, or its column named, :c3\n"
    "  --header N, --tau S, --exponential, --keep-offset, --from T, --to T\n"
    "                   how every record is read and weighed, as corvane-record\n"
    "                   takes them: N header lines, the running r.m.s.'s time\n"
    "                   constant S (1 s) or exponential averaging, the offset kept\n"
    "  --units g|si     units of the PSD files that name none: g for G^2/Hz (the\n"
    "                   default), si for (m/s^2)^2/Hz\n"
    "  --action V       exposure action value A(8), m/s^2 (0.5); V, or VX,VY,VZ\n"
    "  --limit V        exposure limit value A(8), m/s^2 (1.15); V, or VX,VY,VZ\n"
    "  --vdv-action V   exposure action value VDV, m/s^1.75 (9.1); V, or VX,VY,VZ\n"
    "  --vdv-limit V    exposure limit value VDV, m/s^1.75 (21); V, or VX,VY,VZ\n"
    "  --comfort-k K    factors k of a_v (1, seat surface); K, or KX,KY,KZ\n"
    "  --csv            the figures as CSV, one a line, instead of the report\n"
    "  --wide           the figures as CSV, a row per operation and axis, a column\n"
    "                   per figure, instead of the report (--csv or not)\n"
    "  --bands          instead of the day, where each file's a_w lies: its\n"
    "                   one-third-octave bands (with --csv, as CSV); --hours may\n"
    "                   be left out\n"
    "  --cumulative     instead of the day, the a_w each file reaches at each\n"
    "                   frequency, as CSV; --hours may be left out\n"
    "  --plot PICTURE   draws the day with gnuplot into PICTURE, SVG when its\n"
    "                   name ends in .svg, else PNG\n"
    "  --spine          the spine's daily dose (ISO 2631-5) from the shocks in\n"
    "                   the records' z, as read, each operation's Dz over its hours\n"
    "  --sex male|female, --start-age YEARS, --years N, --days N\n"
    "                   the occupant and the exposure's years and days a year:\n"
    "                   the health assessment of the spine (with --spine)\n"
    "  --               ends the options: every argument after it is an axis\n"
    "  -h, --help, --version\n"
    "\n"
    "Example: corvane-assess --hours 6 x=seat-x.psd y=seat-y.psd z=seat-z.psd\n"
    "         corvane-assess --hours 4 xyz:rec=seat-record.csv\n";

// Every axis of the day starts from these in parse_args; --action, --limit, --vdv-action and
// --vdv-limit replace them, for all axes or one value per axis.
static const double action_value = 0.5, limit_value = 1.15;   // m/s^2 A(8)
static const double vdv_action_value = 9.1, vdv_limit_value = 21;   // m/s^1.75 VDV

// The last column a table's line of 64 KiB can hold, a digit and a
// separator each.
constexpr long maxcolumn = 32768;

// A whole text that reads as a decimal number: a sign at most, then a
// digit or a point; one past the range of doubles reads as a number that is
// not finite. Words are no numbers ("inf", "nan(1)"), and so file names.
static bool number(const std::string &s, double &v)
{
    const char *b = s.data(), *e = b + s.size();
    // d steps over one sign, so the first character tested is the one after it: "-.5" passes,
    // while "-", "" and "inf" fail here without being parsed.
    const char *d = b < e && (*b == '+' || *b == '-') ? b + 1 : b;
    if (d == e || !(std::isdigit((unsigned char)*d) || *d == '.'))
        return false;
    // from_chars reads a leading '-' but not a '+', so only the '+' is skipped.
    if (*b == '+')
        b++;
    auto [p, ec] = std::from_chars(b, e, v);
    // The whole text must be the number: "1.psd" passes the test above, but from_chars stops after
    // "1.", so it is refused and taken as a file name.
    if (p != e)
        return false;
    // On an out-of-range result from_chars leaves v as it was, so NAN is set here; "1e400" then
    // fails the callers' isfinite checks.
    if (ec == std::errc::result_out_of_range)
        v = NAN;
    return ec == std::errc() || ec == std::errc::result_out_of_range;
}

// The number s would be with its one comma a decimal point ("0,5" as
// "0.5"), or "" where it would be none.
static std::string point_for_comma(const std::string &s)
{
    std::size_t c = s.find(',');
    // Exactly one comma: "1,2,5" and texts with no comma give "".
    if (c == std::string::npos || s.find(',', c + 1) != std::string::npos)
        return "";
    std::string dot = s;
    dot[c] = '.';
    double v;
    // The dotted text must still read whole as a number, so "seat,x.psd" gives "" and stays a file
    // name.
    return number(dot, v) ? dot : "";
}

static bool given(const operation &op)
{
    // True once any axis of op is filled; this refuses a new --hours, or the end of the arguments,
    // while the last operation is empty, and a --name after an axis.
    for (const axis_in &x : op.ax)
        if (x.given)
            return true;
    return false;
}

// The column of a table's or record's values, "c1" and on: the first
// holds the frequency or the time, unless a record's rate is given. 0 when mod is no column; -1 for one
// out of range.
static long column_mod(const std::string &mod)
{
    // "c" alone, or "c4a", is no column (0), so the modifier is then tested as a weighting or
    // units.
    if (mod.size() < 2 || mod[0] != 'c' || mod.find_first_not_of("0123456789", 1) != std::string::npos)
        return 0;
    // More than five digits is out of range without reaching stol, which would throw on a digit
    // string too long for a long; "c123456" gives -1.
    if (mod.size() > 6)
        return -1;
    long c = std::stol(mod.substr(1));
    // "c0" gives -1, as does any column past maxcolumn.
    return c >= 1 && c <= long(maxcolumn) ? c : -1;
}

// One AXIS[:MOD]...=SOURCE into the last operation; why not, or "". A file
// that names no units takes --units's once all options are read.
// A record may give several axes at once (xyz:rec=seat.csv); group tells
// the arguments apart. With open, an axis before any --hours opens an
// operation of no duration.
static std::string axis_arg(const std::string &a, std::vector<operation> &ops, int group, bool open)
{
    // The first '=' ends the axis and its modifiers; a rate modifier's value is followed by a
    // second '='.
    std::size_t eq = a.find('=');
    if (eq == std::string::npos)
        return a + ": not an axis: write AXIS=FILE or AXIS=LEVEL, as z=seat-z.psd";
    std::string head = a.substr(0, eq);
    // A record's stretch, rec@FROM-TO: its times hold digits, points and
    // colons before digits, so the modifier after it stands clear.
    double from = 0, to = 0;
    bool stretch = false;
    if (std::size_t at = head.find('@'); at != std::string::npos) {
        std::size_t end = at + 1;
        // The scan stops at the first character that cannot belong to a time: in
        // "z:rec@20:00-30:00:g" the ':' before 'g' has no digit after it, so "g" stays a modifier.
        while (end < head.size() && (std::isdigit((unsigned char)head[end]) || head[end] == '.' || head[end] == '-' ||
                                     (head[end] == ':' && end + 1 < head.size() &&
                                      std::isdigit((unsigned char)head[end + 1]))))
            end++;
        // before is lowercased, so ":REC@" is accepted too; the stretch must come right after the
        // rec modifier.
        const std::string before = lower(head.substr(0, at)), text = head.substr(at + 1, end - at - 1);
        if (before.size() < 4 || before.compare(before.size() - 4, 4, ":rec") != 0)
            return a + ": a stretch belongs to a record, as z:rec@20:00-30:00=RECORD";
        const std::size_t dash = text.find('-');
        const std::string f = text.substr(0, dash), t = dash == std::string::npos ? "" : text.substr(dash + 1);
        // Refused: no dash, both sides empty ("@-"), a side that time_text cannot read, or a TO
        // written as 0, which is what a TO left out leaves.
        if (dash == std::string::npos || (f.empty() && t.empty()) || (!f.empty() && !time_text(f, from)) ||
            (!t.empty() && !time_text(t, to)) || (!t.empty() && to == 0))
            return a + ": the stretch " + text + " is FROM-TO, either left out, each in s or h:mm:ss from the "
                       "first sample, as rec@20:00-30:00";
        if (std::string why = window_why(from, to, a); !why.empty())
            return why;
        // The stretch is cut out of head, so the split below sees "z:rec" and any modifiers after
        // it.
        head.erase(at, end - at);
        stretch = true;
    }
    // left[0] holds the axis letters; left[1] on are the modifiers, lowercased.
    std::vector<std::string> left = split(lower(head), ':');
    std::string src = a.substr(eq + 1);
    // A record's rate, the last of its modifiers: rate=HZ, then = and the
    // record (so that a name holding = stays whole).
    double rate = 0;
    // For "xyz:rec:rate=200=seat.csv", eq is the '=' after "rate", value is "200" and src becomes
    // "seat.csv"; a file name that holds '=' is kept whole after the second '='.
    if (left.size() > 1 && left.back() == "rate") {
        std::size_t next = a.find('=', eq + 1);
        if (next == std::string::npos)
            return a + ": rate=HZ is followed by the record, as xyz:rec:rate=200=seat.csv";
        std::string value = a.substr(eq + 1, next - eq - 1);
        if (std::string why = rate_why(value, rate); !why.empty())
            return a + ": rate " + value + ": " + why;
        // "rate" is dropped, so the modifier loop does not refuse it as unknown.
        left.pop_back();
        src = a.substr(next + 1);
    }
    source_kind kind = src_level;
    double v = 0;
    std::optional<weighting_id> w;
    long u = 0, col = 0;
    bool many = false;
    for (std::size_t m = 1; m < left.size(); m++) {
        const std::string &mod = left[m];
        std::optional<weighting_id> mw;
        // One modifier is tested as units, a column, a weighting and a kind; only a kind of rec or
        // table counts, so mk == src_level means "not a kind".
        long mu = mod == "g" ? 1 : mod == "si" ? 2 : 0, mc = column_mod(mod);
        for (weighting_id n : all_weightings)
            if (mod == lower(name_of(n)))
                mw = n;
        source_kind mk = mod == "rec" ? src_record : mod == "table" ? src_table : src_level;
        if (mc < 0)
            return a + ": " + mod + ": the column of the values is c2 to c" + std::to_string(maxcolumn) +
                   ": the first holds the time or the frequency";
        if (!mw && !mu && !mc && mk == src_level)
            return a + ": unknown weighting or units " + mod +
                   ": wk, wd, wf, wc, we, wj, wb, g or si (or rec, table, c2...)";
        // A second modifier of a category already set is refused: "z:wk:wd", "z:g:si",
        // "z:rec:c3:c4" or "z:rec:table".
        many = many || (mw && w) || (mu && u) || (mc && col) || (mk != src_level && kind != src_level);
        if (many)
            return a + ": " + (mw ? "two weightings" : mu ? "two units" : mc ? "two columns" : "rec or table, once");
        w = mw ? mw : w;
        u = mu ? mu : u;
        col = mc ? mc : col;
        kind = mk != src_level ? mk : kind;
    }
    // A record names the axes it gives, each once; any other source one.
    const std::string &axes = left[0];
    // bits holds one bit per axis at its index in axis_names: "xx", letters outside axis_names, or
    // several letters without rec make known false.
    unsigned bits = 0;
    bool known = !axes.empty() && (kind == src_record || axes.size() == 1);
    for (char c : axes) {
        std::size_t k = std::string(axis_names).find(c);
        known = known && c && k != std::string::npos && !(bits >> k & 1);
        bits |= k != std::string::npos ? 1u << k : 0;
    }
    if (!known)
        return a + ": unknown axis " + a.substr(0, a.find_first_of(":=")) +
               (kind == src_record ? ": x, y or z, each once, as xyz:rec=" : ": x, y or z");
    // With --bands or --cumulative, an axis before any --hours opens an operation of its own.
    if (ops.empty() && open)
        ops.emplace_back();
    if (ops.empty())
        return a + ": no operation yet: give its duration first, as --hours 8 " + a;
    // c1 is the time or frequency column unless a record's rate is given, since such a record has
    // no time column.
    if (col == 1 && !(rate > 0 && kind == src_record))
        return a + ": c1: the column of the values is c2 to c" + std::to_string(maxcolumn) +
               ": the first holds the time or the frequency";
    if (rate > 0 && kind != src_record)
        return a + ": a rate belongs to a record, as " + axes + ":rec:rate=" + a.substr(eq + 1);
    if (col && kind == src_level)
        return a + ": a column belongs to a record or a table, as " + axes + ":rec:c" + std::to_string(col) + "=" + src;
    // bits & (bits - 1) is non-zero when more than one bit is set: "xz:rec:c4" is refused.
    if (col && bits & (bits - 1))
        return a + ": a column belongs to one axis: name each on its own, as z:rec:c4=" + src;
    if (src.empty())
        return a + ": no file or level after =";
    if (kind == src_level) {
        // Tested before number, since "0,5" would otherwise fail as a number and quietly become a
        // file name.
        if (std::string dot = point_for_comma(src); !dot.empty())
            return a + ": a level takes a decimal point, as " + dot + " (a file of that name is written ./" + src + ")";
        if (number(src, v)) {
            if (u)
                return a + ": units belong to a spectrum file, not to a level";
            if (!std::isfinite(v) || v < 0)
                return a + ": a level is a finite number of m/s^2, 0 or more";
        } else {
            // Anything that does not read whole as a number is a spectrum file, and so units may
            // be named for it.
            kind = src_file;
        }
    }
    for (int k = 0; k < naxes; k++) {
        if (!(bits >> k & 1))
            continue;
        axis_in &first = ops.back().ax[k];
        const std::string op_n = std::to_string(ops.size());
        // One axis of an operation is given only by records, or only once by a spectrum or level.
        if (first.given && (first.kind == src_record) != (kind == src_record))
            return a + ": axis " + axis_names[k] + " of operation " + op_n +
                   " given by a record and by a spectrum or level: only records of one operation add";
        if (first.given && kind != src_record)
            return a + ": axis " + axis_names[k] + " given twice in operation " + op_n;
        // Records of one axis in one operation are samples of the same task,
        // joined, the first among them.
        if (first.given && first.joined.empty())
            first.joined.push_back(first);
        // Later records of the axis go into first.joined; the first argument's fields stay in
        // first itself.
        axis_in &x = first.given ? first.joined.emplace_back() : first;
        x.given = true;
        x.arg = a;
        x.kind = kind;
        // With no weighting named, the axis takes posture_weighting's weighting for its index.
        x.weighting = w.value_or(posture_weighting(k));
        // Joined records must be weighted like the first, since they are samples of one task.
        if (&x != &first && x.weighting != first.weighting)
            return a + ": axis " + axis_names[k] + " of operation " + op_n + " weighted " +
                   name_of(x.weighting) + " here, " + name_of(first.weighting) +
                   " by its first record: records that add weigh it alike";
        x.units_named = u != 0;
        // With no units named, psd_in is set to si here but replaced by --units' value in
        // parse_args; record_in stays m/s^2.
        x.psd_in = u == 1 ? psd_units::g2_per_hz : psd_units::si;
        x.record_in = u == 1 ? record_units::g : record_units::si;   // a record in m/s^2 unless it says g
        x.column = col;
        x.rate = rate;
        x.from = from;
        x.to = to;
        x.stretch = stretch;
        // group is the argument's index, so the axes of one xyz:rec argument share a group and can
        // be told apart from a second such argument.
        x.group = group;
        if (kind == src_level)
            x.a_w = v;
        else
            x.file = src;
    }
    return "";
}

int parse_args(const std::vector<std::string> &args, request &r, std::string &err)
{
    // The spread of the files needs no duration: it is known before any axis.
    bool spread = false;
    // The pre-scan stops at "--", since what follows it is axes; it lets axis_arg open an
    // operation before any --hours.
    for (const std::string &a : args) {
        if (a == "--")
            break;
        spread = spread || a == "--bands" || a == "--cumulative";
    }
    day_in &d = r.day;
    for (int a = 0; a < naxes; a++) {
        d.action[a] = action_value;
        d.limit[a] = limit_value;
        d.comfort_k[a] = 1;
        d.vdv_action[a] = vdv_action_value;
        d.vdv_limit[a] = vdv_limit_value;
    }
    // Applied only after every argument is taken, so --units may come after the axes it governs.
    psd_units units = psd_units::g2_per_hz;
    reading records;      // how the records are read and weighed
    std::string opened;   // the last --hours as typed
    static const char *const options[] = {"--hours",     "--units",      "--action",    "--limit",
                                          "--comfort-k", "--vdv-action", "--vdv-limit", "--plot",
                                          "--name"};
    static const char *const flags[] = {"--csv", "--bands", "--cumulative", "--spine", "--wide"};

    command_line c;
    c.program = "corvane-assess";
    // record_option_kind and occupant_option classify the options shared with corvane-record and
    // the spine's options; the lists here add corvane-assess's own.
    c.kind = [](const std::string &name) {
        const record_option kind = record_option_kind(name);
        bool flag = kind == record_option::flag, known = kind == record_option::valued || occupant_option(name);
        for (const char *o : flags)
            flag = flag || name == o;
        for (const char *o : options)
            known = known || name == o;
        return flag ? option_kind::flag : known ? option_kind::valued : option_kind::none;
    };
    // An empty name means a bare argument, which is always an axis; i is its position among the
    // arguments.
    c.take = [&](const std::string &name, const std::string &value, std::size_t i) -> std::string {
        if (name.empty())
            return axis_arg(value, d.ops, int(i), spread);
        if (record_option_kind(name) == record_option::flag) {
            set_record_option(name, "", records);
            return "";
        }
        if (name == "--wide") {
            r.wide = true;
            return "";
        }
        if (name == "--csv" || name == "--bands" || name == "--cumulative" || name == "--spine") {
            (name == "--csv" ? r.csv : name == "--bands" ? r.bands : name == "--spine" ? d.spine.asked : r.curve) = true;
            return "";
        }
        std::string shown = name + " " + value;
        if (record_option_kind(name) == record_option::valued) {
            return set_record_option(name, value, records);
        } else if (name == "--hours") {
            double h;
            if (!number(value, h) || !std::isfinite(h) || h <= 0)
                return shown + ": the duration is a positive number of hours";
            // A new --hours while the previous operation has no axis is refused, naming that
            // operation's --hours as typed.
            if (!d.ops.empty() && !given(d.ops.back()))
                return opened + ": operation " + std::to_string(d.ops.size()) + " has no axis";
            d.ops.emplace_back();
            d.ops.back().hours = h;
            opened = shown;
        } else if (name == "--name") {
            // Right after its --hours: the name is the operation's, not an axis's.
            if (d.ops.empty() || given(d.ops.back()) || !d.ops.back().name.empty())
                return shown + ": a name follows its operation's --hours, as --hours 4 --name loader";
            if (value.empty())
                return "--name needs a text, as --hours 4 --name loader";
            d.ops.back().name = value;
        } else if (occupant_option(name)) {
            return take_occupant_option(name, value, d.spine);
        } else if (name == "--plot") {
            if (value.empty())
                return "--plot needs the name of the picture";
            r.plot = value;
        } else if (name == "--units") {
            std::string u = lower(value);
            if (u != "g" && u != "si")
                return shown + ": units are g (G^2/Hz) or si ((m/s^2)^2/Hz)";
            units = u == "g" ? psd_units::g2_per_hz : psd_units::si;
        } else if (name == "--comfort-k") {
            if (!axis_values(value, d.comfort_k, true))
                return shown + ": give one factor, or three for x, y and z, each 0 or more";
        } else if (name == "--vdv-action" || name == "--vdv-limit") {
            if (!axis_values(value, name == "--vdv-action" ? d.vdv_action : d.vdv_limit, false))
                return shown + ": give one value, or three for x, y and z, each a positive number of m/s^1.75";
        } else if (!axis_values(value, name == "--action" ? d.action : d.limit, false)) {
            return shown + ": give one value, or three for x, y and z, each a positive number of m/s^2";
        }
        return "";
    };
    // take_arguments' status is passed on as it is when it is anything but args_run.
    if (int status = take_arguments(c, args, err); status != args_run)
        return status;
    auto fail = [&](const std::string &why) {
        err = refused(c.program, why);
        return args_bad;
    };

    // The record options are collected in records while the arguments are taken, then copied into
    // the day.
    d.header = records.header;
    d.tau = records.tau;
    d.exponential = records.exponential;
    d.keep_offset = records.keep_offset;
    if (std::string why = window_why(records.from, records.to, "--from and --to"); !why.empty())
        return fail(why);
    if (r.bands && r.curve)
        return fail("--bands and --cumulative: give one of them");
    if (spread && r.wide)
        return fail(std::string(r.bands ? "--bands" : "--cumulative") + " and --wide: the wide form is of the day");
    if (spread && !r.plot.empty())
        return fail(std::string(r.bands ? "--bands" : "--cumulative") + " and --plot: the picture is of the day");
    if (d.ops.empty())
        return fail("no operation: give one, as --hours 8 z=seat-z.psd (corvane-assess --help tells more)");
    if (!given(d.ops.back()))
        return fail(opened + ": operation " + std::to_string(d.ops.size()) + " has no axis");
    // total sums every operation's hours for the check of a day at the end.
    double total = 0;
    for (operation &op : d.ops) {
        total += op.hours;
        for (axis_in &x : op.ax)
            if (x.given && !x.units_named)
                x.psd_in = units;
        // A stretch of its own, or the one every record takes.
        for (axis_in &first : op.ax) {
            // Joined records without a stretch of their own take --from and --to, as the first
            // record does below.
            for (axis_in &x : first.joined)
                if (!x.stretch) {
                    x.from = records.from;
                    x.to = records.to;
                }
            if (first.given && first.kind == src_record && !first.stretch) {
                first.from = records.from;
                first.to = records.to;
            }
        }
    }
    if (spread && d.spine.asked)
        return fail(std::string(r.bands ? "--bands" : "--cumulative") + " and --spine: the spine's dose is of the day");
    if (d.spine.given && !d.spine.asked)
        return fail("--sex, --start-age, --years or --days without --spine");
    if (std::string why = check_occupant(d.spine); !why.empty())
        return fail(why);
    // The bands and cumulative curves are per record, so an axis with joined records is refused
    // there.
    for (std::size_t i = 0; spread && i < d.ops.size(); i++)
        for (int a = 0; a < naxes; a++)
            if (!d.ops[i].ax[a].joined.empty())
                return fail(std::string(r.bands ? "--bands" : "--cumulative") + ": axis " + axis_names[a] +
                            " of operation " + std::to_string(i + 1) + " is given by several records: their bands "
                            "are each record's own; give each in an operation of its own");
    // The spine's dose takes one z record an operation, so joined z records are refused.
    for (std::size_t i = 0; d.spine.asked && i < d.ops.size(); i++)
        if (!d.ops[i].ax[ax_z].joined.empty())
            return fail("--spine: operation " + std::to_string(i + 1) + " gives z by several records; the spine's "
                        "dose takes one an operation");
    // With --spine, at least one operation must give z by a record.
    if (d.spine.asked && !spread) {
        bool z = false;
        for (const operation &op : d.ops)
            z = z || (op.ax[ax_z].given && op.ax[ax_z].kind == src_record);
        if (!z)
            return fail("--spine: no operation gives z by a record, as z:rec=RECORD; the dose is taken from one");
    }
    // --hours 16 and --hours 10 add up to 26, which is refused.
    if (total > 24) {
        char h[32];
        std::snprintf(h, sizeof h, "%g", total);
        return fail(std::string("the operations add up to ") + h + " h, more than a day");
    }
    return args_run;
}
