#pragma once
// The ";"-separated partner layouts: Ulvastra (button 8), Zembrotta (24),
// Carpeda (26) and Falcrina (29), each a layout description on the import pipeline with its
// few rules as hooks.

#include "partnerimport/ImportLayout.h"

#include <vector>

namespace partnerimport {

const ImportLayout& UlvastraLayout();
const ImportLayout& ZembrottaLayout();
const ImportLayout& CarpedaLayout();
const ImportLayout& FalcrinaLayout();

// The insertion most delimited partners share: the consignee's notes and
// contacts, the barcode and volume, the common runs, the goods and sender
// code, the export mark, year and postcode.
const std::vector<InsertColumn>& DelimitedInsert();

// The delimited layouts, in button order.
const std::vector<const ImportLayout*>& DelimitedLayouts();

}  // namespace partnerimport
