#pragma once
// The two lists that hang on a sales document and feed its electronic
// invoice: the customer's order references of an invoice (OrdiniClienti on
// TableOrdiniClienti) and the files attached to an invoice or a credit note
// (Fattura_Allegati on TableFatturaAllegati). Each has a record form and the
// tab operations its document editor runs ("Aggiungi", "Modifica",
// "Elimina"); the editors open them by these functions.

#include "masterdata/MasterRecord.h"

#include <QDate>

class QToolButton;

namespace sales {

class TfrmModificaOrdiniClienti : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModificaOrdiniClienti();
  forms::DbEdit* DBEdit1 = nullptr;  // Numero
  forms::DbEdit* DBEdit2 = nullptr;  // Data
  forms::DbEdit* DBEdit3 = nullptr;  // Codice Cig
  forms::DbEdit* DBEdit4 = nullptr;  // Codice Cup
  forms::DbEdit* DBEdit5 = nullptr;  // Codice Commessa Convenzione
  forms::DbEdit* DBEdit6 = nullptr;  // Note

 protected:
  // The required boxes, then, on an exported invoice, the question before
  // a change its file carries.
  bool checkRecord() override;
};

class TfrmModifica_Fattura_Allegati : public MasterRecordForm {
  Q_OBJECT
 public:
  TfrmModifica_Fattura_Allegati();
  forms::DbEdit* DBEdit1 = nullptr;  // Nome allegato
  forms::DbEdit* DBEdit2 = nullptr;  // Algoritmo compressione
  forms::DbEdit* DBEdit3 = nullptr;  // Formato
  forms::DbEdit* DBEdit4 = nullptr;  // Descrizione
  forms::DbEdit* DBEdit5 = nullptr;  // Percorso
  QToolButton* Cerca = nullptr;

  // The open-file dialog; a chosen file's full path into PercorsoCompleto.
  void CercaClick();

 protected:
  // Name, path, then a file (not a folder) at the path; then, on an
  // exported document, the question before a change its file carries.
  bool checkRecord() override;
};

inline forms::Global<TfrmModificaOrdiniClienti> frmModificaOrdiniClienti;
inline forms::Global<TfrmModifica_Fattura_Allegati> frmModifica_Fattura_Allegati;

// The order references of an invoice by Data, and the attachments of a
// document by NomeAttachment, loaded into their shared queries.
void LoadOrderReferences(int invoiceId);
void LoadAttachments(int documentId);

// "Ordini" tab: "Aggiungi" (a row of the invoice dated as the invoice, or
// today, posted, then the form with "Annulla" and its changed flag set, so
// that "Indietro" runs the checks), "Modifica", "Elimina". On an invoice
// marked exported the add and the delete ask first
// (ConfirmChangeOfExportedDocument); so do the attachments'.
void AddOrderReference(int invoiceId, const QDate& invoiceDate);
void EditOrderReference();
void DeleteOrderReference();

// "Allegati" tab of the invoice and of the credit note: "Aggiungi" (a row
// of the document posted, then the form with "Annulla" and its changed flag
// set: an empty attachment cannot be left behind), "Modifica", "Elimina"
// (the row only; the file stays on disk).
void AddAttachment(int documentId);
void EditAttachment();
void DeleteAttachment();

}  // namespace sales
