#include "einvoice/FatturaPaCheck.h"

#include "core/Commercial.h"
#include "einvoice/FatturaPaText.h"
#include "einvoice/FatturaPaWriter.h"
#include "platform/archive/Archive.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <map>
#include <optional>
#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace einvoice {

namespace {

enum class Charset { BasicLatin, Latin1, Any };

// The first character the set does not hold; tabs and line ends are
// allowed (the schema's normalised strings turn them into blanks).
std::optional<QChar> foreignCharacter(const QString& text, Charset set) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r') continue;
    if (u < 0x20 || u == 0x7F) return c;
    if (set == Charset::BasicLatin && u > 0x7E) return c;
    if (set == Charset::Latin1 && (u > 0xFF || (u >= 0x80 && u < 0xA0))) return c;
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) return c;
  }
  return std::nullopt;
}

std::optional<QString> textProblem(const QString& text, Charset set, int minLength, int maxLength) {
  if (const auto c = foreignCharacter(text, set))
    return u"contiene il carattere non ammesso \u00AB"_s + *c + u"\u00BB"_s;
  if (text.size() > maxLength)
    return u"è più lungo di %1 caratteri (%2)"_s.arg(maxLength).arg(text.size());
  if (text.size() < minLength) return u"è più corto di %1 caratteri"_s.arg(minLength);
  return std::nullopt;
}

// The patterns are the literals below: each compiled once.
bool matches(const QString& text, const char16_t* pattern) {
  static QHash<const char16_t*, QRegularExpression> compiled;
  auto it = compiled.find(pattern);
  if (it == compiled.end())
    it = compiled.insert(pattern, QRegularExpression(u"^(?:"_s + QString::fromUtf16(pattern) + u")$"_s));
  return it->match(text).hasMatch();
}

std::optional<QString> patternProblem(const QString& text, const char16_t* pattern, const QString& what) {
  if (matches(text, pattern)) return std::nullopt;
  return what;
}

std::optional<QString> codeProblem(const QString& text, const QStringList& codes) {
  if (codes.contains(text)) return std::nullopt;
  return u"il codice \u00AB"_s + text + u"\u00BB non è nella tabella dei codici"_s;
}

// A whole number from low to high.
std::optional<QString> rangeProblem(const QString& text, int low, int high) {
  bool ok = false;
  const int n = text.toInt(&ok);
  if (!ok || n < low || n > high) return u"vale %1, fuori dall'intervallo da %2 a %3"_s.arg(text).arg(low).arg(high);
  return std::nullopt;
}

