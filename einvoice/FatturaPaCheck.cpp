/*
 * Decides whether export data can make a valid FatturaPA file, and says in Italian what to
 * correct. CheckExport lets the writer build a throwaway document and judges each value it reports
 * by its PaType, then adds the rules that tie several values together: withholding data and the
 * arithmetic of lines, summaries and taxes. An empty list of findings means the file may be made.
 * The same per-value rules also serve single questions, such as whether a rate or a series number
 * would pass, so the answers agree with the export.
 */
#include "einvoice/FatturaPaCheck.h"

#include "core/Commercial.h"
#include "einvoice/FatturaPaText.h"
#include "einvoice/FatturaPaWriter.h"
#include "platform/archive/Archive.h"
#include "platform/regional/Regional.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <pugixml.hpp>

using namespace Qt::StringLiterals;

namespace einvoice {

namespace {

// From narrow to wide: BasicLatin ends at 0x7E, Latin1 adds 0xA0 to 0xFF, and Any takes the rest
// of what fits in one UTF-16 unit. "è" (U+00E8) passes Latin1 but not BasicLatin; the euro sign
// (U+20AC) passes only Any.
enum class Charset { BasicLatin, Latin1, Any };

// The first character the set does not hold; tabs and line ends are
// allowed (the schema's normalised strings turn them into blanks).
std::optional<QChar> foreignCharacter(const QString& text, Charset set) {
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u == u'\t' || u == u'\n' || u == u'\r') continue;
    // Control characters are refused in all three sets, Any included.
    if (u < 0x20 || u == 0x7F) return c;
    if (set == Charset::BasicLatin && u > 0x7E) return c;
    // The block from 0x80 to 0x9F holds control codes, not letters, though it lies below 0xFF.
    if (set == Charset::Latin1 && (u > 0xFF || (u >= 0x80 && u < 0xA0))) return c;
    // A character outside the basic plane, such as an emoji, arrives as two surrogates and is
    // refused at the first. This is also why counting UTF-16 units in textProblem equals counting
    // characters.
    if (c.isSurrogate() || u == 0xFFFE || u == 0xFFFF) return c;
  }
  return std::nullopt;
}

// Reports one problem at a time, a foreign character before a wrong length. With a maximum of 20,
// a text of 21 gives "è più lungo di 20 caratteri (21)".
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
  // Keyed by the pointer, not by the text behind it: a pattern must live as long as the program,
  // and a buffer reused for another pattern would find the old expression.
  static QHash<const char16_t*, QRegularExpression> compiled;
  auto it = compiled.find(pattern);
  // The group keeps the two anchors around the whole pattern, even if one with alternatives is
  // added later.
  if (it == compiled.end())
    it = compiled.insert(pattern, QRegularExpression(u"^(?:"_s + QString::fromUtf16(pattern) + u")$"_s));
  return it->match(text).hasMatch();
}

std::optional<QString> patternProblem(const QString& text, const char16_t* pattern, const QString& what) {
  if (matches(text, pattern)) return std::nullopt;
  return what;
}

// Compared exactly, upper and lower case being different. With empty tables every code is refused,
// so callers that pass a default PaCodeTables must stay with types that do not look codes up.
std::optional<QString> codeProblem(const QString& text, const QStringList& codes) {
  if (codes.contains(text)) return std::nullopt;
  return u"il codice \u00AB"_s + text + u"\u00BB non è nella tabella dei codici"_s;
}

// A whole number from low to high.
std::optional<QString> rangeProblem(const QString& text, int low, int high) {
  bool ok = false;
  const int n = text.toInt(&ok);
  // Text that is no whole number, such as "12.5", fails here just like a number out of range.
  if (!ok || n < low || n > high) return u"vale %1, fuori dall'intervallo da %2 a %3"_s.arg(text).arg(low).arg(high);
  return std::nullopt;
}

