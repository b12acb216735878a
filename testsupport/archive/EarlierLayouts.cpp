/*
 * Builds archives laid out as three earlier releases had them and reads an archive back as text
 * that can be compared. Each layout is written as its differences from the declared schema, and
 * EarlierLayoutStatements applies those differences to get the SQL. MakeEarlierArchive creates the
 * archive from that SQL and runs the same office rows into it, whatever the layout. The readers
 * LayoutOf, ColumnsOf, RowsOf and CountersOf work on a connection the caller has already opened.
 * The map from ColumnsOf is what RowsOf takes, so the columns of one archive can be used to read
 * another.
 */
#include "testsupport/archive/EarlierLayouts.h"

#include "schema/Schema.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>

namespace testsupport {

namespace {

// Prefixes each name with its table, so ("Buoni", {"IX_Buoni_TipoPorto_id"}) gives
// "Buoni.IX_Buoni_TipoPorto_id". The lacked lists and otherKinds are looked up by this exact,
// case-sensitive form.
QStringList qualified(const char* table, std::initializer_list<const char*> names) {
  QStringList out;
  for (const char* n : names) out << QString::fromLatin1(table) + u'.' + QString::fromLatin1(n);
  return out;
}

// The indexes of the later releases' searches, which the first and the
// second release both lacked.
QStringList searchIndexes() {
  QStringList out;
  out << qualified("Spedizioni", {"IX_Spedizioni_DestinatarioComune_id", "IX_Spedizioni_TipoPorto_id",
                                  "IX_Spedizioni_TipoConsegna_id"})
      << qualified("Giacenze", {"IX_Giacenze_Tipologia_Id", "IX_Giacenze_Causale_Id"})
      << qualified("DistinteUscita", {"IX_DistinteUscita_DataInizioConsegne", "IX_DistinteUscita_Cliente_Id"})
      << qualified("fattura", {"IX_fattura_Banca_ID", "IX_fattura_ModPagamento_Id", "IX_fattura_Porto_ID"})
      << qualified("fattdett", {"IX_fattdett_Um_ID"}) << qualified("Buoni", {"IX_Buoni_TipoPorto_id"})
      << qualified("finanzia", {"IX_finanzia_Iva_Id", "IX_finanzia_ModPagamento_Id"})
      << qualified("FatturaScadenze", {"IX_FatturaScadenze_Banca_ID", "IX_FatturaScadenze_ModPagamento_Id"});
  return out;
}

// The columns the third release still lacked.
QStringList periodColumns() {
  // All three layouts take this list, so no archive made here has these columns.
  return qualified("PadronciniScadenze", {"PeriodoDal", "PeriodoAl"}) +
         qualified("ContabilitaChiusuraIvaTrimestre", {"DataCalcolo"}) +
         qualified("ContabilitaChiusuraIvaMensile", {"DataCalcolo"});
}

// An office's month: customers, invoices (a draft deleted), cash-book
// movements (one deleted), two shipments deleted again, the settings and
// the company, an owner-driver's instalment and a VAT settlement.
const char* const kOfficeRows[] = {
    "INSERT INTO opzioni (TipoEsportazione) VALUES (3)",
    "INSERT INTO ditta (RagSoc, Via, Cap) VALUES ('Trasporti Esempio', 'Via Roma', '40100')",
    "INSERT INTO Clienti (Cliente, Nome) VALUES ('Rossi', 'Mario')",
    "INSERT INTO Clienti (Cliente, Nome) VALUES ('Bianchi', 'Anna')",
    "INSERT INTO Clienti (Cliente, Nome) VALUES ('Da togliere', 'X')",
    "DELETE FROM Clienti WHERE Cliente = 'Da togliere'",
    "INSERT INTO fattura (Num, Data, Cliente, TotImponibile, TotImposta, TotFattura, Carico) "
    "VALUES (1, #11/3/2025#, 'Rossi', 200, 44, 244, False)",
    "INSERT INTO fattura (Num, Data, Cliente, TotImponibile, TotImposta, TotFattura, Carico) "
    "VALUES (2, #11/12/2025 10:30:00#, 'Bianchi', 5, 1.1, 6.1, False)",
    "INSERT INTO fattura (Num, Data, Cliente, TotImponibile, TotImposta, TotFattura, Carico) "
    "VALUES (7, #11/20/2025#, 'Fornitore', 100, 22, 122, True)",
    "INSERT INTO fattura (Num, Data, Cliente, TotFattura, Carico) VALUES (3, #11/28/2025#, 'Bozza', 0, False)",
    "DELETE FROM fattura WHERE Cliente = 'Bozza'",
    "INSERT INTO finanzia (Data, Entrata) VALUES (#11/4/2025#, 244)",
    "INSERT INTO finanzia (Data, Entrata) VALUES (#11/13/2025#, 6.1)",
    "INSERT INTO finanzia (Data, Entrata) VALUES (#11/14/2025#, 99.99)",
    "DELETE FROM finanzia WHERE Entrata > 99",
    "INSERT INTO Spedizioni (Codice, TipoPorto_id) VALUES ('S1', 2)",
    "INSERT INTO Spedizioni (Codice, TipoPorto_id) VALUES ('S2', 1)",
    "DELETE FROM Spedizioni",
    "INSERT INTO PadronciniScadenze (Padroncino_ID, Numero, Importo) VALUES (3, 1, 150.5)",
    "INSERT INTO ContabilitaChiusuraIvaMensile (Anno, Mese, VenditaImposta) VALUES (2025, 11, 45.1)",
};

// Numbers of every listed kind go through double with 15 significant digits, so a value reads the
// same whether its column is an integer or a floating one: 5 and 5.0 both give "5". Null stays
// distinct from an empty string, which gives two quotes.
QString text(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return QStringLiteral("Null");
  switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::LongLong: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // ISODate writes whole seconds, so a difference in milliseconds does not show.
    case QMetaType::QDateTime: return v.toDateTime().toString(Qt::ISODate);
    // The quotes keep the text '5' apart from the number 5.
    default: return u'\'' + v.toString() + u'\'';
  }
}

QStringList firstColumn(archive::Connection& connection, const QString& sql) {
  QStringList out;
  archive::Query q(&connection);
  q.setSql(sql);
  q.open();
  for (q.first(); !q.eof(); q.next()) out << q.field(0).asString();
  return out;
}

// The name filter leaves out SQLite's own tables, such as sqlite_sequence, which CountersOf reads
// separately.
QStringList tableNames(archive::Connection& connection) {
  return firstColumn(connection, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                                                "name NOT LIKE 'sqlite%' ORDER BY name"));
}

}  // namespace