std::optional<QString> problem(const PaValue& v, const PaCodeTables& codes) {
  const QString& t = v.text;
  if (v.type == PaType::Fixed) return std::nullopt;
  if (t.isEmpty()) return u"manca (è obbligatorio)"_s;
  switch (v.type) {
    case PaType::Text10: return textProblem(t, Charset::BasicLatin, 1, 10);
    case PaType::Text15: return textProblem(t, Charset::BasicLatin, 1, 15);
    case PaType::Text20: return textProblem(t, Charset::BasicLatin, 1, 20);
    case PaType::Text35: return textProblem(t, Charset::BasicLatin, 1, 35);
    case PaType::Text60: return textProblem(t, Charset::BasicLatin, 1, 60);
    case PaType::Text100: return textProblem(t, Charset::BasicLatin, 1, 100);
    case PaType::Latin35: return textProblem(t, Charset::Any, 1, 35);
    case PaType::Latin60: return textProblem(t, Charset::Latin1, 1, 60);
    case PaType::Latin80: return textProblem(t, Charset::Latin1, 1, 80);
    case PaType::Latin100: return textProblem(t, Charset::Latin1, 1, 100);
    case PaType::Latin200: return textProblem(t, Charset::Latin1, 1, 200);
    case PaType::Latin1000: return textProblem(t, Charset::Latin1, 1, 1000);
    case PaType::Title: return textProblem(t.simplified(), Charset::BasicLatin, 2, 10);
    case PaType::Eori: return textProblem(t, Charset::Any, 13, 17);
    case PaType::Code28: return textProblem(t, Charset::Any, 1, 28);
    case PaType::Phone: return textProblem(t, Charset::BasicLatin, 5, 12);
    case PaType::StreetNumber: return textProblem(t, Charset::BasicLatin, 1, 8);
    case PaType::Country: return patternProblem(t, u"[A-Z]{2}", u"non è una sigla di nazione di due lettere"_s);
    case PaType::Province: return patternProblem(t, u"[A-Z]{2}", u"non è una sigla di provincia di due lettere"_s);
    case PaType::Currency: return patternProblem(t, u"[A-Z]{3}", u"non è un codice di valuta di tre lettere"_s);
    case PaType::FreightTerm: return patternProblem(t, u"[A-Z]{3}", u"non è un codice di resa di tre lettere"_s);
    case PaType::PostalCode: return patternProblem(t, u"[0-9]{5}", u"non è un CAP di cinque cifre"_s);
    case PaType::TaxCode:
      return patternProblem(t, u"[A-Z0-9]{11,16}", u"non è un codice fiscale (da 11 a 16 lettere e cifre)"_s);
    case PaType::RecipientCode:
      return patternProblem(t, u"[A-Z0-9]{6,7}", u"non è un codice destinatario (6 o 7 lettere e cifre)"_s);
    case PaType::Pec:
      if (t.size() > 256) return u"è più lungo di 256 caratteri"_s;
      return patternProblem(t,
                            u"[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*@"
                            u"[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*",
                            u"non è un indirizzo di posta elettronica valido"_s);
    case PaType::Email:
      if (t.size() < 7 || t.size() > 256) return u"non è un indirizzo di posta elettronica valido"_s;
      return patternProblem(t, u".+@.+[.]+.+", u"non è un indirizzo di posta elettronica valido"_s);
    case PaType::Iban:
      return patternProblem(t, u"[a-zA-Z]{2}[0-9]{2}[a-zA-Z0-9]{11,30}", u"non è un IBAN valido"_s);
    case PaType::Amount: return patternProblem(t, u"-?[0-9]{1,11}\\.[0-9]{2}", u"importo fuori dai limiti"_s);
    case PaType::Decimal: return patternProblem(t, u"-?[0-9]{1,11}\\.[0-9]{2,8}", u"valore fuori dai limiti"_s);
    case PaType::Quantity:
      if (t.startsWith(u'-')) return u"quantità negativa non ammessa"_s;
      return patternProblem(t, u"[0-9]{1,12}\\.[0-9]{2,8}", u"quantità fuori dai limiti"_s);
    case PaType::Rate:
      if (!matches(t, u"[0-9]{1,3}\\.[0-9]{2}") || t.toDouble() > 100) return u"percentuale non valida (da 0 a 100)"_s;
      return std::nullopt;
    case PaType::Date: return patternProblem(t, u"[0-9]{4}-[0-9]{2}-[0-9]{2}", u"data non valida"_s);
    case PaType::DateTime:
      return patternProblem(t, u"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}", u"data e ora non valide"_s);
    case PaType::Phase: return rangeProblem(t, 1, 999);
    case PaType::Days: return rangeProblem(t, 0, 999);
    case PaType::Weight:
      return patternProblem(t, u"[0-9]{1,4}\\.[0-9]{1,2}", u"peso fuori dai limiti (al massimo 9999,99)"_s);
    case PaType::Digits5: return patternProblem(t, u"[0-9]{5}", u"non è un codice di cinque cifre"_s);
    case PaType::Bic:
      return patternProblem(t, u"[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3})?", u"non è un BIC valido"_s);
    case PaType::LineNumber:
    case PaType::Packages: return rangeProblem(t, 1, 9999);
    case PaType::Nature:
      if (t == u"N2"_s || t == u"N3"_s || t == u"N6"_s)
        return u"la natura %1 non è più accettata dal Sistema di Interscambio: usare una natura di dettaglio (%1.1, %1.2, ...)"_s
            .arg(t);
      return codeProblem(t, codes.natures);
    case PaType::PaymentMode: return codeProblem(t, codes.paymentModes);
    case PaType::TaxRegime: return codeProblem(t, codes.taxRegimes);
    case PaType::Shareholder: return codeProblem(t, codes.shareholders);
    case PaType::Liquidation: return codeProblem(t, codes.liquidationStates);
    case PaType::Fixed: break;
  }
  return std::nullopt;
}

QStringList codesOf(archive::Connection& connection, const QString& table) {
  archive::Query q(&connection);
  q.setSql(u"select Codice from "_s + table + u" order by Id"_s);
  q.open();
  QStringList codes;
  for (q.first(); !q.eof(); q.next()) codes << q.fieldByName(u"Codice"_s).asString();
  return codes;
}


