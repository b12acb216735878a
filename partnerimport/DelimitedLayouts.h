#pragma once
// The ";"-separated partner layouts: Zembrotta (button 24), each a layout
// description on the import pipeline with its few rules as hooks.

#include "partnerimport/ImportLayout.h"

#include <vector>

namespace partnerimport {

const ImportLayout& ZembrottaLayout();

// The delimited layouts, in button order.
const std::vector<const ImportLayout*>& DelimitedLayouts();

}  // namespace partnerimport