// Built once, on the first call, and then shared: the reference stays good until the program ends.
// The order is from the first release to the third.
const std::vector<EarlierLayout>& EarlierLayouts() {
  static const std::vector<EarlierLayout> layouts = [] {
    std::vector<EarlierLayout> out;
    EarlierLayout first{"prima", {}, {}, {}, {}, true, {}};
    // A table listed here takes its indexes with it, so those need no entry in indexesLacked.
    first.tablesLacked = {QStringLiteral("TempSelezioni"), QStringLiteral("IbroscaSenderGroups"),
                          QStringLiteral("ContatoreProgressivoInvio"), QStringLiteral("EsportazioniFile"),
                          QStringLiteral("AggiornamentiArchivio")};
    first.columnsLacked = qualified("opzioni", {"AnnoStorico"}) +
                          qualified("ditta", {"CertificatoCADbOnline", "NonCifrataDbOnline"}) + periodColumns() +
                          qualified("TempContabilitaConto", {"TotaleSegnato", "SaldoConto"}) +
                          qualified("TempXml_Pagamenti", {"NomeComputer"}) + qualified("TempXml_Ddt", {"NomeComputer"}) +
                          qualified("TempControlloAD", {"NomeComputer"}) +
                          qualified("TempControlloAd_Risultati", {"NomeComputer", "SpedizioniArchivio"});
    // Indexes are held back by name only, not by the columns they cover. An index on a column in
    // columnsLacked must therefore be listed as well, or its CREATE INDEX would name a column the
    // table does not have.
    first.indexesLacked = searchIndexes() +
                          qualified("Spedizioni", {"IX_Spedizioni_Cliente_id_Fatturato",
                                                   "IX_Spedizioni_Cliente_id_appenaImportato"}) +
                          qualified("TempXml_Pagamenti", {"IX_TempXml_Pagamenti_NomeComputer"}) +
                          qualified("TempXml_Ddt", {"IX_TempXml_Ddt_NomeComputer"}) +
                          qualified("TempControlloAD", {"IX_TempControlloAD_NomeComputer"}) +
                          qualified("TempControlloAd_Risultati", {"IX_TempControlloAd_Risultati_NomeComputer"}) +
                          qualified("ContabilitaChiusuraIvaTrimestre", {"UX_ContabilitaChiusuraIvaTrimestre_Periodo"}) +
                          qualified("ContabilitaChiusuraIvaMensile", {"UX_ContabilitaChiusuraIvaMensile_Periodo"});
    // The second string replaces the whole column declaration, so it has to repeat the column's
    // name before the type.
    first.otherKinds = {{QStringLiteral("TempTracciatoZembrotta.CodiceBarre"), QStringLiteral("CodiceBarre DOUBLE")},
                        {QStringLiteral("fattura.Causale"), QStringLiteral("Causale TEXT(255)")},
                        {QStringLiteral("TempContabilitaConto.Descrizione"), QStringLiteral("Descrizione TEXT(255)")}};
    // Plain indexes on the year, in place of the unique UX_ ones held back above. They are
    // complete statements, run as they stand after the tables are made.
    first.ownIndexes = {
        QStringLiteral("CREATE INDEX IX_ContabilitaChiusuraIvaTrimestre_Anno ON ContabilitaChiusuraIvaTrimestre (Anno)"),
        QStringLiteral("CREATE INDEX IX_ContabilitaChiusuraIvaMensile_Anno ON ContabilitaChiusuraIvaMensile (Anno)")};
    out.push_back(first);

    EarlierLayout second{"seconda", {}, {}, {}, {}, false, {}};
    // Unlike the first layout, money columns keep their declared type here and no column has
    // another kind.
    second.tablesLacked = {QStringLiteral("ContatoreProgressivoInvio"), QStringLiteral("EsportazioniFile")};
    second.columnsLacked = periodColumns() + qualified("TempContabilitaConto", {"SaldoConto"});
    second.indexesLacked = searchIndexes();
    out.push_back(second);

    EarlierLayout third{"terza", {}, {}, {}, {}, false, {}};
    // Every declared table and index is present in this layout; only columns differ.
    third.columnsLacked = periodColumns();
    out.push_back(third);
    return out;
  }();
  return layouts;
}

