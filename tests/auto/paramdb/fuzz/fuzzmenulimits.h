#ifndef FUZZMENULIMITS_H
#define FUZZMENULIMITS_H

#include "paramdb/menulimits.h"

// The count limits fuzz_guidescription reads descriptions with: above the sample relay's counts, low enough
// that the seeds past each (tests/data/fuzz/limits/menu_*.xml, written by generate.py there) stay small.
inline MenuLimits fuzzMenuLimits()
{
    MenuLimits limits;
    limits.pages = 64;
    limits.menuEntries = 32;
    limits.views = 64;
    limits.groups = 256;
    limits.groupItems = 256;
    limits.pageRows = 1024;
    limits.graphs = 32;
    limits.selectionEntries = 4096;
    limits.nodes = 16384;
    return limits;
}

#endif // FUZZMENULIMITS_H
