#include "assess/sources.h"

bool read_sources(day_in &d, spectrum_room &room)
{
    for (operation &op : d.ops)
        for (axis_in &x : op.ax)
            if (x.given && !x.file.empty()) {
                psd_levels l;
                if (!psd_file_levels(x.file.c_str(), x.units, x.weighting, room, l))
                    return false;
                x.a_w = l.weighted;
                x.flo = l.flo;
                x.fhi = l.fhi;
                x.npts = l.npts;
            }
    return true;
}
