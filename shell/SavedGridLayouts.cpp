#include "shell/SavedGridLayouts.h"

#include "core/GridLayouts.h"
#include "platform/forms/DbGrid.h"

#include <QApplication>
#include <QHash>
#include <QRegularExpression>
#include <QWidget>

namespace shell {

const QStringList& SavedGridLayoutKeys() {
  static const QStringList keys{
      QStringLiteral("GrigliaContabilitaConti"), QStringLiteral("GrigliaContabilitaRaggruppamenti"),
      QStringLiteral("GrigliaContabilitaClassi"), QStringLiteral("Form7_DBGrid1"), QStringLiteral("Form7_DBGrid2"),
      QStringLiteral("Form7_DBGrid3"), QStringLiteral("Fornitori_Griglia"), QStringLiteral("frmCarico_DBGrid1"),
      QStringLiteral("frmCarico_DBGrid3"), QStringLiteral("frmGrigliaCarico_Griglia"),
      QStringLiteral("frmClienti_Griglia"), QStringLiteral("frmGrigliaBanche_Griglia"),
      QStringLiteral("frmGrigliaComuni_Griglia"), QStringLiteral("frmGrigliaFatture_Griglia"),
      QStringLiteral("frmGrigliaPersonale_Griglia"), QStringLiteral("frmModelli_Griglia"),
      QStringLiteral("frmModPagam_Griglia"), QStringLiteral("frmNotaCreditoDBGrid1"),
      QStringLiteral("frmNotaCreditoDBGrid3"), QStringLiteral("frmPreventivi_Griglia"),
      QStringLiteral("frmScadenziario_Griglia"), QStringLiteral("frmGrigliaPreventivi_Griglia"),
      QStringLiteral("frmGrigliaNoteCredito_Griglia"), QStringLiteral("frmGrigliaTipoDocumenti"),
      QStringLiteral("Form5_DBGrid1"), QStringLiteral("frmComuniDett_DBGrid1"), QStringLiteral("frmTrovaCap"),
      QStringLiteral("frmGrigliaCarburanti"), QStringLiteral("frmVettureDettaglio_DBGrid1"),
      QStringLiteral("frmVettureDettaglio_DBGrid2"), QStringLiteral("frmVettureDettaglio_DBGrid3"),
      QStringLiteral("frmVettureDettaglio_DBGrid4"), QStringLiteral("frmVetture"), QStringLiteral("frmVeicoli"),
      QStringLiteral("frmGrigliaProvince"), QStringLiteral("frmClientiDett_DBGrid1"),
      QStringLiteral("frmClientiDett_DBGrid2"), QStringLiteral("frmClientiDett_DBGrid3"),
      QStringLiteral("frmClientiDett_DBGrid4"), QStringLiteral("frmClientiDett_DBGrid5"),
      QStringLiteral("frmClientiDett_DBGrid6"), QStringLiteral("frmModificaBorderau_DBGrid3"),
      QStringLiteral("frmModificaSpedizioni_DBGrid1"), QStringLiteral("frmModificaSpedizioni_DBGrid2"),
      QStringLiteral("frmModificaSpedizioni_DBGrid3"), QStringLiteral("frmModificaSpedizioni_DBGrid4"),
      QStringLiteral("frmGrigliaDistinteUscita"), QStringLiteral("frmModificaDistinteUscita_DBGrid3"),
      QStringLiteral("frmCercaSpedizioni"), QStringLiteral("frmGrigliaCategorieFiles"),
      QStringLiteral("frmModificaRimesse"), QStringLiteral("frmCercaPagamenti"),
      QStringLiteral("frmGrigliaRicercheVeloci"), QStringLiteral("frmGrigliaBuoni"), QStringLiteral("frmGrigliaIva"),
      QStringLiteral("frmGrigliaNoteCreditoFornitori"), QStringLiteral("frmNotaCreditoFornitore_DBGrid1"),
      QStringLiteral("frmNotaCreditoFornitore_DBGrid3"), QStringLiteral("frmModificaDistintaResi_DBGrid3"),
      QStringLiteral("frmPersonaleDettaglio_DBGrid1"), QStringLiteral("frmPersonaleDettaglio_DBGrid2"),
      QStringLiteral("frmPersonaleDettaglio_DBGrid4"), QStringLiteral("frmGrigliaRifornimenti"),
      QStringLiteral("frmGrigliaCisterne"), QStringLiteral("frmCisterneDettaglio_DBGrid1"),
      QStringLiteral("frmTrovaFatturaAcquisto"), QStringLiteral("frmGrigliaCalendario"),
      QStringLiteral("frmContabilitaChiusuraIva_DBGrid1"), QStringLiteral("frmContabilitaChiusuraIva_DBGrid2"),
      QStringLiteral("frmGrigliaContabilitaChiusuraIva"), QStringLiteral("frmCercaMittenti"),
      QStringLiteral("frmCercaDestinatari"), QStringLiteral("frmContabilitaChiusuraIvaMensile_DBGrid1"),
      QStringLiteral("frmContabilitaChiusuraIvaMensile_DBGrid2"),
      QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile"), QStringLiteral("frmTrovaPA"),
      QStringLiteral("frmGrigliaErroriFatturazioneElettronica"), QStringLiteral("frmGrigliaAvvisi"),
      QStringLiteral("frmGrigliaPadroncini"),
  };
  return keys;
}

GridLocation GridLocationOfKey(const QString& key) {
  static const QHash<QString, GridLocation> exceptions{
      {QStringLiteral("GrigliaContabilitaConti"), {QStringLiteral("frmGrigliaContabilitaConti"), QStringLiteral("DBGrid2")}},
      {QStringLiteral("GrigliaContabilitaRaggruppamenti"),
       {QStringLiteral("frmGrigliaContabilitaRaggruppamenti"), QStringLiteral("DBGrid2")}},
      {QStringLiteral("GrigliaContabilitaClassi"), {QStringLiteral("frmGrigliaContabilitaClassi"), QStringLiteral("DBGrid2")}},
      {QStringLiteral("frmModificaRimesse"), {QStringLiteral("frmModificaRimesse"), QStringLiteral("DBGrid3")}},
      {QStringLiteral("frmGrigliaContabilitaChiusuraIva"),
       {QStringLiteral("frmGrigliaContabilitaChiusuraIva"), QStringLiteral("DBGrid2")}},
      {QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile"),
       {QStringLiteral("frmGrigliaContabilitaChiusuraIvaMensile"), QStringLiteral("DBGrid2")}},
  };
  if (const auto it = exceptions.constFind(key); it != exceptions.constEnd()) return *it;

  static const QRegularExpression numbered(QStringLiteral("^(.+?)_?(DBGrid\\d)$"));
  if (const auto m = numbered.match(key); m.hasMatch()) return {m.captured(1), m.captured(2)};
  static const QString griglia = QStringLiteral("_Griglia");
  if (key.endsWith(griglia)) return {key.chopped(griglia.size()), QStringLiteral("DBGrid1")};
  return {key, QStringLiteral("DBGrid1")};
}

forms::DbGrid* FindProgramGrid(const GridLocation& location) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->objectName() != location.form) continue;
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
