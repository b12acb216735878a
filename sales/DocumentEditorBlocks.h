#pragma once
// The blocks of controls that the invoice and credit-note editors declare
// alike on their header query: the toolbar, a tab whose content the tab
// guard hides, the customer and transmission rows, the payments box with
// its instalments grid and the transport data; and the picks and clearings
// of the customer, bank and payment-mode lookups.

#include "platform/forms/Builder.h"
#include "sales/DocumentEditing.h"

#include <functional>
#include <vector>

class MasterRecordForm;
class QToolButton;

namespace archive {
class Query;
}

namespace sales {

// "Annulla" (hidden), "Salva" (hidden, under saveName), "Aiuto", "Prima
// nota", "Esporta xml", "Stampa", "Indietro"; the base form's four run its
// handlers, the other three the editor's actions.
struct DocumentToolBar {
  QToolButton *primaNota = nullptr, *exportXml = nullptr, *print = nullptr;
};
struct DocumentToolActions {
  std::function<void()> primaNota, exportXml, print;
};
DocumentToolBar DeclareDocumentToolBar(forms::Builder& ui, MasterRecordForm& form, QAnyStringView saveName,
                                       const DocumentToolActions& actions);

// A page whose content sits in one group box; the box is added to
// `contents` (when given), the widgets the tab guard hides.
forms::Builder DocumentTab(forms::Pages& pages, const QString& name, const QString& caption,
                           std::vector<QWidget*>* contents);

// A rows or instalments grid of an editor: the grid layout menu under the
// key, and a title click sorting by the column (toggling ascending and
// descending) except on "Descrizione", which sorts nothing.
void AttachDocumentGrid(forms::DbGrid& grid, const QString& layoutKey);

// "Cliente" (DBLookupComboBox2) with SpeedButton32 "+", SpeedButton33 "...",
// SpeedButton34 "Cerca"; then "Tramissione Num. Interno" (DBEdit3),
// "Progressivo Trasmissione" (DBEdit4), "Non Numerare" (DBCheckBox1),
// "Esp. Xml" (DBCheckBox2).
struct CustomerRows {
  forms::DbLookupComboBox* customer = nullptr;
  QToolButton *add = nullptr, *open = nullptr, *search = nullptr;
  forms::DbEdit *internalNumber = nullptr, *progressive = nullptr;
  forms::DbCheckBox *notNumbered = nullptr, *exported = nullptr;
};
CustomerRows DeclareCustomerRows(forms::Builder& ui);

// "Pagamenti": "Banca" (DBLookupComboBox5, SpeedButton5, SpeedButton6),
// "Modalità di pagamento" (DBLookupComboBox6, SpeedButton7, SpeedButton8)
// and "Scadenza Pagamenti" with its three buttons and the instalments grid
// DBGrid3 (paid instalments in aqua).
struct PaymentsBox {
  forms::DbLookupComboBox* bank = nullptr;
  QToolButton *bankAdd = nullptr, *bankOpen = nullptr;
  forms::DbLookupComboBox* mode = nullptr;
  QToolButton *modeAdd = nullptr, *modeOpen = nullptr;
  QToolButton *remove = nullptr, *add = nullptr, *edit = nullptr;
  forms::DbGrid* grid = nullptr;
};
PaymentsBox DeclarePaymentsBox(forms::Builder& ui);

// "Porto" (its lookup named as given), "Aspetto esteriore"
// (DBLookupComboBox4), "Tipo di trasporto" (DBLookupComboBox7), "Vettore"
// (DBLookupComboBox8), each but the third with its add and open buttons
// named as given, then
// "N° Colli" (DBEdit11), "Data e ora trasporto" (DBEdit12), "Includi in
// xml" (DBCheckBox3).
struct TransportNames {
  const char16_t *freight, *freightAdd, *freightOpen, *lookAdd, *lookOpen, *carrierAdd, *carrierOpen;
};
struct TransportBox {
  forms::DbLookupComboBox *freight = nullptr, *look = nullptr, *kind = nullptr, *carrier = nullptr;
  QToolButton *freightAdd = nullptr, *freightOpen = nullptr, *lookAdd = nullptr, *lookOpen = nullptr,
              *carrierAdd = nullptr, *carrierOpen = nullptr;
  forms::DbEdit *packages = nullptr, *when = nullptr;
  forms::DbCheckBox* inXml = nullptr;
};
TransportBox DeclareTransportBox(forms::Builder& ui, const TransportNames& names);

// The side buttons of the three blocks, for ConnectDocumentSideButtons.
DocumentSideButtons SideButtonsOf(const CustomerRows& customer, const PaymentsBox& payments,
                                  const TransportBox& transport);

// The header's customer, bank and payment-mode lookups: a customer chosen
// runs customerChosen, a customer cleared empties Cliente and Cliente_ID; a
// bank chosen or cleared goes to every instalment of the document; a payment
// mode chosen runs modeChosen, cleared takes the document's instalments with
// their cash-book rows. Each marks the form changed. On a document marked
// exported, the bank's and the cleared mode's writes come after
// ConfirmPickOnExported (customerChosen and modeChosen ask it themselves).
struct HeaderLookups {
  forms::DbLookupComboBox *customer = nullptr, *bank = nullptr, *mode = nullptr;
  std::function<void()> customerChosen, modeChosen;
  bool creditNote = false;
};
void ConnectHeaderLookups(MasterRecordForm& form, archive::Query& header, const HeaderLookups& lookups);

// Before an instalment of the document is added, opened or deleted by hand:
// a document whose choices asked for its instalments made again or deleted
// (core::AskedOf) is saved first by its editor, on the user's Yes
// (core::InstalmentsReadyForHand), so that the hand's work is on the
// instalments that stay. False on No (nothing stored) or when that save
// failed.
bool InstalmentsStored(MasterRecordForm& editor, int documentId);

}  // namespace sales
