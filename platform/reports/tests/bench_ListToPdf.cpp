// A 2,000-row list with one group and its totals, laid out and written as a
// PDF file.

#include "platform/reports/Painting.h"
#include "platform/reports/Report.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

// Times a report's path from layout to finished PDF. The template and the generated table are
// joined in one report before the timed loop, and each pass renders that report afresh and writes
// the result. The template refers to columns by name, so its names have to agree with those that
// rows() sets.
const QByteArray kList = R"(<report paper="A4" margins="10">
  <pageHeader height="12">
    <text x="0" y="0" w="190" h="6" size="12" bold="true">Elenco spedizioni</text>
    <line x1="0" y1="11" x2="190" y2="11"/>
  </pageHeader>
  <group column="Cliente">
    <header height="6"><field column="Cliente" x="0" y="0" w="190" h="5" bold="true"/></header>
    <footer height="6">
      <text x="0" y="0" w="40" h="5">Totale cliente</text>
      <total kind="count" x="40" y="0" w="20" h="5"/>
      <total kind="sum" column="Importo" x="120" y="0" w="30" h="5" align="right"/>
    </footer>
  </group>
  <detail height="4.5">
    <field column="Codice" x="0" y="0" w="25" h="4.5"/>
    <field column="Data" x="27" y="0" w="22" h="4.5" format="date"/>
    <field column="Destinatario" x="50" y="0" w="68" h="4.5"/>
    <field column="Importo" x="120" y="0" w="30" h="4.5" align="right"/>
    <field column="Peso" x="152" y="0" w="25" h="4.5" align="right" decimals="1"/>
  </detail>
  <reportFooter height="8">
    <total kind="sum" column="Importo" x="120" y="1" w="30" h="5" align="right" scope="report" bold="true"/>
  </reportFooter>
  <pageFooter height="6"><text x="100" y="1" w="90" h="5" align="right">Pagina {PageNumber} di {TotalPages}</text></pageFooter>
</report>)";

// Values depend only on the row index, so repeated runs work on the same data. Cells are pushed in
// the order of columns and kinds, so a new column means changing all three lists.
reports::DataTable rows(int n) {
  using archive::FieldKind;
  reports::DataTable t;
  t.columns = {"Cliente", "Codice", "Data", "Destinatario", "Importo", "Peso"};
  t.kinds = {FieldKind::String, FieldKind::String, FieldKind::DateTime, FieldKind::String, FieldKind::Float, FieldKind::Float};
  // Integer division puts 100 consecutive rows under one client, so 2,000 rows give 20 groups. Row
  // 250 gets Cliente 002, SP000250, amount 10.0 + 56 * 1.25 = 80.0 and weight 1.5 * 10 = 15.0.
  for (int i = 0; i < n; ++i)
    t.rows.push_back({QStringLiteral("Cliente %1").arg(i / 100, 3, 10, QChar(u'0')), QStringLiteral("SP%1").arg(i, 6, 10, QChar(u'0')),
                      QDateTime(QDate(2024, 1, 1).addDays(i % 365), QTime(0, 0)),
                      QStringLiteral("Destinatario numero %1 S.r.l.").arg(i), 10.0 + (i % 97) * 1.25, 1.5 * (i % 40)});
  return t;
}

void BM_ListToPdf(benchmark::State& state) {
  // Parsing and row generation stay outside the loop, so their cost is not measured.
  reports::Report report(reports::parseTemplate(kList, QString()));
  report.setDataSource(rows(static_cast<int>(state.range(0))));
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("elenco.pdf"));
  int pages = 0;
  for (auto _ : state) {
    const reports::Document doc = report.render();
    reports::writePdf(doc, file);
    pages = doc.pageCount();
  }
  // The count comes from the last pass; if it changes between runs, the timings no longer compare
  // equal layouts.
  state.counters["pages"] = pages;
}
BENCHMARK(BM_ListToPdf)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace
