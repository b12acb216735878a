#pragma once
// The accounting fixture with the due-date tables: two customers and two
// suppliers, payment modes and banks, documents and their instalments
// added by the tests, the schedule and cumulative-payment queries open for
// the workstation "PC1".

#include "AccountingFixture.h"

#include "core/ProgramState.h"
#include "core/RecordOperations.h"

#include <QDate>

namespace accountingtest {

// The side of a document's instalments, for the tests run on both.
struct Side {
  const char* name;
  bool purchase;
  QString kind;      // Tipo of the document's instalments
  int document = 0;  // the document's Id, where the test names one
};

class DueDateTest : public AccountingTest {
 protected:
  void SetUp() override {
    AccountingTest::SetUp();
    core::ComputerName = QStringLiteral("PC1");
    exec(QStringLiteral("insert into Clienti (Id, NominativoVisualizzato, Annullato) values (1, 'D''Amico Srl', false)"));
    exec(QStringLiteral("insert into Clienti (Id, NominativoVisualizzato, Annullato) values (2, 'Bianchi', false)"));
    exec(QStringLiteral("insert into Fornitor (Id, Fornitore, Annullato) values (1, 'Gasolio Nord', false)"));
    exec(QStringLiteral("insert into Fornitor (Id, Fornitore, Annullato) values (2, 'Pneus Sud', false)"));
    exec(QStringLiteral("delete from ModPagamento"));  // in place of the terms a new archive comes with
    exec(QStringLiteral("insert into ModPagamento (Id, Descrizione, NumeroScadenze) values (1, 'Bonifico 30 gg', 1)"));
    exec(QStringLiteral("insert into ModPagamento (Id, Descrizione, NumeroScadenze) values (2, 'Rimessa diretta', 0)"));
    exec(QStringLiteral("insert into Bank (Id, Banca, Iban, Annullato) values (1, 'Banca uno', 'IT01', false)"));
    exec(QStringLiteral("insert into Bank (Id, Banca, Iban, Annullato) values (2, 'Banca due', 'IT02', false)"));
    form_DB->TableTempScadenzeCumulative->setSql(
        QStringLiteral("select FatturaScadenze.Importo, FatturaScadenze.Operazione, FatturaScadenze.DataScadenza, "
                       "TempFatturaScadenzeCumulativo.NomeComputer, TempFatturaScadenzeCumulativo.Scadenza_Id, "
                       "TempFatturaScadenzeCumulativo.id FROM TempFatturaScadenzeCumulativo INNER JOIN FatturaScadenze "
                       "ON TempFatturaScadenzeCumulativo.Scadenza_Id = FatturaScadenze.Id where "
                       "TempFatturaScadenzeCumulativo.NomeComputer ='PC1'"));
    for (archive::Query* q : {form_DB->Table7, form_DB->Table9, form_DB->TableModPaga, form_DB->Table5,
                              form_DB->TableTempScadenzeCumulative})
      q->close(), q->open();
  }
  void TearDown() override {
    core::ComputerName.clear();
    AccountingTest::TearDown();
  }

  void setMirrorOption(bool on) {
    exec(QStringLiteral("update opzioni set DuplicaFatturazioneInPrimaNota = %1").arg(on ? "true" : "false"));
    form_DB->TableOpzioni->requery();
  }

  // A sales (Carico false) or purchase document of the customer or supplier.
  int addDocument(int id, bool purchase, int party, bool creditNote = false) {
    exec(QStringLiteral("insert into fattura (ID, Data, Num, Carico, FattNota, Cliente_ID, Fornitore_ID, "
                        "SerieFatturazione) values (%1, #03/10/2026#, %1, %2, %3, %4, %5, 'A')")
             .arg(id)
             .arg(purchase ? "true" : "false")
             .arg(creditNote ? "true" : "false")
             .arg(purchase ? 0 : party)
             .arg(purchase ? party : 0));
    return id;
  }
  // An unpaid instalment of the document, of the kind "F", "N", "C" or "B".
  int addInstalment(int id, int document, const QString& kind, double amount, const QDate& due,
                    const QString& operation = {}, int party = 1) {
    const bool supplier = kind == QStringLiteral("C") || kind == QStringLiteral("B");
    archive::Command c(archive_->connection());
    c.setCommandText(QStringLiteral(
        "insert into FatturaScadenze (Id, Fattura_ID, Numero, DataScadenza, Importo, Pagato, Operazione, Tipo, "
        "Cliente_id, Fornitore_id, ModPagamento_Id, Banca_ID, TemporaneaSelezionata) "
        "values (?, ?, 1, ?, ?, false, ?, ?, ?, ?, 1, 1, false)"));
    for (const QVariant& v : {QVariant(id), QVariant(document), QVariant(due), QVariant(amount),
                              QVariant(operation.isEmpty() ? QStringLiteral("Rata %1").arg(id) : operation),
                              QVariant(kind), supplier ? QVariant() : QVariant(party), supplier ? QVariant(party) : QVariant()})
      c.addParameter(v);
    c.execute();
    return id;
  }
  // TableFatturaScadenze on the one instalment, as the callers of the record put it.
  void standOn(int instalment) {
    core::ReopenQuery(*form_DB->TableFatturaScadenze,
                      QStringLiteral("select * from FatturaScadenze where ID = %1").arg(instalment));
  }
};

}  // namespace accountingtest
