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

void OpenNewShipmentEditor(const std::function<void(archive::Query& shipment)>& presets) {
  archive::Query& q = *form_DB->TableSpedizioni;
  q.append();
  try {
    // A shipment entered by hand waits to be delivered, as an imported one
    // does; the editor may change it.
    q.fieldByName(QStringLiteral("StatoConsegna_id")).setAsInteger(kStateToDeliver);
    q.fieldByName(QStringLiteral("StatoConsegna")).setAsString(QString::fromUtf16(kStateToDeliverName));
    if (presets) presets(q);
    core::ApplyFieldDefaults(QStringLiteral("Spedizioni"), q, *form_DB->TablePersonalizzazioni);
  } catch (...) {
    q.cancel();
    throw;
  }
  TfrmModificaSpedizioni& editor = *frmModificaSpedizioni;
  editor.ShipmentFormChanged = true;
  {
    AnnullaShown shown(editor.spdAnnulla);
    OpenShipmentEditor();
  }
  // Closed however it closed, a shipment never saved leaves nothing pending.
  if (q.active() && q.state() == archive::DataSetState::Insert) q.cancel();
}

AnnullaShown::AnnullaShown(QToolButton* b) : button(b) { button->show(); }
AnnullaShown::~AnnullaShown() { button->hide(); }

QColor SatelliteRowColour(bool chiusa, bool fatturato) {
  if (!chiusa) return QColor(Qt::red);
  if (!fatturato) return QColor(Qt::magenta);
  return QColor(Qt::white);
}

}  // namespace shipments