// The rule for each type of value, on the text as it will stand in the file: numbers have a
// decimal point, dates are year first. A PaType added without a case here falls through to the
// last return and passes unchecked.
std::optional<QString> problem(const PaValue& v, const PaCodeTables& codes) {
  const QString& t = v.text;
  // Before the test for empty text, so a fixed value is accepted whatever it holds.
  if (v.type == PaType::Fixed) return std::nullopt;
  // Any other value that reaches this point counts as obligatory; for an optional element to be
  // allowed to be empty, the writer must not report it at all.
  if (t.isEmpty()) return u"manca (è obbligatorio)"_s;
  switch (v.type) {
    case PaType::Text10: return textProblem(t, Charset::BasicLatin, 1, 10);
    // Narrower than Text10, although the length is the same: "A-1" is fine as a text but not as
    // part of the file name.
    case PaType::Progressive:
      // The file name "IT…_" + the progressive holds letters and digits only.
      for (QChar c : t)
        if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z') && !(c >= u'a' && c <= u'z'))
          return u"contiene il carattere \u00AB"_s + c + u"\u00BB, che il nome del file non può contenere (solo "
                 u"lettere e cifre)"_s;
      return textProblem(t, Charset::BasicLatin, 1, 10);
    case PaType::DocumentNumber:
      if (const auto p = textProblem(t, Charset::BasicLatin, 1, 20)) return p;
      // "FT/A" passes the character and length test and is stopped here, while "7/A" goes through.
      if (!std::any_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return u"non contiene alcuna cifra: il Sistema di Interscambio scarta il file (00425)"_s;
      return std::nullopt;
    case PaType::Yes:
      if (t != u"SI"_s) return u"vale \u00AB"_s + t + u"\u00BB: il solo valore ammesso è SI"_s;
      return std::nullopt;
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
    // Blanks are trimmed and collapsed before measuring: " Dr " counts as two characters and
    // passes, a lone "D" does not.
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
      // The length is tested apart from the pattern, which sets no limit of its own.
      if (t.size() > 256) return u"è più lungo di 256 caratteri"_s;
      return patternProblem(t,
                            u"[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*@"
                            u"[!#-'*+/-9=?A-Z^-~-]+(\\.[!#-'*+/-9=?A-Z^-~-]+)*",
                            u"non è un indirizzo di posta elettronica valido"_s);
    case PaType::Email:
      if (t.size() < 7 || t.size() > 256) return u"non è un indirizzo di posta elettronica valido"_s;
      return patternProblem(t, u".+@.+[.]+.+", u"non è un indirizzo di posta elettronica valido"_s);
    case PaType::Iban:
      if (!IsValidIban(t)) return u"non è un IBAN valido (la lunghezza del suo paese o le cifre di controllo)"_s;
      return std::nullopt;
    // Exactly two decimals: "1234.50" passes, "1234.5" and "1234,50" do not. The Decimal type
    // below takes two to eight.
    case PaType::Amount: return patternProblem(t, u"-?[0-9]{1,11}\\.[0-9]{2}", u"importo fuori dai limiti"_s);
    case PaType::Decimal: return patternProblem(t, u"-?[0-9]{1,11}\\.[0-9]{2,8}", u"valore fuori dai limiti"_s);
    case PaType::Quantity:
      // The pattern would refuse the minus sign as well; this test only gives the user the real
      // reason.
      if (t.startsWith(u'-')) return u"quantità negativa non ammessa"_s;
      return patternProblem(t, u"[0-9]{1,12}\\.[0-9]{2,8}", u"quantità fuori dai limiti"_s);
    case PaType::Rate:
      // The pattern alone would let "999.99" through, hence the comparison with the bounds.
      // "22.00" has the right form, "22" does not.
      if (!matches(t, u"[0-9]{1,3}\\.[0-9]{2}") || t.toDouble() < kLowestRate || t.toDouble() > kHighestRate)
        return u"percentuale non valida (da 0 a 100)"_s;
      return std::nullopt;
    case PaType::Date: return patternProblem(t, u"[0-9]{4}-[0-9]{2}-[0-9]{2}", u"data non valida"_s);
    case PaType::DocumentDate:
      if (!matches(t, u"[0-9]{4}-[0-9]{2}-[0-9]{2}")) return u"data non valida"_s;
      // Today's date is accepted, only a later one is refused; "today" is the workstation's clock.
      if (QDate::fromString(t, Qt::ISODate) > QDate::currentDate())
        return u"il %1 è dopo la data di oggi: il Sistema di Interscambio scarta il file (00403)"_s.arg(
            QDate::fromString(t, Qt::ISODate).toString(u"dd/MM/yyyy"_s));
      return std::nullopt;
    case PaType::DateTime:
      return patternProblem(t, u"[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}", u"data e ora non valide"_s);
    case PaType::Phase: return rangeProblem(t, 1, 999);
    case PaType::Days: return rangeProblem(t, 0, 999);
    case PaType::Weight:
      return patternProblem(t, u"[0-9]{1,4}\\.[0-9]{1,2}", u"peso fuori dai limiti (al massimo 9999,99)"_s);
    case PaType::Digits5: return patternProblem(t, u"[0-9]{5}", u"non è un codice di cinque cifre"_s);
    // Eight characters, or eleven with the optional three at the end.
    case PaType::Bic:
      return patternProblem(t, u"[A-Z]{6}[A-Z2-9][A-NP-Z0-9]([A-Z0-9]{3})?", u"non è un BIC valido"_s);
    case PaType::LineNumber:
    case PaType::Packages: return rangeProblem(t, 1, 9999);
    case PaType::Nature:
      // Tested before the table, so these three are refused even if the archive still lists them.
      // Each %1 is replaced, so for N2 the message suggests N2.1 and N2.2.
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

}  // namespace

// The same limits as numbers, for a caller that holds a value instead of its text. They are
// written a second time here, so a change to a pattern in problem() must be repeated. The last
// member is a message of its own, empty where the type has none; types without numeric limits give
// nullopt.
std::optional<PaNumberBounds> NumberBoundsOf(PaType type) {
  // The patterns of problem() above: eleven digits before the point for
  // amounts and decimals, twelve for quantities, four for weights.
  constexpr double kAmount = 99999999999.99, kDecimal = 99999999999.99999999, kQuantity = 999999999999.99999999;
  switch (type) {
    case PaType::Amount: return PaNumberBounds{-kAmount, kAmount, {}};
    case PaType::Decimal: return PaNumberBounds{-kDecimal, kDecimal, {}};
    case PaType::Quantity: return PaNumberBounds{0, kQuantity, {}};
    // A rate just past the highest is put through the check only to obtain its message, so the
    // wording stays in one place.
    case PaType::Rate: return PaNumberBounds{kLowestRate, kHighestRate, RateProblem(kHighestRate + 1)};
    case PaType::Weight: return PaNumberBounds{0, 9999.99, u"peso fuori dai limiti (al massimo 9999,99)"_s};
    case PaType::Phase: return PaNumberBounds{1, 999, {}};
    case PaType::Days: return PaNumberBounds{0, 999, {}};
    case PaType::LineNumber:
    case PaType::Packages: return PaNumberBounds{1, 9999, {}};
    default: return std::nullopt;
  }
}

// Empty when the rate is acceptable. The default code tables are enough because the Rate case
// never reads them.
QString RateProblem(double rate) {
  return problem({QString(), PaRate(rate), PaType::Rate, {}}, PaCodeTables()).value_or(QString());
}

namespace {

// The table name goes into the statement as it is, so it has to be a fixed name from the code, as
// in ReadCodeTables.
QStringList codesOf(archive::Connection& connection, const QString& table) {
  archive::Query q(&connection);
  q.setSql(u"select Codice from "_s + table + u" order by Id"_s);
  q.open();
  QStringList codes;
  for (q.first(); !q.eof(); q.next()) codes << q.fieldByName(u"Codice"_s).asString();
  return codes;
}


// The exchange system's arithmetic on what the file holds: each line's
// total is its unit price times its quantity less its discounts, within a
// cent (its rule 00423); each rate's and nature's summaries add up to the
// sum of its lines' totals and pension-fund contributions, within a euro
// (00422), and a rate or nature of the lines or funds has its summary
// (00419); each summary's tax is its taxable amount at its rate, within a
// cent (00421).
void checkArithmetic(const PaDocument& doc, std::vector<PaFinding>& findings) {
  // For the messages only, with a decimal comma: 25.65 is shown as "25,65".
  const auto amount = [](double v) { return QString::number(v, 'f', 2).replace(u'.', u','); };
  using Key = std::pair<qint64, QString>;
  // Groups by rate in hundredths, so 22 and a 22 with binary noise both become 2200. The nature
  // counts only at rate zero: a nature left on a 10% line does not split that group, while N1 and
  // N4 at zero stay apart.
  const auto keyOf = [](double rate, const QString& nature) {
    return Key{qint64(core::RoundHalfAwayFromZero(rate * 100)), rate == 0 ? nature : QString()};
  };
  const auto rateText = [&](const Key& key) {
    return u"Riepilogo Iva %1%"_s.arg(amount(key.first / 100.0)) + (key.second.isEmpty() ? QString() : u" "_s + key.second);
  };
  std::map<Key, core::DecimalSum> lineSums;
  for (const PaRow& row : doc.rows) {
    // The row's own discount first, then the further ones in turn.
    std::vector<PaAdjustment> adjustments;
    // A zero or negative discount adds no adjustment.
    if (row.discount > 0) adjustments.push_back({u"SC"_s, row.discount, std::nullopt});
    adjustments.insert(adjustments.end(), row.adjustments.begin(), row.adjustments.end());
    // A missing quantity counts as 1. Quantity 3 at 10.00 with a discount of 10% and a further SC
    // of 5% goes 10, 9, 8.55 and gives 25.65.
    const double expected = LineTotal(row.quantity.value_or(1), row.unitPrice, adjustments);
    // With 25.65 expected, a total of 25.66 passes and 25.67 is reported. The tiny extra margin
    // keeps a difference of exactly one cent from failing through binary rounding.
    if (std::abs(expected - row.total) > 0.01 + 1e-9)
      findings.push_back({u"Riga "_s + QString::number(row.number),
                          doc.fullBody ? u"PrezzoTotale"_s : u"TotaleImponibile"_s,
                          u"vale %1 ma prezzo unitario per quantità meno lo sconto dà %2: il Sistema di Interscambio "
                          u"scarta il file (00423)"_s.arg(amount(row.total), amount(expected))});
    // Adds the total the line states, not the expected one, because the summaries are to be
    // compared with what the file holds.
    lineSums[keyOf(row.rate, row.nature)].add(row.total);
  }
  for (const PaPensionFund& f : doc.pensionFunds) lineSums[keyOf(f.vatRate, f.nature)].add(f.contribution);
  // The summaries the file holds: those given with the document, else those
  // the writer reckons from the rows.
  struct Summary {
    // `extra` is expenses plus rounding, which raise a summary's taxable amount beyond its lines;
    // it is zero for summaries reckoned from the rows.
    double rate, taxable, tax, extra;
    QString nature;
  };
  std::vector<Summary> summaries;
  // A summary given with the document is tested as it stands, even if it differs from what the
  // rows would give.
  if (doc.summary) {
    for (const PaSummaryRow& s : *doc.summary)
      summaries.push_back({s.rate, s.taxable, s.tax, s.expenses.value_or(0) + s.rounding.value_or(0), s.nature});
  } else {
    for (const sales::VatRateTotal& s : VatSummaries(doc.rows)) summaries.push_back({s.rate, s.taxable, s.vat, 0, s.nature});
  }
  const QString record = DocumentRecord(doc);
  std::map<Key, core::DecimalSum> summarySums, extras;
  for (const Summary& s : summaries) {
    summarySums[keyOf(s.rate, s.nature)].add(s.taxable);
    extras[keyOf(s.rate, s.nature)].add(s.extra);
    // Tested on each summary by itself: 1000.00 at 22% calls for 220.00, so 220.01 passes and
    // 220.02 is reported.
    const double tax = s.taxable * s.rate / 100;
    if (std::abs(tax - s.tax) > 0.01 + 1e-9)
      findings.push_back({record, u"Riepilogo Iva %1%"_s.arg(amount(s.rate)),
                          u"l'imposta %1 non è l'imponibile %2 per l'aliquota (%3): il Sistema di Interscambio scarta "
                          u"il file (00421)"_s.arg(amount(s.tax), amount(s.taxable), amount(tax))});
  }
  // Summaries sharing a key are added up first: 100 and 50 at 22% are compared together with lines
  // worth 150.
  for (const auto& [key, sum] : summarySums) {
    // Reading with [] adds a zero entry for a rate that has no lines. The loop below is not misled
    // by it, since such a key is in summarySums by definition.
    const double lines = lineSums[key].value() + extras[key].value();
    if (std::abs(lines - sum.value()) > 1.0 + 1e-9)
      findings.push_back({record, rateText(key),
                          u"l'imponibile %1 non è la somma delle righe e dei contributi di cassa %2: il Sistema di "
                          u"Interscambio scarta il file (00422)"_s.arg(amount(sum.value()), amount(lines))});
  }
  // The opposite direction: a rate found on lines or funds but in no summary, which the loop above
  // cannot see. It is reported even when its total is zero.
  for (const auto& [key, sum] : lineSums)
    if (!summarySums.contains(key))
      findings.push_back({record, rateText(key),
                          u"manca: le righe e i contributi di cassa di questa aliquota sommano %1 ma il riepilogo non "
                          u"la riporta; il Sistema di Interscambio scarta il file (00419)"_s.arg(amount(sum.value()))});
}

// The exchange system's rules on the document's data: a line or pension
// fund subject to withholding needs the withholding data (its rules 00411
// and 00415).
void checkDocumentRules(const PaDocument& doc, std::vector<PaFinding>& findings) {
  // One withholding entry on the document satisfies both rules, whichever lines or funds ask for
  // it.
  if (doc.withholdings.empty()) {
    for (const PaRow& row : doc.rows)
      if (row.withholding.trimmed().toUpper() == u"SI"_s) {
        findings.push_back({u"Riga "_s + QString::number(row.number), u"Ritenuta"_s,
                            u"è SI ma il documento non ha i dati della ritenuta (Dati Ritenute): il Sistema di "
                            u"Interscambio scarta il file (00411)"_s});
        // The first line is enough, since adding the withholding data once mends them all; the
        // funds below are reported one by one.
        break;
      }
    for (const PaPensionFund& f : doc.pensionFunds)
      if (f.withholding)
        findings.push_back({u"Cassa previdenziale "_s + f.type, u"Ritenuta"_s,
                            u"è SI ma il documento non ha i dati della ritenuta (Dati Ritenute): il Sistema di "
                            u"Interscambio scarta il file (00415)"_s});
  }
}

}  // namespace

// Findings come in the order the writer visits the values, then the withholding rules, then the
// arithmetic. ExportDocument refuses to go on if there is even one.
std::vector<PaFinding> CheckExport(const PaExport& data, const PaCodeTables& codes) {
  std::vector<PaFinding> findings;
  // Built only to make the writer visit its values, then thrown away. A value the writer does not
  // report is not checked, so a new element needs its PaValue there.
  pugi::xml_document scratch;
  BuildFatturaPa(scratch, data, [&](const PaValue& v) {
    if (const auto p = problem(v, codes)) {
      PaFinding f{v.source.record, v.source.field, *p};
      // A value the writer reports more than once would otherwise repeat the same line in the
      // message.
      if (std::find(findings.begin(), findings.end(), f) == findings.end()) findings.push_back(f);
    }
  });
  checkDocumentRules(data.document, findings);
  checkArithmetic(data.document, findings);
  return findings;
}


// Adjustments apply in turn, each percentage on the price the previous ones left: 100 with SC 10%
// twice gives 90, then 81, not 80. The result is not rounded.
double AdjustedUnitPrice(double unitPrice, const std::vector<PaAdjustment>& adjustments) {
  double price = unitPrice;
  for (const PaAdjustment& a : adjustments) {
    const QString type = a.type.trimmed().toUpper();
    // A percentage other than zero wins over an amount; the amount is used only without one, and
    // is per unit of quantity.
    const double change = a.percentage.value_or(0) != 0 ? price * *a.percentage / 100 : a.amount.value_or(0);
    // SC lowers the price and MG raises it, in any letter case; an adjustment of another type
    // leaves the price alone.
    if (type == u"SC"_s) price -= change;
    else if (type == u"MG"_s) price += change;
  }
  return price;
}

// The adjustments act on the unit price before the multiplication: a fixed SC of 1.00 on a
// quantity of 3 takes 3.00 off the line. No rounding here; checkArithmetic allows for the cent.
double LineTotal(double quantity, double unitPrice, const std::vector<PaAdjustment>& adjustments) {
  return quantity * AdjustedUnitPrice(unitPrice, adjustments);
}

bool IsValidIban(const QString& text) {
  // The lengths of the IBAN registry's countries.
  static const QHash<QString, int> lengths = {
      {u"AD"_s, 24}, {u"AE"_s, 23}, {u"AL"_s, 28}, {u"AT"_s, 20}, {u"AZ"_s, 28}, {u"BA"_s, 20}, {u"BE"_s, 16},
      {u"BG"_s, 22}, {u"BH"_s, 22}, {u"BR"_s, 29}, {u"CH"_s, 21}, {u"CR"_s, 22}, {u"CY"_s, 28}, {u"CZ"_s, 24},
      {u"DE"_s, 22}, {u"DK"_s, 18}, {u"DO"_s, 28}, {u"EE"_s, 20}, {u"EG"_s, 29}, {u"ES"_s, 24}, {u"FI"_s, 18},
      {u"FO"_s, 18}, {u"FR"_s, 27}, {u"GB"_s, 22}, {u"GE"_s, 22}, {u"GI"_s, 23}, {u"GL"_s, 18}, {u"GR"_s, 27},
      {u"GT"_s, 28}, {u"HR"_s, 21}, {u"HU"_s, 28}, {u"IE"_s, 22}, {u"IL"_s, 23}, {u"IS"_s, 26}, {u"IT"_s, 27},
      {u"JO"_s, 30}, {u"KW"_s, 30}, {u"KZ"_s, 20}, {u"LB"_s, 28}, {u"LI"_s, 21}, {u"LT"_s, 20}, {u"LU"_s, 20},
      {u"LV"_s, 21}, {u"MC"_s, 27}, {u"MD"_s, 24}, {u"ME"_s, 22}, {u"MK"_s, 19}, {u"MR"_s, 27}, {u"MT"_s, 31},
      {u"MU"_s, 30}, {u"NL"_s, 18}, {u"NO"_s, 15}, {u"PK"_s, 24}, {u"PL"_s, 28}, {u"PS"_s, 29}, {u"PT"_s, 25},
      {u"QA"_s, 29}, {u"RO"_s, 24}, {u"RS"_s, 22}, {u"SA"_s, 24}, {u"SE"_s, 24}, {u"SI"_s, 19}, {u"SK"_s, 24},
      {u"SM"_s, 27}, {u"TN"_s, 24}, {u"TR"_s, 26}, {u"UA"_s, 29}, {u"VA"_s, 22}, {u"VG"_s, 24}, {u"XK"_s, 20},
  };
  // Blanks and small letters are accepted, on a copy: the caller's text stays as it was typed.
  QString iban = text.toUpper();
  iban.remove(u' ');
  // Also what makes the four index reads below valid on an empty or very short text.
  if (iban.size() < 15 || iban.size() > 34) return false;
  for (const QChar c : iban)
    if (!(c >= u'0' && c <= u'9') && !(c >= u'A' && c <= u'Z')) return false;
  if (!iban[0].isLetter() || !iban[1].isLetter() || !iban[2].isDigit() || !iban[3].isDigit()) return false;
  const auto known = lengths.constFind(iban.left(2));
  // A country missing from the table is not refused; its IBAN is judged by the check digits alone.
  if (known != lengths.constEnd() && *known != iban.size()) return false;
  // The first four characters moved to the end, letters as 10 to 35, the
  // whole number mod 97 read digit by digit.
  const QString moved = iban.mid(4) + iban.left(4);
  // Reducing at every step keeps the number small, at most 96 * 100 + 35, where the whole would
  // overflow any integer. A letter takes two decimal places: remainder 5 followed by C (12) gives
  // 512, which leaves 27.
  int remainder = 0;
  for (const QChar c : moved) {
    const int value = c.isDigit() ? c.unicode() - u'0' : c.unicode() - u'A' + 10;
    remainder = (value >= 10 ? remainder * 100 : remainder * 10) + value;
    remainder %= 97;
  }
  return remainder == 1;
}


// Tries a series before it is used: builds a long number with it and applies the rule of the
// exported Numero, at most 20 basic characters with a digit among them. An empty result means the
// series can be exported.
QString SeriesNumberProblem(const QString& series, bool yearInNumber) {
  // The widest number a year of invoices reaches.
  const QString number = DocumentNumberText(99999, QDate::currentDate(), series, yearInNumber, true);
  const auto found = problem(PaValue{u"Numero"_s, number, PaType::DocumentNumber, {}}, PaCodeTables{});
  if (!found) return {};
  // All three values are given to one arg() call, which fills them in a single pass: a "%2" typed
  // in a series name is not taken for a placeholder.
  return u"Attenzione le fatture della serie \u00AB%1\u00BB non potrebbero essere esportate in formato elettronico: "
         u"il numero %2 %3. Correggere la serie."_s.arg(series, number, *found);
}

// The firm's setting decides whether the year takes up room in the number, so the same series may
// pass for one firm and fail for another.
QString SeriesExportProblem(archive::Connection& connection, const QString& series) {
  return SeriesNumberProblem(series, archive::FirstValue(connection, u"select FatturaAnno from ditta"_s).toBool());
}

// A file of exactly the limit is accepted. The attachments' share is measured on their coded text,
// so they must be coded first; base64 turns 3 bytes into 4 characters, and a 3 MB attachment
// therefore weighs about 4 MB in the file.
QString FileSizeRefusal(qint64 fileBytes, const std::vector<PaAttachment>& attachments) {
  if (fileBytes <= kMaxExchangeFileBytes) return {};
  qint64 attached = 0;
  for (const PaAttachment& a : attachments) attached += a.base64.size();
  const auto mb = [](qint64 bytes) { return regional::formatNumber(double(bytes) / (1024 * 1024), 2) + u" MB"_s; };
  return u"Attenzione il file della fattura elettronica sarebbe di %1, oltre i 5 MB che il Sistema di Interscambio "
         u"accetta (lo rifiuterebbe con il codice 00003 \"File troppo grande\"): gli allegati ne occupano %2. "
         u"Ridurre o togliere gli allegati; nulla è stato scritto né segnato come esportato."_s.arg(mb(fileBytes), mb(attached));
}

// One line per finding, as "Riga 3, PrezzoTotale: " and the problem, in the order CheckExport
// found them.
QString FindingsMessage(const std::vector<PaFinding>& findings) {
  QString text = u"Attenzione ! Il file della fattura elettronica non si può creare: correggere i dati seguenti.\n"_s;
  for (const PaFinding& f : findings) text += u"\n"_s + f.record + u", "_s + f.field + u": "_s + f.problem;
  return text;
}

// Filled by position: the order must follow the members of PaCodeTables, or codes would be looked
// up in the wrong table. Read anew at each call, so a code added to the archive counts from the
// next export.
PaCodeTables ReadCodeTables(archive::Connection& connection) {
  return {codesOf(connection, u"PA_Natura"_s), codesOf(connection, u"PA_ModalitaPagamento"_s),
          codesOf(connection, u"PA_RegimeFiscale"_s), codesOf(connection, u"PA_IscrizRea_SocioUnico"_s),
          codesOf(connection, u"PA_IscrizRea_StatoLiquidazione"_s)};
}

}  // namespace einvoice
