#include "partnerimport/DelimitedLayouts.h"

namespace partnerimport {

const std::vector<const ImportLayout*>& DelimitedLayouts() {
  static const std::vector<const ImportLayout*> layouts = {&ZembrottaLayout()};
  return layouts;
}

}  // namespace partnerimport