// Makes the tables first, then the declared indexes the layout had, then its own indexes, because
// an index can only be created on a table that exists.
QStringList EarlierLayoutStatements(const EarlierLayout& layout) {
  // Captures the index name, then the table name. A statement of another form does not match and
  // is left out below; the tables have already been written from their declarations.
  static const QRegularExpression createIndex(QStringLiteral(R"(^CREATE (?:UNIQUE )?INDEX (\w+) ON (\w+) )"),
                                              QRegularExpression::CaseInsensitiveOption);
  QStringList out;
  for (const schema::DeclaredTable& table : schema::declaredTables()) {
    if (layout.tablesLacked.contains(table.name)) continue;
    QStringList declarations;
    for (const schema::DeclaredColumn& c : table.columns) {
      const QString name = table.name + u'.' + c.name;
      if (layout.columnsLacked.contains(name)) continue;
      const auto other = std::find_if(layout.otherKinds.begin(), layout.otherKinds.end(),
                                      [&](const auto& k) { return k.first == name; });
      QString declaration = other != layout.otherKinds.end() ? other->second : c.declaration;
      // Runs after the replacement from otherKinds, so it applies to those declarations too. The
      // leading space ties the match to a type following a name: "Importo CURRENCY" becomes
      // "Importo DOUBLE".
      if (layout.moneyAsNumber) declaration.replace(QStringLiteral(" CURRENCY"), QStringLiteral(" DOUBLE"));
      declarations << declaration;
    }
    out << QStringLiteral("CREATE TABLE %1 (%2)").arg(table.name, declarations.join(QStringLiteral(", ")));
  }
  for (const QString& statement : schema::schemaStatements()) {
    const QRegularExpressionMatch m = createIndex.match(statement);
    // The captures are swapped to form the table.index key: "CREATE INDEX IX_Buoni_TipoPorto_id ON
    // Buoni (" gives "Buoni.IX_Buoni_TipoPorto_id", which the first and second layouts list, so
    // only the third keeps that index.
    if (!m.hasMatch() || layout.tablesLacked.contains(m.captured(2)) ||
        layout.indexesLacked.contains(m.captured(2) + u'.' + m.captured(1)))
      continue;
    out << statement;
  }
  return out + layout.ownIndexes;
}

