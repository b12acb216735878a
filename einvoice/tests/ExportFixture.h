#pragma once
// The fixture of the electronic-invoice export: a fresh archive with the
// company, payment terms, a bank and a carrier; helpers that store invoices,
// credit notes, rows, instalments and attachments; the export folder; the
// written file checked against the FatturaPA 1.2.3 schema with xmllint and
// read back for its values.

#include "einvoice/EInvoiceWindows.h"
#include "einvoice/tests/SchemaCheck.h"
#include "sales/InvoiceEditor.h"
#include "sales/InvoiceList.h"
#include "masterdata/tests/MasterFormsFixture.h"

#include <QFile>
#include <pugixml.hpp>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace einvoicetest {

// The fresh archive's VAT records.
constexpr int kIva22 = 1, kIva10 = 2, kIva4 = 4, kN31 = 8, kN32 = 9, kN4 = 14;

class ExportTest : public shelltest::MasterFormsTest {
 public:
  void SetUp() override {
    MasterFormsTest::SetUp();
    einvoice::RegisterWindows();
    exec(QStringLiteral("UPDATE ditta SET RagSoc = 'Società Trasporti Velmora S.r.l.', PIva = '01234567890', "
                        "CodFisc = '01234567890', RegimeFiscale = 'RF01', Via = 'Corso della Repubblica', "
                        "Numero = '12', Cap = '47121', Comune = 'Forlì', Provincia = 'fc', IdPaese = 'IT', "
                        "Tel = '0543123456', Email = 'ufficio@velmora.it'"));
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, GG1Scadenza, "
                        "PA_ModalitaPagamento_Codice) VALUES ('Bonifico 30 gg', 1, 30, 'MP05')"));
    terms = int(archive_->connection().lastIdentity());
    exec(QStringLiteral("INSERT INTO ModPagamento (Descrizione, NumeroScadenze, PA_ModalitaPagamento_Codice) "
                        "VALUES ('Rimessa diretta', 0, 'MP01')"));
    cash = int(archive_->connection().lastIdentity());
    exec(QStringLiteral("INSERT INTO Bank (Banca, Iban, Beneficiario, Annullato) VALUES ('Banca del Borgo', "
                        "'IT60X0542811101000000123456', 'Società Trasporti Velmora', false)"));
    bank = int(archive_->connection().lastIdentity());
    exec(QStringLiteral("UPDATE opzioni SET CartellaEsportazioneFattureElettroniche = '%1', ModPagamento_Id = %2")
             .arg(folder.path())
             .arg(terms));
    for (archive::Query* q : {form_DB->Table3, form_DB->Table7, form_DB->TableModPaga, form_DB->Table5,
                              form_DB->TableSerieFatturazione, form_DB->TableOpzioni, form_DB->Table12,
                              form_DB->TablePorto, form_DB->TableAspetto, form_DB->TableVettore,
                              form_DB->TablePersonale, form_DB->TableUnitaMisura, form_DB->TableContabilitaCercaConti})
      q->open();
  }

  // A customer: "Cliente, Iva, Codice) VALUES ('Rossi', '09876543210', 'M5UXCR1'"; an Italian
  // address in Forlì unless the columns give one.
  int customer(const QString& columnsAndValues) {
    const QStringList parts = columnsAndValues.split(QStringLiteral(") VALUES ("));
    const QString extraColumns = parts.at(0), extraValues = parts.at(1);
    QString columns = QStringLiteral("NominativoVisualizzato, Annullato, NonEliminabile");
    QString values = QStringLiteral("'Cliente %1', false, false").arg(++customers);
    for (const auto& [column, value] : {std::pair{"Via", "'Via Mazzini'"}, std::pair{"Cap", "'47121'"},
                                        std::pair{"Citta", "'Forlì'"}, std::pair{"Provincia", "'FC'"},
                                        std::pair{"IdPaese", "'IT'"}}) {
      if (extraColumns.contains(QLatin1String(column))) continue;
      columns += QStringLiteral(", ") + QLatin1String(column);
      values += QStringLiteral(", ") + QString::fromUtf8(value);
    }
    exec(QStringLiteral("INSERT INTO Clienti (%1, %2) VALUES (%3, %4)").arg(columns, extraColumns, values, extraValues));
    const int id = int(archive_->connection().lastIdentity());
    form_DB->Table7->requery();
    return id;
  }

  // A saved document of the customer, number 7 of 03/03/2025, progressive
  // 7, payment terms and bank; more columns as "Causale) VALUES ('x'".
  int document(int customerId, bool creditNote, const QString& columnsAndValues = {}) {
    QString columns, values;
    if (!columnsAndValues.isEmpty()) {
      const QStringList parts = columnsAndValues.split(QStringLiteral(") VALUES ("));
      columns = QStringLiteral(", ") + parts.at(0);
      values = QStringLiteral(", ") + parts.at(1);
    }
    exec(QStringLiteral("INSERT INTO fattura (Carico, FattNota, Storico, NonNumerare, EsportatoXml, Num, Data, "
                        "Cliente_ID, DatiTrasmissione_ProgressivoInvio, DatiTrasmissione_FormatoTrasmissione, "
                        "ModPagamento_Id, Banca_ID%1) VALUES (false, %2, false, false, false, 7, #03/03/2025#, %3, 7, "
                        "'FPR12', %4, %5%6)")
             .arg(columns, creditNote ? QStringLiteral("true") : QStringLiteral("false"))
             .arg(customerId)
             .arg(terms)
             .arg(bank)
             .arg(values));
    return int(archive_->connection().lastIdentity());
  }

  // A row: number, quantity, unit price, discount, rate, VAT record; the
  // stored total is the discounted amount.
  void row(int documentId, bool creditNote, int number, double quantity, double price, double discount, double rate,
           int vatId, const QString& description = QStringLiteral("Trasporto merci")) {
    const double total = quantity * price * (1 - discount / 100);
    const QString table = creditNote ? QStringLiteral("NotaCreditoRighe (NotaCredito_ID")
                                     : QStringLiteral("fattdett (NumFatt");
    exec(QStringLiteral("INSERT INTO %1, NumeroRiga, Descrizione, Um, ValoreUnitario, Sconto, AliquotaIva, Iva_Id, "
                        "TotaleImponibile, Storico) VALUES (%2, %3, '%4', %5, %6, %7, %8, %9, %10, false)")
             .arg(table)
             .arg(documentId)
             .arg(number)
             .arg(QString(description).replace(QLatin1Char('\''), QStringLiteral("''")))
             .arg(quantity)
             .arg(price)
             .arg(discount)
             .arg(rate)
             .arg(vatId)
             .arg(total, 0, 'g', 15));
  }
  void instalment(int documentId, const QString& date, double amount) {
    exec(QStringLiteral("INSERT INTO FatturaScadenze (Fattura_ID, Numero, DataScadenza, Importo, Pagato) VALUES (%1, "
                        "1, #%2#, %3, false)")
             .arg(documentId)
             .arg(date)
             .arg(amount));
  }
  // The stored totals made to agree with the rows.
  void totals(int documentId, bool creditNote) {
    const QString rows = creditNote ? QStringLiteral("NotaCreditoRighe where NotaCredito_ID = ")
                                    : QStringLiteral("fattdett where NumFatt = ");
    const double taxable = stored(QStringLiteral("select sum(TotaleImponibile) from ") + rows +
                                  QString::number(documentId))
                               .toDouble();
    const double tax = stored(QStringLiteral("select sum(TotaleImponibile * AliquotaIva / 100) from ") + rows +
                              QString::number(documentId))
                           .toDouble();
    exec(QStringLiteral("UPDATE fattura SET TotImponibile = %1, TotImposta = %2, TotFattura = %3 WHERE Id = %4")
             .arg(taxable, 0, 'f', 2)
             .arg(tax, 0, 'f', 2)
             .arg(taxable + tax, 0, 'f', 2)
             .arg(documentId));
  }

  // "Avanti" on the invoice in the list, the script working the editor.
  void openInvoice(int id, const std::function<void(sales::TForm7&, forms::testkit::Driver&)>& script) {
    form_DB->Table3->requery();
    ASSERT_TRUE(form_DB->Table3->locate(QStringLiteral("Id"), id));
    modals.then([script](forms::Form& f) {
      forms::testkit::Driver d(&f);
      script(static_cast<sales::TForm7&>(f), d);
    });
    forms::testkit::Driver(sales::frmGrigliaFatture.get()).click(QStringLiteral("spdAvanti"));
  }
  // "Esporta xml" on the invoice, the save dialog answered with the path
  // (none: cancelled), then "Indietro".
  void exportInvoice(int id, const QString& path) {
    if (!path.isEmpty()) prompts.answerFile(path);
    openInvoice(id, [](sales::TForm7&, forms::testkit::Driver& d) {
      d.click(QStringLiteral("spdEsportaXml"));
      d.click(QStringLiteral("spdIndietro"));
    });
  }

  bool exported(int id) {
    return stored(QStringLiteral("select EsportatoXml from fattura where Id = ") + QString::number(id)).toBool();
  }

  // The written file against the schema in force (SchemaCheck.h).
  static QString schemaMissing() { return SchemaMissing(); }
  static bool haveSchema() { return schemaMissing().isEmpty(); }
  static QString schemaErrors(const QString& path) { return SchemaErrors(path); }

  // The file read back.
  struct Xml {
    pugi::xml_document doc;
    bool ok = false;
    // The text of the first node the path selects; "" when none.
    QString text(const char* xpath) const {
      return QString::fromUtf8(doc.select_node(xpath).node().text().as_string());
    }
    int count(const char* xpath) const { return int(doc.select_nodes(xpath).size()); }
  };
  static void read(const QString& path, Xml& xml) {
    xml.ok = bool(xml.doc.load_file(path.toLocal8Bit().constData()));
  }

  testsupport::TempDir folder;
  int terms = 0, cash = 0, bank = 0, customers = 0;
};

}  // namespace einvoicetest
