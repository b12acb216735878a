/*
 * Turns a fixed list of layout keys into grids and loads the stored layout of each.
 * RestoreSavedGridLayouts walks the keys in order, has GridLocationOfKey split each into a form
 * and a grid name, and hands these to the finder, by default a search of the program's live
 * windows. The windows must therefore be created and have their object names before the run.
 */
#include "shell/SavedGridLayouts.h"

#include "core/GridLayouts.h"
#include "platform/forms/DbGrid.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace shell {

// Built on the first call and then shared by reference. A key added here must resolve through
// GridLocationOfKey to the real object names, or its grid is silently passed over.
const QStringList& SavedGridLayoutKeys() {
  static const QStringList keys{
      u"GrigliaContabilitaConti"_s, u"GrigliaContabilitaRaggruppamenti"_s, u"GrigliaContabilitaClassi"_s,
      u"Form7_DBGrid1"_s, u"Form7_DBGrid2"_s, u"Form7_DBGrid3"_s, u"Fornitori_Griglia"_s, u"frmCarico_DBGrid1"_s,
      u"frmCarico_DBGrid3"_s, u"frmGrigliaCarico_Griglia"_s, u"frmClienti_Griglia"_s, u"frmGrigliaBanche_Griglia"_s,
      u"frmGrigliaComuni_Griglia"_s, u"frmGrigliaFatture_Griglia"_s, u"frmGrigliaPersonale_Griglia"_s,
      u"frmModelli_Griglia"_s, u"frmModPagam_Griglia"_s, u"frmNotaCreditoDBGrid1"_s, u"frmNotaCreditoDBGrid3"_s,
      u"frmPreventivi_Griglia"_s, u"frmScadenziario_Griglia"_s, u"frmGrigliaPreventivi_Griglia"_s,
      u"frmGrigliaNoteCredito_Griglia"_s, u"frmGrigliaTipoDocumenti"_s, u"Form5_DBGrid1"_s, u"frmComuniDett_DBGrid1"_s,
      u"frmTrovaCap"_s, u"frmGrigliaCarburanti"_s, u"frmVettureDettaglio_DBGrid1"_s, u"frmVettureDettaglio_DBGrid2"_s,
      u"frmVettureDettaglio_DBGrid3"_s, u"frmVettureDettaglio_DBGrid4"_s, u"frmVetture"_s, u"frmVeicoli"_s,
      u"frmGrigliaProvince"_s, u"frmClientiDett_DBGrid1"_s, u"frmClientiDett_DBGrid2"_s, u"frmClientiDett_DBGrid3"_s,
      u"frmClientiDett_DBGrid4"_s, u"frmClientiDett_DBGrid5"_s, u"frmClientiDett_DBGrid6"_s,
      u"frmModificaBorderau_DBGrid3"_s, u"frmModificaSpedizioni_DBGrid1"_s, u"frmModificaSpedizioni_DBGrid2"_s,
      u"frmModificaSpedizioni_DBGrid3"_s, u"frmModificaSpedizioni_DBGrid4"_s, u"frmGrigliaDistinteUscita"_s,
      u"frmModificaDistinteUscita_DBGrid3"_s, u"frmCercaSpedizioni"_s, u"frmGrigliaCategorieFiles"_s,
      u"frmModificaRimesse"_s, u"frmCercaPagamenti"_s, u"frmGrigliaRicercheVeloci"_s, u"frmGrigliaBuoni"_s,
      u"frmGrigliaIva"_s, u"frmGrigliaNoteCreditoFornitori"_s, u"frmNotaCreditoFornitore_DBGrid1"_s,
      u"frmNotaCreditoFornitore_DBGrid3"_s, u"frmModificaDistintaResi_DBGrid3"_s, u"frmPersonaleDettaglio_DBGrid1"_s,
      u"frmPersonaleDettaglio_DBGrid2"_s, u"frmPersonaleDettaglio_DBGrid4"_s, u"frmGrigliaRifornimenti"_s,
      u"frmGrigliaCisterne"_s, u"frmCisterneDettaglio_DBGrid1"_s, u"frmTrovaFatturaAcquisto"_s,
      u"frmGrigliaCalendario"_s, u"frmContabilitaChiusuraIva_DBGrid1"_s, u"frmContabilitaChiusuraIva_DBGrid2"_s,
      u"frmGrigliaContabilitaChiusuraIva"_s, u"frmCercaMittenti"_s, u"frmCercaDestinatari"_s,
      u"frmContabilitaChiusuraIvaMensile_DBGrid1"_s, u"frmContabilitaChiusuraIvaMensile_DBGrid2"_s,
      u"frmGrigliaContabilitaChiusuraIvaMensile"_s, u"frmTrovaPA"_s, u"frmGrigliaErroriFatturazioneElettronica"_s,
      u"frmGrigliaAvvisi"_s, u"frmGrigliaPadroncini"_s,
  };
  return keys;
}

// The first rule that fits wins: the exceptions, then a numbered grid at the end, then the
// "_Griglia" ending, and last the whole key as the form name.
GridLocation GridLocationOfKey(const QString& key) {
  // Keys that the rules below would send to the wrong place: "frmModificaRimesse" would end as
  // DBGrid1 but means DBGrid3.
  static const QHash<QString, GridLocation> exceptions{
      {u"GrigliaContabilitaConti"_s, {u"frmGrigliaContabilitaConti"_s, u"DBGrid2"_s}},
      {u"GrigliaContabilitaRaggruppamenti"_s,
       {u"frmGrigliaContabilitaRaggruppamenti"_s, u"DBGrid2"_s}},
      {u"GrigliaContabilitaClassi"_s, {u"frmGrigliaContabilitaClassi"_s, u"DBGrid2"_s}},
      {u"frmModificaRimesse"_s, {u"frmModificaRimesse"_s, u"DBGrid3"_s}},
      {u"frmGrigliaContabilitaChiusuraIva"_s,
       {u"frmGrigliaContabilitaChiusuraIva"_s, u"DBGrid2"_s}},
      {u"frmGrigliaContabilitaChiusuraIvaMensile"_s,
       {u"frmGrigliaContabilitaChiusuraIvaMensile"_s, u"DBGrid2"_s}},
  };
  if (const auto it = exceptions.constFind(key); it != exceptions.constEnd()) return *it;

  // The lazy first group leaves the optional underscore out of the form name: "Form7_DBGrid1"
  // gives "Form7", where a greedy group would give "Form7_". Just one digit fits, so a key ending
  // in "DBGrid10" would fall through to the last rule.
  static const QRegularExpression numbered(u"^(.+?)_?(DBGrid\\d)$"_s);
  if (const auto m = numbered.match(key); m.hasMatch()) return {m.captured(1), m.captured(2)};
  static const QString griglia = u"_Griglia"_s;
  if (key.endsWith(griglia)) return {key.chopped(griglia.size()), u"DBGrid1"_s};
  return {key, u"DBGrid1"_s};
}

forms::DbGrid* FindProgramGrid(const GridLocation& location) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() != location.form) continue;
    // findChild searches nested children too, so the grid may sit inside panels. A window of the
    // right name without the grid does not end the search.
    if (auto* grid = window->findChild<forms::DbGrid*>(location.grid)) return grid;
  }
  return nullptr;
}

void RestoreSavedGridLayouts(archive::Query& layouts, const QString& computerName, const GridFinder& find) {
  for (const QString& key : SavedGridLayoutKeys())
    if (forms::DbGrid* grid = find(GridLocationOfKey(key)))
      core::LoadGridLayout(key, *grid, layouts, false, false, computerName);
}

}  // namespace shell