// Returns the path of the new archive, already filled and with its connection closed.
QString MakeEarlierArchive(const QString& folder, const EarlierLayout& layout) {
  const QString path = schema::createArchive(folder, EarlierLayoutStatements(layout), {});
  archive::Connection c;
  c.open(schema::connectionString(folder));
  // Order matters, since the deletes act on rows inserted before them. The statements serve every
  // layout, so they may name only tables and columns that none of them lacks. Where a table
  // numbers its rows with AUTOINCREMENT, the deletes leave its counter ahead of its rows: Clienti
  // keeps two rows with the counter at 3, and Spedizioni none with the counter at 2.
  for (const char* statement : kOfficeRows) c.execute(QString::fromLatin1(statement));
  c.close();
  return path;
}

// Gives one line for each column, with its kind and size, and one for each index or trigger, with
// its SQL. Table statements are not included, so a default or a constraint written there does not
// show.
QStringList LayoutOf(archive::Connection& connection) {
  QStringList out;
  for (const QString& table : tableNames(connection)) {
    archive::Query q(&connection);
    // The condition is never true, so the query gives the fields without reading rows, and works
    // on an empty table too.
    q.setSql(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table));
    q.open();
    for (int i = 0; i < q.fieldCount(); ++i)
      out << QStringLiteral("%1.%2 %3 %4").arg(table, q.field(i).name()).arg(int(q.field(i).kind())).arg(q.field(i).size());
  }
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT type, name, sql FROM sqlite_master WHERE type IN ('index', 'trigger') AND "
                          "name NOT LIKE 'sqlite%'"));
  q.open();
  for (q.first(); !q.eof(); q.next())
    out << q.field(0).asString() + u' ' + q.field(1).asString() + u' ' + q.field(2).asString();
  // Sorting hides the order of columns, so a column added later at the end of a table compares
  // equal to one declared in the middle.
  out.sort();
  return out;
}

// Keeps each table's columns in their stored order, which is also the order of the values in
// RowsOf.
std::map<QString, QStringList> ColumnsOf(archive::Connection& connection) {
  std::map<QString, QStringList> out;
  for (const QString& table : tableNames(connection)) {
    archive::Query q(&connection);
    q.setSql(QStringLiteral("SELECT * FROM [%1] WHERE 1 = 0").arg(table));
    q.open();
    for (int i = 0; i < q.fieldCount(); ++i) out[table] << q.field(i).name();
  }
  return out;
}

// Reads only the tables and columns given. With the map taken from an archive before a change, the
// same values can be read after it, and columns added meanwhile do not disturb the comparison.
std::map<QString, QStringList> RowsOf(archive::Connection& connection, const std::map<QString, QStringList>& columns) {
  std::map<QString, QStringList> out;
  for (const auto& [table, names] : columns) {
    archive::Query q(&connection);
    QStringList quoted;
    // Brackets let a name that is also an SQL keyword pass as a column.
    for (const QString& n : names) quoted << u'[' + n + u']';
    q.setSql(QStringLiteral("SELECT %1 FROM [%2]").arg(quoted.join(QStringLiteral(", ")), table));
    q.open();
    // Makes the entry before reading, so a table without rows still appears, with an empty list.
    QStringList& rows = out[table];
    for (q.first(); !q.eof(); q.next()) {
      QStringList values;
      for (int i = 0; i < q.fieldCount(); ++i) values << text(q.field(i).value());
      rows << values.join(QStringLiteral(", "));
    }
    // The query sets no order, so the rows are sorted as text; duplicates are kept and a lost copy
    // still shows.
    rows.sort();
  }
  return out;
}

// Reads the last Id given out in each AUTOINCREMENT table, which deleting rows does not lower.
// SQLite adds a table's entry at its first insert, so a table never written to has no key here.
std::map<QString, qint64> CountersOf(archive::Connection& connection) {
  std::map<QString, qint64> out;
  archive::Query q(&connection);
  q.setSql(QStringLiteral("SELECT name, seq FROM sqlite_sequence"));
  q.open();
  for (q.first(); !q.eof(); q.next()) out[q.field(0).asString()] = q.field(1).asLargeInt();
  return out;
}

}  // namespace testsupport
