#include "record/psdfile.h"

#include "base/numtext.h"

std::string psd_text(const std::vector<double> &psd, double df)
{
    std::string s;
    s.reserve(psd.size() * 40);
    char line[80];
    for (std::size_t i = 1; i < psd.size(); i++) {
        char *p = put_num(line, double(i) * df);
        *p++ = ' ';
        p = put_num(p, psd[i] < psd_floor ? psd_floor : psd[i]);
        *p++ = '\n';
        s.append(line, p);
    }
    return s;
}

std::string psd_name(const std::string &name, int axis)
{
    return name + "-" + "xyz"[axis] + ".psd";
}
