/*
 * Loads the candidates into the shared search query, runs the modal search dialog on them, then
 * reads the Ids of the marked shipments with the where clause left in
 * shipments::SelectionWhereText.
 */
#include "runs/ShipmentChoice.h"

#include "core/DataModule.h"
#include "platform/archive/Archive.h"
#include "shipments/SelectionSearches.h"
#include "shipments/ShipmentState.h"

using namespace Qt::StringLiterals;

namespace runs {

QList<int> ChooseShipments(const QString& candidatesSql) {
  archive::Query& candidates = *form_DB->TableCercaSpedizioni;
  candidates.setFilter(QString());
  candidates.close();
  candidates.setSql(candidatesSql);
  candidates.open();
  shipments::TfrmCercaSpedizioni& search = *shipments::frmCercaSpedizioni;
  // The destructor resets the filters on every way out, the early return for a cancelled search
  // included.
  struct ResetAfter {
    shipments::TfrmCercaSpedizioni& search;
    ~ResetAfter() { search.btnResetFiltriClick(); }
  } reset{search};
  search.btnResetFiltriClick();
  // Cleared first, or a confirmation left from an earlier search would pass for this one.
  shipments::ShipmentSearchChosen = 0;
  search.showModal();
  if (shipments::ShipmentSearchChosen != 1 || shipments::SelectionWhereText.isEmpty()) return {};
  archive::Query chosen(form_DB->Connessione);
  chosen.setSql(u"SELECT Id FROM Spedizioni "_s + shipments::SelectionWhereText);
  chosen.open();
  QList<int> ids;
  for (chosen.first(); !chosen.eof(); chosen.next()) ids << chosen.fieldByName(u"Id"_s).asInteger();
  return ids;
}

}  // namespace runs
