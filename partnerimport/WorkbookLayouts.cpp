/*
 * Gathers the workbook layouts into one list of pointers to their static descriptions, built on
 * the first call and shared afterwards.
 */
#include "partnerimport/WorkbookLayouts.h"

namespace partnerimport {

const std::vector<const ImportLayout*>& WorkbookLayouts() {
  static const std::vector<const ImportLayout*> layouts = {&FennaroLayout(), &SobrentaLayout(), &GostricaLayout(), &AstunaLayout(),
                                                             &DolveraLayout(), &ErmatioLayout()};
  return layouts;
}

}  // namespace partnerimport