// The exchange system's arithmetic on what the file holds: each line's
// total is its unit price times its quantity less its discount, within a
// cent (its rule 00423); each rate's and nature's summaries add up to the
// sum of its lines' totals, within a euro (00422); each summary's tax is its
// taxable amount at its rate, within a cent (00421).
void checkArithmetic(const PaDocument& doc, std::vector<PaFinding>& findings) {
  const auto amount = [](double v) { return QString::number(v, 'f', 2).replace(u'.', u','); };
  const auto keyOf = [](double rate, const QString& nature) {
    return std::pair{qint64(core::RoundHalfAwayFromZero(rate * 100)), rate == 0 ? nature : QString()};
  };
  std::map<std::pair<qint64, QString>, core::DecimalSum> lineSums;
  for (const PaRow& row : doc.rows) {
    // The unit price less the row's discount, then each further discount
    // or surcharge in turn, an amount per unit or a percentage.
    double price = row.unitPrice;
    if (row.discount > 0) price -= row.unitPrice * row.discount / 100;
    for (const PaAdjustment& a : row.adjustments) {
      const double change = a.amount ? *a.amount : price * a.percentage.value_or(0) / 100;
      price += a.type.trimmed().toUpper() == u"MG"_s ? change : -change;
    }
    const double expected = price * row.quantity.value_or(1);
    if (std::abs(expected - row.total) > 0.01 + 1e-9)
      findings.push_back({u"Riga "_s + QString::number(row.number), u"TotaleImponibile"_s,
                          u"vale %1 ma prezzo unitario per quantità meno lo sconto dà %2: il Sistema di Interscambio "
                          u"scarta il file (00423)"_s.arg(amount(row.total), amount(expected))});
    lineSums[keyOf(row.rate, row.nature)].add(row.total);
  }
  // The summaries the file holds: those given with the document, else those
  // the writer reckons from the rows.
  struct Summary {
    double rate, taxable, tax, extra;
    QString nature;
  };
  std::vector<Summary> summaries;
  if (doc.summary) {
    for (const PaSummaryRow& s : *doc.summary)
      summaries.push_back({s.rate, s.taxable, s.tax, s.expenses.value_or(0) + s.rounding.value_or(0), s.nature});
  } else {
    for (const VatSummary& s : VatSummaries(doc.rows)) summaries.push_back({s.rate, s.taxable, s.tax, 0, s.nature});
  }
  const QString record = DocumentRecord(doc);
  std::map<std::pair<qint64, QString>, core::DecimalSum> summarySums, extras;
  for (const Summary& s : summaries) {
    summarySums[keyOf(s.rate, s.nature)].add(s.taxable);
    extras[keyOf(s.rate, s.nature)].add(s.extra);
    const double tax = s.taxable * s.rate / 100;
    if (std::abs(tax - s.tax) > 0.01 + 1e-9)
      findings.push_back({record, u"Riepilogo Iva %1%"_s.arg(amount(s.rate)),
                          u"l'imposta %1 non è l'imponibile %2 per l'aliquota (%3): il Sistema di Interscambio scarta "
                          u"il file (00421)"_s.arg(amount(s.tax), amount(s.taxable), amount(tax))});
  }
  for (const auto& [key, sum] : summarySums) {
    const double lines = lineSums[key].value() + extras[key].value();
    if (std::abs(lines - sum.value()) > 1.0 + 1e-9)
      findings.push_back({record, u"Riepilogo Iva %1%"_s.arg(amount(key.first / 100.0)),
                          u"l'imponibile %1 non è la somma delle righe %2: il Sistema di Interscambio scarta il file "
                          u"(00422)"_s.arg(amount(sum.value()), amount(lines))});
  }
}

}  // namespace

std::vector<PaFinding> CheckExport(const PaExport& data, const PaCodeTables& codes) {
  std::vector<PaFinding> findings;
  pugi::xml_document scratch;
  BuildFatturaPa(scratch, data, [&](const PaValue& v) {
    if (const auto p = problem(v, codes)) {
      PaFinding f{v.source.record, v.source.field, *p};
      if (std::find(findings.begin(), findings.end(), f) == findings.end()) findings.push_back(f);
    }
  });
  checkArithmetic(data.document, findings);
  return findings;
}


QString FindingsMessage(const std::vector<PaFinding>& findings) {
  QString text = u"Attenzione ! Il file della fattura elettronica non si può creare: correggere i dati seguenti.\n"_s;
  for (const PaFinding& f : findings) text += u"\n"_s + f.record + u", "_s + f.field + u": "_s + f.problem;
  return text;
}

PaCodeTables ReadCodeTables(archive::Connection& connection) {
  return {codesOf(connection, u"PA_Natura"_s), codesOf(connection, u"PA_ModalitaPagamento"_s),
          codesOf(connection, u"PA_RegimeFiscale"_s), codesOf(connection, u"PA_IscrizRea_SocioUnico"_s),
          codesOf(connection, u"PA_IscrizRea_StatoLiquidazione"_s)};
}

}  // namespace einvoice
