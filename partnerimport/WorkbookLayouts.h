#pragma once
// The partner layouts read from a workbook's first sheet: Fennaro
// (button 6), Sobrenta (20), Gostrica (22), Astuna (25), Dolvera (27) and
// Ermatio (28), each a layout description on the
// import pipeline with its few rules as hooks.

#include "partnerimport/ImportLayout.h"

#include <vector>

namespace partnerimport {

const ImportLayout& FennaroLayout();
const ImportLayout& SobrentaLayout();
const ImportLayout& GostricaLayout();
const ImportLayout& AstunaLayout();
const ImportLayout& DolveraLayout();
const ImportLayout& ErmatioLayout();

// The workbook layouts, in button order.
const std::vector<const ImportLayout*>& WorkbookLayouts();

}  // namespace partnerimport
