#pragma once
// The ";"-separated partner layouts: Ibrosca (button 7), Ulvastra (8), Zembrotta (24),
// Carpeda (26) and Falcrina (29), each a layout description on the import pipeline with its
// few rules as hooks.

#include "partnerimport/ImportLayout.h"

#include <vector>

namespace partnerimport {

const ImportLayout& IbroscaLayout();
const ImportLayout& UlvastraLayout();
const ImportLayout& ZembrottaLayout();
const ImportLayout& CarpedaLayout();
const ImportLayout& FalcrinaLayout();

// The insertion most delimited partners share: the consignee's notes and
// contacts, then the barcode and volume, the common runs, the goods and
// sender code, the export mark, year and postcode (from barcode).
const std::vector<InsertColumn>& DelimitedInsert();
const std::vector<InsertColumn>& DelimitedInsertFromBarcode();

// The delimited layouts, in button order.
const std::vector<const ImportLayout*>& DelimitedLayouts();

}  // namespace partnerimport
