/*
 * Decides whether the customer on screen is complete, builds the names it goes by, and stores it
 * together with the changes its documents need. The checks work on a CustomerShown snapshot alone,
 * without a query. The statement builders only return SQL text; SaveCustomer picks those a change
 * calls for and hands them to PostRowAndPropagate. The name statements copy from the stored row,
 * so that row has to be written first. The tabs are fed separately, through shared queries of
 * form_DB that show one customer at a time.
 */
#include "contacts/CustomerRules.h"

#include "contacts/PartyRules.h"

#include "core/DataModule.h"
#include "core/ProgramState.h"
#include "core/RecordOperations.h"
#include "core/SqlText.h"
#include "platform/archive/Archive.h"

#include <functional>
#include <utility>
#include <vector>

namespace contacts {

namespace {

// One row of the check table, whose fails answers true when the record breaks the rule. The
// pointers own nothing, so they must point at text that lives as long as the table, as literals
// do.
struct CustomerCheck {
  int number;
  int page;
  const char* focusField;
  const char16_t* message;
  std::function<bool(const CustomerShown&)> fails;
};

// A field name absent from the snapshot reads as empty text, so a misspelt name gives a wrong
// answer instead of an error. Nothing is trimmed here: a box holding one blank counts as filled.
bool empty(const CustomerShown& s, const char* field) { return s.shown(QString::fromLatin1(field)).isEmpty(); }
bool ticked(const CustomerShown& s, const char* field) { return s.isTicked(QString::fromLatin1(field)); }

// Check 14: a firm outside Italy (a nation other than "IT", or none) that
// is no public administration is reached through the code "XXXXXXX".
bool foreignFirmWithoutForeignCode(const CustomerShown& s) {
  // A customer with no VAT number passes here. With Iva filled and nation "DE", the code "1234567"
  // fails and "xxxxxxx" passes, since the code is compared without regard to case.
  return !ticked(s, "PubblicaAmministrazione") && !empty(s, "Iva") && s.nation != QStringLiteral("IT") &&
         s.shown(QStringLiteral("Codice")).toUpper() != QStringLiteral("XXXXXXX");
}

bool establishment(const CustomerShown& s) { return ticked(s, "StabileOrganizzazione"); }
bool representative(const CustomerShown& s) { return ticked(s, "RappresentanteFiscale"); }

// The table is built at the first call and then shared. Its rows have to stay in ascending number
// order, because FirstFailedCustomerCheck stops at the first number past its limit; the order also
// settles which of several faults the user is told.
const std::vector<CustomerCheck>& customerChecks() {
  static const std::vector<CustomerCheck> checks = {
      {1, kPageGenerale, "Cliente", u"Attenzione manca la ragione sociale o il cognome del Cliente ",
       [](const CustomerShown& s) { return empty(s, "Cliente") && empty(s, "Cognome"); }},
      {2, kPageGenerale, "Nome", u"Attenzione manca il Nome",
       [](const CustomerShown& s) { return empty(s, "Cliente") && !empty(s, "Cognome") && empty(s, "Nome"); }},
      {3, kPageDatiEconomici, "Peso_Volume", u"Attenzione manca il Rapporto Peso Volume",
       [](const CustomerShown& s) { return empty(s, "Peso_Volume"); }},
      {4, kPageDatiEconomici, "MinimoProvvigione", u"Attenzione manca il Minimo di Provvigione",
       [](const CustomerShown& s) { return empty(s, "MinimoProvvigione"); }},
      {5, kPageDatiEconomici, "GiorniFranchigia", u"Attenzione mancano i Giorni di franchigia",
       [](const CustomerShown& s) { return empty(s, "GiorniFranchigia"); }},
      {6, kPageDatiEconomici, "Provvigioni_Contanti_assegni",
       u"Attenzione mancano le Provvigioni per Contanti / Assegni",
       [](const CustomerShown& s) { return empty(s, "Provvigioni_Contanti_assegni"); }},
      {7, kPageDatiEconomici, "DossierGiacenza", u"Attenzione manca il Dossier Giacenza",
       [](const CustomerShown& s) { return empty(s, "DossierGiacenza"); }},
      {8, kPageDatiEconomici, "Arrotondamento_chili", u"Attenzione manca il numero di arrotondamento dei Chili",
       [](const CustomerShown& s) { return empty(s, "Arrotondamento_chili"); }},
      {9, kPageFatturazioneElettronica, "Cap", u"Attenzione manca il cap della sede !",
       [](const CustomerShown& s) { return empty(s, "Cap"); }},
      {10, kPageFatturazioneElettronica, "Via", u"Attenzione manca l' indirizzo della sede !",
       [](const CustomerShown& s) { return empty(s, "Via"); }},
      {11, kPageFatturazioneElettronica, "Sede_Nazione", u"Attenzione manca la nazione della sede",
       [](const CustomerShown& s) { return empty(s, "Sede_Nazione"); }},
      {12, kPageFatturazioneElettronica, "Citta", u"Attenzione manca il comune della sede",
       [](const CustomerShown& s) { return empty(s, "Citta"); }},
      {13, kPageFatturazioneElettronica, "CodiceUnivocoUfficio",
       u"Attenzione manca il codice destinatario - codice univoco",
       [](const CustomerShown& s) { return ticked(s, "PubblicaAmministrazione") && empty(s, "CodiceUnivocoUfficio"); }},
      {14, kPageFatturazioneElettronica, "Codice",
       u"Attenzione per le aziende straniere il codice destinatario deve essere XXXXXXX!",
       foreignFirmWithoutForeignCode},
      {15, kPageFatturazioneElettronica, "StabileOrganizzazione_Indirizzo",
       u"Attenzione manca l'Indirizzo dello Stabile dell'organizzazione",
       [](const CustomerShown& s) { return establishment(s) && empty(s, "StabileOrganizzazione_Indirizzo"); }},
      {16, kPageFatturazioneElettronica, "StabileOrganizzazione_CAP",
       u"Attenzione manca il Cap dello Stabile dell'organizzazione",
       [](const CustomerShown& s) { return establishment(s) && empty(s, "StabileOrganizzazione_CAP"); }},
      {17, kPageFatturazioneElettronica, "StabileOrganizzazione_CAP",
       u"Attenzione il Cap dello Stabile dell'organizzazione deve essere di almeno 5 Caratteri !",
       [](const CustomerShown& s) {
         // An empty Cap is shorter than 5 too, but check 16 stands before this one and reports it
         // as missing. "0010" has 4 characters and fails here, "00100" passes.
         return establishment(s) && s.shown(QStringLiteral("StabileOrganizzazione_CAP")).size() < 5;
       }},
      {18, kPageFatturazioneElettronica, "StabileOrganizzazione_Comune",
       u"Attenzione manca il Comune dello Stabile dell'organizzazione",
       [](const CustomerShown& s) { return establishment(s) && empty(s, "StabileOrganizzazione_Comune"); }},
      {19, kPageFatturazioneElettronica, "StabileOrganizzazione_Nazione",
       u"Attenzione manca la Nazione dello Stabile dell'organizzazione",
       [](const CustomerShown& s) { return establishment(s) && empty(s, "StabileOrganizzazione_Nazione"); }},
      {20, kPageFatturazioneElettronica, "RappresentanteFiscale_IdCodice", u"Attenzione manca la Partita Iva",
       [](const CustomerShown& s) { return representative(s) && empty(s, "RappresentanteFiscale_IdCodice"); }},
      {21, kPageFatturazioneElettronica, "RappresentanteFiscale_Nazione", u"Attenzione manca la Nazione",
       [](const CustomerShown& s) { return representative(s) && empty(s, "RappresentanteFiscale_Nazione"); }},
      {22, kPageFatturazioneElettronica, "", u"Attenzione manca la Ragione sociale oppure Nome e Cognome",
       [](const CustomerShown& s) {
         return representative(s) && empty(s, "RappresentanteFiscale_Denominazione") &&
                empty(s, "RappresentanteFiscale_Cognome") && empty(s, "RappresentanteFiscale_Nome");
       }},
  };
  return checks;
}

}  // namespace

std::optional<CustomerCheckFailure> FirstFailedCustomerCheck(const CustomerShown& shown, int lastCheck) {
  for (const CustomerCheck& c : customerChecks()) {
    // With lastCheck 2 the loop ends at row 3, so only the two name checks have run.
    if (c.number > lastCheck) break;
    if (c.fails(shown))
      return CustomerCheckFailure{c.number, QString::fromUtf16(c.message), c.page, QString::fromLatin1(c.focusField)};
  }
  return std::nullopt;
}

CustomerNames ComposeCustomerNames(const QString& cliente, const QString& cognome, const QString& nome,
                                   const QString& codFiscale) {
  // Two characters are the least that count as a company name, so a lone "-" falls through to the
  // personal names. A company name wins even when a surname is filled in.
  if (cliente.size() >= 2) return {cliente, cliente};
  CustomerNames names;
  names.documents = cognome + QLatin1Char(' ') + nome;
  names.display = names.documents;
  // Surname "S", first name "N" and tax code "C" give "S N" for documents and "S N - C" for lists;
  // without a code both are "S N".
  if (!codFiscale.isEmpty()) names.display += QStringLiteral(" - ") + codFiscale;
  return names;
}

QString TransmissionFormatStatement(int customerId, bool publicAdministration) {
  return QStringLiteral(
             "UPDATE fattura INNER JOIN Clienti ON fattura.Cliente_ID = Clienti.Id SET "
             "fattura.DatiTrasmissione_FormatoTrasmissione='%1' where Clienti.Id=%2")
      .arg(publicAdministration ? QStringLiteral("FPA12") : QStringLiteral("FPR12"))
      .arg(customerId);
}

// The new name is read from the stored Clienti row, not from the screen, so a statement run before
// the post would copy the old one.
QStringList DocumentNameStatements(int customerId) {
  QStringList statements;
  // One arg call fills every %1 in the text, so each table named here needs the columns Cliente_ID
  // and Cliente.
  for (const char* table : {"fattura", "Buoni", "Calendario", "PreventiTestata"})
    statements << QStringLiteral(
                      "UPDATE %1 INNER JOIN Clienti ON %1.Cliente_ID = Clienti.Id SET %1.Cliente = "
                      "[Clienti].[NominativoDocumenti] where Clienti.Id=%2")
                      .arg(QString::fromLatin1(table))
                      .arg(customerId);
  return statements;
}

QStringList SupplierDocumentNameStatements(int supplierId) {
  return {QStringLiteral("UPDATE fattura INNER JOIN Fornitor ON fattura.Fornitore_ID = Fornitor.Id SET "
                         "fattura.Fornitore = [Fornitor].[Fornitore] where Fornitor.Id=%1")
              .arg(supplierId)};
}

// The callback has to see the customer as it was before the post, because it finds a changed flag
// by comparing the stored value with the new one.
bool SaveCustomer(archive::Query& customers, bool publicAdministration, bool nameChanged) {
  const bool saved = PostRowAndPropagate(customers, QStringLiteral("Id"), [&](archive::Connection& connection, int id) {
    archive::Query stored(&connection);
    stored.setSql(QStringLiteral("select * from Clienti where id=%1").arg(id));
    stored.open();
    QStringList statements;
    // With no stored row there is no old flag to differ from. Stored false and now true gives the
    // "FPA12" statement; equal flags give none.
    if (!stored.isEmpty() &&
        stored.fieldByName(QStringLiteral("PubblicaAmministrazione")).asBoolean() != publicAdministration)
      statements << TransmissionFormatStatement(id, publicAdministration);
    if (nameChanged) statements << DocumentNameStatements(id);
    return statements;
  });
  if (!saved) return false;
  // These queries may still hold names and formats read before the save. They are refreshed after
  // every successful save, even when no statement was needed.
  for (archive::Query* documents : {form_DB->Table3, form_DB->TableNotaCredito, form_DB->TableBuoni,
                                    form_DB->TableCalendario, form_DB->Table16})
    RefreshIfOpen(documents);
  return true;
}

void LoadCustomerDetailQueries(int customerId) {
  QString bordereauPeriod = QStringLiteral(" and Storico=false");
  QString returnsPeriod = bordereauPeriod;
  // In the historic view the date range replaces the Storico condition instead of joining it, so
  // rows with either value of Storico appear. The starting day is included by >=.
  if (core::HistoricView) {
    const QString from = core::DateToSqlText(core::HistoricFromText);
    bordereauPeriod = QStringLiteral(" and Borderau.Data >=#%1# and ").arg(from) +
                      core::UpToDayCondition(QStringLiteral("Borderau.Data"), core::HistoricToText);
    returnsPeriod = QStringLiteral(" and Data >=#%1# and ").arg(from) +
                    core::UpToDayCondition(QStringLiteral("Data"), core::HistoricToText);
  }
  const QString k = QString::number(customerId);
  // Tariffs, storage reasons and remittances carry no period. For customer 7 outside the historic
  // view the bordereaux text becomes "select * from Borderau where Cliente_id = 7 and
  // Storico=false order by data desc, codice asc".
  const std::pair<archive::Query*, QString> queries[] = {
      {form_DB->TableTariffe,
       QStringLiteral("select * from Tariffe where Cliente_id = ") + k + QStringLiteral(" order by Provincia,DaChili")},
      {form_DB->TableCausaliGiacenze, QStringLiteral("select * from CausaliGiacenze where Cliente_id = ") + k +
                                          QStringLiteral(" order by Codice,Descrizione")},
      {form_DB->TableBorderau, QStringLiteral("select * from Borderau where Cliente_id = ") + k + bordereauPeriod +
                                   QStringLiteral(" order by data desc, codice asc")},
      {form_DB->TableRimesseTestata,
       QStringLiteral("select * from Rimesse where Cliente_id = ") + k + QStringLiteral(" order by Numero")},
      {form_DB->TableDistinteResiTestata, QStringLiteral("select * from DistinteResi where Cliente_id = ") + k +
                                              returnsPeriod + QStringLiteral(" order by Data desc, Codice")},
  };
  for (const auto& [query, sql] : queries) {
    // The queries are shared, so a filter set while another customer was shown could go on hiding
    // rows of this one.
    query->setFilter(QString());
    query->close();
    query->setSql(sql);
    query->open();
  }
}

}  // namespace contacts
