// The openers of the shipment editor and the colours of its satellite
// grids.

#include "shipments/ShipmentEditor.h"

#include "core/DataModule.h"
#include "core/RecordOperations.h"
#include "shipments/ShipmentRules.h"
#include "shipments/ShipmentSatellites.h"

#include <QTabWidget>
#include <QToolButton>

namespace shipments {

void OpenShipmentEditor() {
  ReloadShipmentSatellites();
  frmModificaSpedizioni->PageControl1->setCurrentIndex(0);
  frmModificaSpedizioni->showModal();
}

bool OpenNewShipmentEditor(const std::function<void(archive::Query& shipment)>& presets) {
  archive::Query& q = *form_DB->TableSpedizioni;
  q.append();
  // A shipment entered by hand waits to be delivered, as an imported one
  // does; the editor may change it.
  q.fieldByName(QStringLiteral("StatoConsegna_id")).setAsInteger(kStateToDeliver);
  q.fieldByName(QStringLiteral("StatoConsegna")).setAsString(QString::fromUtf16(kStateToDeliverName));
  if (presets) presets(q);
  core::ApplyFieldDefaults(QStringLiteral("Spedizioni"), q, *form_DB->TablePersonalizzazioni);
  if (!core::PostNewRecord(q, QStringLiteral("Id"))) {
    q.cancel();
    return false;
  }
  // A list that does not show the new row would leave the editor on another
  // one: the query is then reopened on the new row alone.
  const qint64 id = form_DB->Connessione->lastIdentity();
  if (q.fieldByName(QStringLiteral("Id")).asLargeInt() != id) {
    q.close();
    q.setSql(QStringLiteral("select * from Spedizioni where id = ") + QString::number(id));
    q.open();
  }
  TfrmModificaSpedizioni& editor = *frmModificaSpedizioni;
  editor.ShipmentFormChanged = true;
  AnnullaShown shown(editor.spdAnnulla);
  OpenShipmentEditor();
  return true;
}

AnnullaShown::AnnullaShown(QToolButton* b) : button(b) { button->show(); }
AnnullaShown::~AnnullaShown() { button->hide(); }

QColor SatelliteRowColour(bool chiusa, bool fatturato) {
  if (!chiusa) return QColor(Qt::red);
  if (!fatturato) return QColor(Qt::magenta);
  return QColor(Qt::white);
}

}  // namespace shipments
