#pragma once
// The fixed-width layouts of Colvetta (button 2), Parvina (3), Drumello (5),
// Kelvaro (10), Mortavi (12), Nuvessa (14), Ombrava (15) and Quorvida (17):
// each a layout description on the import pipeline with its few rules as
// hooks.

#include "partnerimport/ImportLayout.h"

#include <vector>

namespace partnerimport {

const ImportLayout& ColvettaLayout();
const ImportLayout& ParvinaLayout();
const ImportLayout& DrumelloLayout();
const ImportLayout& KelvaroLayout();
const ImportLayout& MortaviLayout();
const ImportLayout& NuvessaLayout();
const ImportLayout& OmbravaLayout();
const ImportLayout& QuorvidaLayout();

// The eight, in button order.
const std::vector<const ImportLayout*>& FixedLayouts();

inline constexpr char16_t kNoBordereauDateMessage[] =
    u"Il file non ha nessuna riga con numero e data del borderò (colonne 1-8): importazione annullata.";
inline constexpr char16_t kMissingCarriageMessage[] = u"Il codice porto (colonne 448-449) è vuoto.";

}  // namespace partnerimport
