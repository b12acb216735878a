/*
 * Composes the insertion columns as two nested lists, the longer one putting five consignee and
 * delivery columns before the shorter, and gathers the delimited layouts. Everything is built on
 * first call, so no list depends on the order in which source files are initialised.
 */
#include "partnerimport/DelimitedLayouts.h"

namespace partnerimport {

const std::vector<InsertColumn>& DelimitedInsertFromBarcode() {
  static const std::vector<InsertColumn> columns = JoinColumns({
      {Same(u"CodiceBarre"), Same(u"Volume")},
      InsertHead(),
      InsertPricing(),
      {Same(u"DescrizioneTipologiaMerce"), Same(u"MittenteCodice")},
      InsertDocumentAndLink(),
      {{u"Esportato", u"false"}, Same(u"AnnoBollettazione"), Same(u"DestinatarioCap")},
  });
  return columns;
}

const std::vector<InsertColumn>& DelimitedInsert() {
  // A column added to the shorter list turns up here too.
  static const std::vector<InsertColumn> columns = JoinColumns({
      {Same(u"AltriDatiEconomici"), Same(u"DestinatarioNote"), Same(u"DestinatarioEmail"),
       Same(u"DestinatarioTelefono"), Same(u"DisposizioniConsegna")},
      DelimitedInsertFromBarcode(),
  });
  return columns;
}

const std::vector<const ImportLayout*>& DelimitedLayouts() {
  static const std::vector<const ImportLayout*> layouts = {&IbroscaLayout(), &UlvastraLayout(), &ZembrottaLayout(),
                                                             &CarpedaLayout(), &FalcrinaLayout()};
  return layouts;
}

}  // namespace partnerimport
