#pragma once
// The rules of the customer record apart from its window: the checks of
// "Indietro", the names a customer is listed and documented by, the save
// with its rewriting of the customer's documents, and the loading of the
// rows the record's tabs show for one customer.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace archive {
class Connection;
class Query;
}  // namespace archive

namespace contacts {

// The pages of the customer record, by index.
enum CustomerPage {
  kPageGenerale = 0,
  kPageDatiEconomici = 1,
  kPageBordero = 2,
  kPageTariffe = 3,
  kPageCausaliGiacenze = 4,
  kPageOrdiniRitiro = 5,
  kPageRimesse = 6,
  kPageDistinteResi = 7,
  kPageFatturazioneElettronica = 8,
};

// What the checks read of the record on screen: the text each box shows, by
// the field it is bound to (for a lookup box the entry it shows, "" when it
// shows none), the check boxes by field, and the stored nation code IdPaese.
struct CustomerShown {
  QHash<QString, QString> text;
  QHash<QString, bool> ticked;
  QString nation;

  QString shown(const QString& field) const { return text.value(field); }
  bool isTicked(const QString& field) const { return ticked.value(field); }
};

// A failed check: its number (1 to 22), message, page and the field whose
// box takes the focus ("" leaves the focus where it is).
struct CustomerCheckFailure {
  int number = 0;
  QString message;
  int page = kPageGenerale;
  QString focusField;
};

// The checks in their order up to lastCheck (22 for "Indietro", 2 for the
// tab change); the first that fails, or nothing when all pass.
std::optional<CustomerCheckFailure> FirstFailedCustomerCheck(const CustomerShown& shown, int lastCheck = 22);

// The names a customer is listed by (NominativoVisualizzato) and documented
// by (NominativoDocumenti): a firm by its company name; a private person
// (company name shorter than 2 characters) by surname and first name, listed
// with " - " and the tax code after them when there is one.
struct CustomerNames {
  QString documents;
  QString display;
};
CustomerNames ComposeCustomerNames(const QString& cliente, const QString& cognome, const QString& nome,
                                   const QString& codFiscale);

// The statement that sets the electronic-invoice format of every document
// of the customer: "FPA12" for a public administration, "FPR12" otherwise.
QString TransmissionFormatStatement(int customerId, bool publicAdministration);
// The four statements that copy the customer's NominativoDocumenti into
// its invoices, vouchers, calendar entries and quotes, every period.
QStringList DocumentNameStatements(int customerId);
// The statement that copies the supplier's name into its purchase
// documents, every period.
QStringList SupplierDocumentNameStatements(int supplierId);

// The save of the current customer row of the query (in edit state, its
// boxes' values pending): the stored public-administration flag read, the
// row posted, then, in the same transaction, the documents' format
// rewritten when the flag changed and their names rewritten when
// nameChanged is set. False when the archive refused the post (reported,
// nothing stored). A refused statement rolls everything back, gives the
// row its input again (edit state) and reaches the caller as the error.
// After a save the shared document queries are refreshed.
bool SaveCustomer(archive::Query& customers, bool publicAdministration, bool nameChanged);

// The shared queries of the record's tabs pointed at one customer's rows:
// tariffs, storage reasons, bordereaux, remittances and returns lists, the
// bordereaux and returns lists of the current period (Storico = false) or,
// while core::HistoricView is set, of the main window's date range.
void LoadCustomerDetailQueries(int customerId);

}  // namespace contacts
